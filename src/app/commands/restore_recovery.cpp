#include "app/commands/restore_recovery.h"

#include <memory>

#include "app/commands/disk_changes.h"
#include "app/recovery/recovery_files.h"
#include "atomicfile/atomic_file.h"

namespace quillet::app {

namespace {

void restore(Workspace& workspace, Recovery& recovery, StatusMessage& status,
             std::vector<OfferedFile>& files) {
    std::string failed;  // every file that could not be read, with its reason
    std::string older;   // files changed on disk after their snapshot was written
    for (OfferedFile& file : files) {
        Result<Document*> document = readRecoveryFile(file);
        if (!document) {
            failed += (failed.empty() ? "" : "; ") + document.error().message;
            continue;
        }
        workspace.add(*document);
        recovery.adoptRestored(**document, std::move(file.lock));
        if (changedOnDisk(**document)) older += (older.empty() ? "" : ", ") + (*document)->path();
    }
    // Both said at once: the next routine message would hide whichever came first.
    std::string said;
    if (!older.empty()) said = "Recovered text is older than the file on disk: " + older;
    if (!failed.empty())
        said += (said.empty() ? "" : "; ") + ("Could not recover a tab: " + failed);
    if (!said.empty()) status.set(said);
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
                    (void)atomicfile::RemoveDurably(file.path);
            }
            files->clear();  // and with them the locks no restored document took over
            if (then) then();
        });
}

}  // namespace quillet::app
