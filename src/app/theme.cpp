/*
 * Writes the theme name into the config, applies it through uitheme and then saves the config.
 */
#include "app/theme.h"

#include "app/editor_state.h"
#include "uitheme/theme.h"

namespace quillet::app {

void setTheme(editorState& state, std::string_view name) {
    state.cfg.Theme = std::string(name);
    uitheme::apply(uitheme::For(name));
    saveConfig(state);
}

}  // namespace quillet::app
