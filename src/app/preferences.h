#pragma once

namespace quillet::app {

struct editorState;

// View > Preferences…: theme, word wrap, line numbers and the update manifest address,
// applied together on Save.
void showPreferences(editorState& state);

}  // namespace quillet::app
