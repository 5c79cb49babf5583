#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/editor_state.h"
#include "config/config.h"

namespace quillet::app {

// The settings file: the user's configuration folder, else the temporary folder
// ($TMPDIR or /tmp), joined with Quillet/config.toml.
std::string settingsPath();

// Builds the main window and the editor state around the loaded settings (their defaults
// and the error, when the file could not be read), opens the first tab, arms the close
// guard, starts the autosave task, shows the window and offers the recovery files of an
// earlier run.
// The files given on the command line open once the recovery question is answered.
std::unique_ptr<editorState> runEditor(std::string cfgPath, std::string updatePub,
                                       config::Loaded settings, std::unique_ptr<Dialogs> dialogs,
                                       std::vector<std::string> files = {});

// What the program does once its application object exists: names the application,
// loads the user's settings (their defaults on an error), applies the theme and runs the
// editor with the built-in update key.
std::unique_ptr<editorState> startFromSettings(std::vector<std::string> files = {});

}  // namespace quillet::app
