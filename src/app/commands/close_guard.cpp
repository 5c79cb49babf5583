#include "app/commands/close_guard.h"

#include <algorithm>

namespace quillet::app {

void guardedClose(const Workspace& workspace, Recovery& recovery, Dialogs& dialogs,
                  std::function<void()> close) {
    const auto& documents = workspace.documents();
    const auto unsaved =
        std::count_if(documents.begin(), documents.end(),
                      [](const Document* document) { return document->isModified(); });
    if (unsaved == 0) {
        close();
        return;
    }
    dialogs.confirm(
        "Unsaved tabs",
        QString("%1 tab(s) contain unsaved changes. Close Quillet and discard them?").arg(unsaved),
        [&workspace, &recovery, close = std::move(close)](bool yes) {
            if (!yes) return;
            for (const Document* document : workspace.documents())
                recovery.clear(*document);
            close();
        });
}

}  // namespace quillet::app
