/*
 * Locates the settings file on POSIX systems under $XDG_CONFIG_HOME, or under $HOME/.config when
 * that variable is unset or empty.
 */
#include <cstdlib>

#include "base/paths.h"
#include "config/config.h"

namespace quillet::config {

Result<std::string> Path() {
    std::string folder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0') {
        // A relative value fails instead of falling back to $HOME.
        if (!isAbsolutePath(xdg)) return fail("path in $XDG_CONFIG_HOME is relative");
        folder = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            return fail("neither $XDG_CONFIG_HOME nor $HOME are defined");
        }
        folder = std::string(home) + "/.config";
    }
    return joinPath({folder, "Quillet", "config.toml"});
}

}  // namespace quillet::config
