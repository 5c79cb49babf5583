#pragma once

#include <functional>

#include "app/commands/dialogs.h"
#include "app/model/background_tasks.h"
#include "app/model/workspace.h"
#include "app/recovery/recovery.h"

namespace quillet::app {

// A close request from the window system: asks before unsaved documents are discarded,
// deletes their recovery files when the user agrees, then runs `close`.
void guardedClose(const Workspace& workspace, Recovery& recovery, Dialogs& dialogs,
                  std::function<void()> close);

// File > Quit: writes the final snapshots and runs `quit`, leaving unsaved documents to
// their recovery files; asks first when a document with unsaved changes has none that
// holds them. `resume` runs when the user stays, to start the autosave task again.
void guardedQuit(const Workspace& workspace, BackgroundTasks& tasks, Recovery& recovery,
                 Dialogs& dialogs, std::function<void()> quit, std::function<void()> resume);

// "Crash recovery is failing for N tab(s): reason", or empty while every snapshot is
// written.
QString snapshotFailureNotice(const Recovery& recovery);

}  // namespace quillet::app
