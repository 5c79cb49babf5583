#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace quillet::config {

inline constexpr int64_t kDefaultRecentLimit = 10;
inline constexpr int64_t kMaxRecentLimit = 30;
// Points added to the text's size, as far as Scintilla goes either way.
inline constexpr int64_t kMinZoom = -10;
inline constexpr int64_t kMaxZoom = 20;

// The user's settings, as kept in the settings file.
struct Config {
    std::string Theme;  // "system", "light" or "dark"
    bool WordWrap = true;
    bool ShowLineNumbers = true;
    int64_t RecentLimit = kDefaultRecentLimit;  // 1 to 30
    std::vector<std::string> RecentFiles;       // most recent first
    std::string UpdateURL;
    // Empty until the user first zooms: a file of someone who never did has no such key.
    std::optional<int64_t> Zoom;  // kMinZoom to kMaxZoom

    // Puts `path`, cleaned, at the head of RecentFiles, dropping its older entry and
    // whatever falls beyond RecentLimit. The empty path and "." change nothing.
    void AddRecent(std::string_view path);

    bool operator==(const Config&) const = default;
};

// The defaults: "system", wrap on, line numbers on, 10, no files, the built-in update URL.
Config Default();

// The settings file: <user configuration folder>/Quillet/config.toml. Fails when the
// configuration folder can't be determined.
Result<std::string> Path();

// What Load found. `config` is always usable: it holds the defaults whenever `error` is set.
struct Loaded {
    Config config;
    std::optional<Error> error;
};

// Reads the settings file; a missing file gives the defaults and no error.
Loaded Load(std::string_view path);

// Writes the whole settings file atomically, mode 0600. Where the path is a symbolic link,
// its target is written and the link stays.
Status Save(std::string_view path, Config config);

// Keeps a settings file that could not be read from being overwritten: moves it (a link's
// target, where it is one) to the first free name of "<name>.bad", "<name>.bad.2", …,
// never replacing an earlier one, and returns that name.
Result<std::string> SetAside(std::string_view path);

}  // namespace quillet::config
