/*
 * Owns the open documents in tab order, with the index of the active one (-1 when there is none).
 * add, remove and activate keep that index in range and announce each change through added,
 * removed and activeChanged.
 */
#include "app/model/workspace.h"

#include <algorithm>

#include "base/paths.h"

namespace quillet::app {

Workspace::~Workspace() {
    for (Document* document : documents_)
        delete document;
}

Document* Workspace::active() const {
    if (active_ < 0 || active_ >= static_cast<int64_t>(documents_.size())) return nullptr;
    return documents_[static_cast<size_t>(active_)];
}

int64_t Workspace::indexOf(const Document* document) const {
    const auto found = std::find(documents_.begin(), documents_.end(), document);
    return found == documents_.end() ? -1 : found - documents_.begin();
}

Document* Workspace::findByPath(std::string_view path) const {
    // Documents keep their paths cleaned: one cleaning here, not one per document.
    const std::string wanted = cleanPath(path);
    for (Document* document : documents_) {
        if (document->path() == wanted) return document;
    }
    return nullptr;
}

void Workspace::add(Document* document, StartTab startTab) {
    document->setParent(this);
    // An untouched start tab is replaced only when it is the sole document, as when a file is
    // opened right after start-up.
    const bool replacesStartTab = startTab == StartTab::Replace && documents_.size() == 1 &&
                                  documents_.front()->isUntouched();
    Document* replaced = replacesStartTab ? documents_.front() : nullptr;
    if (replaced != nullptr) {
        documents_.clear();
        active_ = -1;
        emit removed(replaced);
        // It is deleted later, not at once, so receivers of removed can still use the pointer
        // while the signal runs.
        replaced->deleteLater();
    }
    documents_.push_back(document);
    emit added(document);
    activate(static_cast<int64_t>(documents_.size()) - 1);
}

void Workspace::remove(Document* document) {
    const int64_t index = indexOf(document);
    if (index < 0) return;
    documents_.erase(documents_.begin() + index);
    const auto count = static_cast<int64_t>(documents_.size());
    // Example with three documents: active 2 with index 2 removed leaves active 1, the new last
    // document; active 1 with index 0 removed gives 0, still the same document.
    if (active_ >= count) {
        active_ = count - 1;
    } else if (index < active_) {
        --active_;
    }
    emit removed(document);
    document->deleteLater();
    activate(active_);
    // activate returns early when active_ is -1, so the empty workspace is announced here with
    // nullptr.
    if (active_ < 0) emit activeChanged(nullptr);
}

void Workspace::activate(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(documents_.size())) return;
    active_ = index;
    emit activeChanged(documents_[static_cast<size_t>(index)]);
}

}  // namespace quillet::app
