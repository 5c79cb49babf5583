/*
 * Decides whether closing or quitting the editor needs the user's consent, and builds the notice
 * for failing recovery snapshots. guardedClose counts modified documents and asks before
 * discarding them; on Yes it clears recovery files, then closes. guardedQuit writes final
 * snapshots first, then asks only about documents that recovery reports unprotected. Answers come
 * back through Dialogs callbacks, so close, quit and resume may run after the function returns,
 * and the captured workspace and recovery must still exist then.
 */
#include "app/commands/close_guard.h"

#include <algorithm>

#include "app/recovery/autosave.h"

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
        SafeAnswer::No, [&workspace, &recovery, close = std::move(close)](bool yes) {
            if (!yes) return;
            // Clears every document's recovery file, the unmodified ones too.
            for (const Document* document : workspace.documents())
                recovery.clear(*document);
            close();
        });
}

void guardedQuit(const Workspace& workspace, BackgroundTasks& tasks, Recovery& recovery,
                 Dialogs& dialogs, std::function<void()> quit, std::function<void()> resume) {
    // Written before the count below, so it reflects the snapshots just taken.
    writeFinalSnapshots(tasks, recovery);
    const auto& documents = workspace.documents();
    const auto unprotected = std::count_if(
        documents.begin(), documents.end(),
        [&recovery](const Document* document) { return recovery.isUnprotected(*document); });
    if (unprotected == 0) {
        quit();
        return;
    }
    // The reason given is "recovery is off" when no folder is set, otherwise the message of the
    // first entry in failures().
    const QString why = recovery.folder().empty()
                            ? QString("crash recovery is off")
                            : QString::fromUtf8(recovery.failures().begin()->second.message);
    dialogs.confirm("Unsaved tabs",
                    QString("%1 tab(s) contain unsaved changes that no recovery file holds (%2). "
                            "Quit Quillet and lose them?")
                        .arg(unprotected)
                        .arg(why),
                    SafeAnswer::No, [quit = std::move(quit), resume = std::move(resume)](bool yes) {
                        if (yes) {
                            quit();
                        } else {
                            resume();
                        }
                    });
}

QString snapshotFailureNotice(const Recovery& recovery) {
    if (recovery.failures().empty()) return {};
    return QString("Crash recovery is failing for %1 tab(s): %2")
        .arg(recovery.failures().size())
        .arg(QString::fromUtf8(recovery.failures().begin()->second.message));
}

}  // namespace quillet::app
