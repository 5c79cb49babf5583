#pragma once

#include "app/commands/dialogs.h"
#include "app/model/settings.h"

namespace quillet::app {

// View > Preferences…: theme, word wrap, line numbers and the update manifest address,
// applied together on Save.
void showPreferences(Settings& settings, Dialogs& dialogs);

}  // namespace quillet::app
