#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/commands/dialogs.h"
#include "app/session.h"
#include "config/config.h"

namespace quillet::app {

// The settings file: the user's configuration folder, else the temporary folder
// ($TMPDIR or /tmp), joined with Quillet/config.toml.
std::string settingsPath();

// Makes the editor around the loaded settings, shows its window and offers the recovery
// files of an earlier run; the files given on the command line open once the recovery
// question is answered.
std::unique_ptr<Session> runEditor(std::string cfgPath, std::vector<std::string> updateKeys,
                                   config::Loaded settings, std::unique_ptr<Dialogs> dialogs,
                                   std::vector<std::string> files = {});

// What the program does once its application object exists: names the application,
// loads the user's settings (their defaults on an error), applies the theme and runs the
// editor with the built-in update key.
std::unique_ptr<Session> startFromSettings(std::vector<std::string> files = {});

}  // namespace quillet::app
