#pragma once

#include <functional>

#include "app/commands/dialogs.h"
#include "app/commands/files.h"
#include "app/commands/find_replace.h"
#include "app/commands/updates.h"
#include "app/model/settings.h"
#include "app/model/status_message.h"
#include "app/model/workspace.h"
#include "app/window/main_window.h"

namespace quillet::app {

// What the menu items act on.
struct MenuTargets {
    Workspace& workspace;
    Settings& settings;
    Files& files;
    Updates& updates;
    Dialogs& dialogs;
    StatusMessage& status;
    Search& search;
    // File > Quit: closes the window past the close guard.
    std::function<void()> quit;
};

// Builds the menu bar (File, Edit, View, Help) once. Recent Files and the check marks
// follow the settings from then on.
void installMenus(MainWindow& window, MenuTargets targets);

}  // namespace quillet::app
