#pragma once

#include <functional>

#include "app/commands/dialogs.h"
#include "app/model/workspace.h"
#include "app/recovery/recovery.h"

namespace quillet::app {

// A close request from the window system: asks before unsaved documents are discarded,
// deletes their recovery files when the user agrees, then runs `close`.
void guardedClose(const Workspace& workspace, Recovery& recovery, Dialogs& dialogs,
                  std::function<void()> close);

}  // namespace quillet::app
