#pragma once

namespace quillet::app {

struct editorState;

// Builds the whole menu bar (File, Edit, View, Help) from the current state and installs
// it, replacing the previous one, so Recent Files and the check marks are always current.
void installMenus(editorState& state);

}  // namespace quillet::app
