/*
 * Builds the default settings and maintains the recent-files list of a Config.
 */
#include "config/config.h"

#include "base/paths.h"
#include "build_settings.h"

namespace quillet::config {

Config Default() {
    Config defaults;
    defaults.Theme = "system";
    defaults.UpdateURL = std::string(build::kDefaultUpdateURL);
    return defaults;
}

void Config::AddRecent(std::string_view path) {
    std::string cleaned = cleanPath(path);
    if (cleaned == ".") return;

    std::vector<std::string> updated;
    for (std::string& entry : RecentFiles) {
        // At most RecentLimit - 1 older entries are kept, leaving room for the new one: with limit
        // 3 and [a, b, c], adding d gives [d, a, b].
        if (std::ssize(updated) + 1 >= RecentLimit) break;
        if (cleanPath(entry) != cleaned) updated.push_back(std::move(entry));
    }
    updated.insert(updated.begin(), std::move(cleaned));
    RecentFiles = std::move(updated);
}

}  // namespace quillet::config
