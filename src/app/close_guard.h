#pragma once

namespace quillet::app {

struct editorState;

// Arms the guard: a close request from the window system asks before unsaved tabs are
// discarded, and deletes their recovery files when the user agrees.
void setCloseIntercept(editorState& state);

}  // namespace quillet::app
