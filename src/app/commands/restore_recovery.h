#pragma once

#include <functional>

#include "app/commands/dialogs.h"
#include "app/model/status_message.h"
#include "app/model/workspace.h"
#include "app/recovery/recovery.h"

namespace quillet::app {

// Offers the recovery files of earlier runs that no running editor owns, once, after the
// window is shown. Yes opens each as a modified document (the last one active); No
// deletes them. A file that can't be used stays for another start, and the status line
// says why. `then` runs once the question is answered, or at once when there is none.
void offerRecoveredDocuments(Workspace& workspace, Recovery& recovery, Dialogs& dialogs,
                             StatusMessage& status, std::function<void()> then = {});

}  // namespace quillet::app
