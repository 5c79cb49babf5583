/*
 * Tab commands on the workspace: a new empty tab, closing with a guard for unsaved edits, and
 * moving between tabs in a circle. Every close goes through closeNow, which removes the document
 * and adds a fresh untitled one when the list would be left empty.
 */
#include "app/commands/tabs.h"

#include <QPointer>

namespace quillet::app {

namespace {

void closeNow(Workspace& workspace, Document& document) {
    workspace.remove(&document);
    if (workspace.empty()) newDocument(workspace);
}

}  // namespace

void newDocument(Workspace& workspace) {
    workspace.add(new Document(randomID()), StartTab::Keep);
}

void closeTab(Workspace& workspace, Dialogs& dialogs, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(workspace.size())) return;
    closeDocument(workspace, dialogs, *workspace.at(static_cast<size_t>(index)));
}

void closeDocument(Workspace& workspace, Dialogs& dialogs, Document& document) {
    if (!document.isModified()) {
        closeNow(workspace, document);
        return;
    }
    // The answer acts on the document asked about, wherever it stands by then.
    const QPointer<Document> asked = &document;
    dialogs.confirm("Unsaved changes", "Close this tab and discard its unsaved changes?",
                    SafeAnswer::No, [&workspace, asked](bool yes) {
                        // The answer comes later: the QPointer is null if the document was deleted
                        // meanwhile, and indexOf checks it is still in this workspace, so it is
                        // never removed twice.
                        if (yes && asked && workspace.indexOf(asked) >= 0)
                            closeNow(workspace, *asked);
                    });
}

void activateNeighbour(Workspace& workspace, int64_t step) {
    const auto count = static_cast<int64_t>(workspace.size());
    if (count == 0) return;
    // C++ % keeps the sign of the left side, so adding count and taking % again wraps negatives:
    // with 5 tabs, active 0 and step -1, (-1 % 5 + 5) % 5 = 4, the last tab.
    const int64_t next = ((workspace.activeIndex() + step) % count + count) % count;
    workspace.activate(next);
}

}  // namespace quillet::app
