#include "config/config.h"

#include <cstdlib>

#include "base/paths.h"
#include "build_settings.h"

namespace quillet::config {

Config Default() {
    Config defaults;
    defaults.Theme = "system";
    defaults.UpdateURL = std::string(build::kDefaultUpdateURL);
    return defaults;
}

Result<std::string> Path() {
    std::string folder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0') {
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

void Config::AddRecent(std::string_view path) {
    std::string cleaned = cleanPath(path);
    if (cleaned == ".") return;

    std::vector<std::string> updated;
    for (std::string& entry : RecentFiles) {
        if (std::ssize(updated) + 1 >= RecentLimit) break;
        if (cleanPath(entry) != cleaned) updated.push_back(std::move(entry));
    }
    updated.insert(updated.begin(), std::move(cleaned));
    RecentFiles = std::move(updated);
}

}  // namespace quillet::config
