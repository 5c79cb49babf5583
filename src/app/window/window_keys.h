#pragma once

#include "app/commands/find_replace.h"
#include "app/model/settings.h"
#include "app/model/workspace.h"
#include "app/window/main_window.h"

namespace quillet::app {

// Keys of the window itself, wherever the focus is in it, and no menu item's: Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up go to the next or previous tab; Ctrl+=
// (or +), Ctrl+- and Ctrl+0 zoom every tab in, out and back; F3 finds the next match again.
void installWindowKeys(MainWindow& window, Workspace& workspace, Settings& settings,
                       Search& search);

}  // namespace quillet::app
