#pragma once

#include <QPointer>
#include <QWidget>
#include <unordered_map>

#include "app/commands/dialogs.h"
#include "app/model/workspace.h"

class QPushButton;
class QToolButton;

namespace quillet::app {

// The row of tabs: a name button and a "×" close button for each document, in the
// workspace's order. "[name *]" marks the active document and unsaved changes. Each
// change of the workspace or of a document touches only the tabs it concerns.
class TabStrip : public QWidget {
    Q_OBJECT

  public:
    TabStrip(Workspace& workspace, Dialogs& dialogs, QWidget* parent = nullptr);

    // The tab (name and close button) of `document`; null when it has none.
    QWidget* tabOf(const Document* document) const;

  private:
    struct Tab {
        QWidget* group;
        QPushButton* name;
        QToolButton* close;
    };

    void insert(Document* document);
    void take(Document* document);
    void holdLayout();
    void showActive(Document* document);
    void refresh(const Document* document);

    Workspace& workspace_;
    Dialogs& dialogs_;
    std::unordered_map<const Document*, Tab> tabs_;
    QPointer<Document> active_;
};

}  // namespace quillet::app
