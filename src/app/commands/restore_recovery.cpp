#include "app/commands/restore_recovery.h"

#include <memory>
#include <optional>

#include "app/recovery/recovery_files.h"
#include "base/remove_file.h"

namespace quillet::app {

namespace {

void restore(Workspace& workspace, Recovery& recovery, StatusMessage& status,
             std::vector<OfferedFile>& files) {
    std::optional<Error> failed;
    for (OfferedFile& file : files) {
        Result<Document*> document = readRecoveryFile(file);
        if (!document) {
            failed = document.error();
            continue;
        }
        workspace.add(*document);
        recovery.adoptRestored(**document, std::move(file.lock));
    }
    if (failed) status.set("Could not recover a tab: " + failed->message);
}

}  // namespace

void offerRecoveredDocuments(Workspace& workspace, Recovery& recovery, Dialogs& dialogs,
                             StatusMessage& status, std::function<void()> then) {
    auto files = std::make_shared<std::vector<OfferedFile>>();
    if (!recovery.folder().empty()) *files = unownedRecoveryFiles(recovery.folder());
    if (files->empty()) {
        if (then) then();
        return;
    }
    dialogs.confirm(
        "Recover unsaved tabs?",
        QString("Quillet found %1 unsaved recovery tab(s) from a previous session. Recover them?")
            .arg(files->size()),
        [&workspace, &recovery, &status, files, then = std::move(then)](bool yes) {
            if (yes) {
                restore(workspace, recovery, status, *files);
            } else {
                for (const OfferedFile& file : *files)
                    removeFile(file.path);
            }
            files->clear();  // and with them the locks no restored document took over
            if (then) then();
        });
}

}  // namespace quillet::app
