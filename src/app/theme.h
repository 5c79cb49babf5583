#pragma once

#include <string_view>

namespace quillet::app {

struct editorState;

// View > Theme: stores the choice, applies it to every window at once and saves it.
void setTheme(editorState& state, std::string_view name);

}  // namespace quillet::app
