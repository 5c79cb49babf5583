#pragma once

#include <QObject>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/model/document.h"

namespace quillet::app {

// What adding a document does to the untouched document start-up opened, when that is
// all there is: a file opened or recovered takes its place, a new tab stands beside it.
enum class StartTab { Replace, Keep };

// The open documents in their order and which one is active. The list and the active
// index change here and nowhere else, and every change is announced.
class Workspace : public QObject {
    Q_OBJECT

  public:
    explicit Workspace(QObject* parent = nullptr) : QObject(parent) {}
    ~Workspace() override;

    const std::vector<Document*>& documents() const { return documents_; }
    size_t size() const { return documents_.size(); }
    bool empty() const { return documents_.empty(); }
    Document* at(size_t index) const { return documents_[index]; }
    // -1 when there is none.
    int64_t activeIndex() const { return active_; }
    Document* active() const;
    // -1 when the document is not in the list.
    int64_t indexOf(const Document* document) const;
    // The document open under `path` (compared cleaned), or null.
    Document* findByPath(std::string_view path) const;

    // Takes the document in at the end of the list and makes it active. When the list
    // holds only the untouched document start-up opened, the new one takes its place
    // unless `startTab` says to keep it.
    void add(Document* document, StartTab startTab = StartTab::Replace);

    // Takes the document out of the list and lets it go; the active one is then the one
    // that stood at its place (the last when it was last). Nothing is asked.
    void remove(Document* document);

    // Makes the document at `index` active (and shows it again when it already is); an
    // index outside the list is ignored.
    void activate(int64_t index);

  signals:
    void added(Document* document);
    // The document is out of the list and goes when control returns to the event loop.
    void removed(Document* document);
    // Also after activate() of the active document, so views show it again.
    void activeChanged(Document* document);

  private:
    std::vector<Document*> documents_;
    int64_t active_ = -1;
};

}  // namespace quillet::app
