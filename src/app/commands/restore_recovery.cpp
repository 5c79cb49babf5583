#include "app/commands/restore_recovery.h"

#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/commands/disk_changes.h"
#include "app/recovery/recovery_files.h"
#include "atomicfile/atomic_file.h"
#include "base/fs_path.h"

namespace quillet::app {

namespace {

// Restoring goes on for this long between two turns of the event loop, so the window
// paints and answers while thousands of tabs come back; each turn lays out the tab strip
// once, so turns much shorter would cost more than the tabs.
constexpr auto kSlice = std::chrono::milliseconds(100);
// Restored in each turn whatever the time, so a few tabs always come back at once.
constexpr size_t kAtLeast = 50;

// A restore under way: the files claimed and offered, and what has come of them so far.
struct Restoring {
    Workspace& workspace;
    Recovery& recovery;
    StatusMessage& status;
    std::vector<OfferedFile> files;
    std::function<void()> then;
    size_t next = 0;
    int slices = 0;      // turns of the event loop taken so far
    std::string failed;  // every file that could not be read, with its reason
    std::string older;   // files changed on disk after their snapshot was written
};

void restoreOne(Restoring& state, OfferedFile& file) {
    Result<Document*> document = readRecoveryFile(file);
    if (!document) {
        state.failed += (state.failed.empty() ? "" : "; ") + document.error().message;
        return;
    }
    state.workspace.add(*document);
    state.recovery.adoptRestored(**document, std::move(file.claim));
    if (changedOnDisk(**document))
        state.older += (state.older.empty() ? "" : ", ") + (*document)->path();
}

void finish(Restoring& state) {
    // Both said at once: the next routine message would hide whichever came first.
    std::string said;
    if (!state.older.empty())
        said = "Recovered text is older than the file on disk: " + state.older;
    if (!state.failed.empty())
        said += (said.empty() ? "" : "; ") + ("Could not recover a tab: " + state.failed);
    if (said.empty() && state.slices > 1)
        said = "Recovered " + std::to_string(state.files.size()) + " tabs";
    if (!said.empty()) state.status.set(said);
    state.files.clear();  // and with them the claims no restored document took over
    if (state.then) state.then();
}

void restoreBatch(const std::shared_ptr<Restoring>& state) {
    ++state->slices;
    const auto end = std::chrono::steady_clock::now() + kSlice;
    const size_t atLeast = state->next + kAtLeast;
    while (state->next < state->files.size() &&
           (state->next < atLeast || std::chrono::steady_clock::now() < end))
        restoreOne(*state, state->files[state->next++]);
    if (state->next == state->files.size()) {
        finish(*state);
        return;
    }
    state->status.set(
        QString("Recovering tabs: %1 of %2").arg(state->next).arg(state->files.size()));
    // Tied to the workspace: a window closed meanwhile ends the restore, and the files
    // not yet read stay for the next start.
    QTimer::singleShot(0, &state->workspace, [state] { restoreBatch(state); });
}

}  // namespace

void offerRecoveredDocuments(Workspace& workspace, Recovery& recovery, Dialogs& dialogs,
                             StatusMessage& status, std::function<void()> then) {
    auto state = std::make_shared<Restoring>(workspace, recovery, status);
    state->then = std::move(then);
    if (const RecoveryOwnership* ownership = recovery.ownership())
        state->files = unownedRecoveryFiles(recovery.folder(), *ownership);
    if (state->files.empty()) {
        if (state->then) state->then();
        return;
    }
    dialogs.confirm(
        "Recover unsaved tabs?",
        QString("Quillet found %1 unsaved recovery tab(s) from a previous session. Recover them?")
            .arg(state->files.size()),
        // No deletes the files: Enter keeps them.
        SafeAnswer::Yes, [state](bool yes) {
            if (yes) {
                restoreBatch(state);
                return;
            }
            // One flush of the folder for all: thousands of files go at once.
            std::error_code ignored;  // a file that will not go is offered again next start
            for (const OfferedFile& file : state->files) {
                const std::filesystem::path recoveryFile = fsPath(file.path);
                std::filesystem::remove(recoveryFile, ignored);
            }
            (void)atomicfile::SyncFolder(state->recovery.folder());
            state->files.clear();
            if (state->then) state->then();
        });
}

}  // namespace quillet::app
