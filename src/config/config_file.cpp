/*
 * Reads and writes the settings file through minitoml. Load caps the read size and parses the
 * text, then fromTable turns each key into a Config field, falling back to a default for any
 * absent or unreadable value. Save writes the same keys in a fixed order, with recent files as
 * recent_1, recent_2 and so on, then writes atomically to the final target of any symbolic link.
 * SetAside renames an unreadable file out of the way without replacing anything.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "atomicfile/atomic_file.h"
#include "base/file_read.h"
#include "base/link_target.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "config/config.h"
#include "minitoml/minitoml.h"

namespace quillet::config {

namespace {

// Far beyond any settings file this program writes; guards against reading a huge file.
constexpr size_t kMaxSettingsSize = size_t{64} << 20;
constexpr mode_t kSettingsMode = 0600;
// SetAside tries ".bad", then ".bad.2" through ".bad.100"; there is no ".bad.1".
constexpr int kMaxSetAsideNames = 100;

// Only these exact spellings count. Anything else, including the empty text of an absent key,
// gives nothing, which fromTable turns into true.
std::optional<bool> parseFlag(std::string_view text) {
    for (std::string_view on : {"1", "t", "T", "TRUE", "true", "True"}) {
        if (text == on) return true;
    }
    for (std::string_view off : {"0", "f", "F", "FALSE", "false", "False"}) {
        if (text == off) return false;
    }
    return std::nullopt;
}

// Matched after lowercasing, so "Dark" reads as "dark"; anything else, an absent key included, is
// "system".
std::string readTheme(std::string_view text) {
    std::string theme = toLowerCase(text);
    if (theme == "system" || theme == "light" || theme == "dark") return theme;
    return "system";
}

// Out-of-range values are not clamped: "0" or "31" reads as 10.
int64_t readRecentLimit(std::string_view text) {
    const std::optional<int64_t> limit = minitoml::ParseInteger(text);
    if (limit && *limit >= 1 && *limit <= kMaxRecentLimit) return *limit;
    return kDefaultRecentLimit;
}

// Unlike Save, which clamps, this drops a zoom that is out of range: "25" gives no zoom.
std::optional<int64_t> readZoom(std::string_view text) {
    const std::optional<int64_t> zoom = minitoml::ParseInteger(text);
    if (zoom && *zoom >= kMinZoom && *zoom <= kMaxZoom) return zoom;
    return std::nullopt;
}

std::string recentKey(int64_t position) {
    return "recent_" + std::to_string(position);
}

Config fromTable(const minitoml::Table& table) {
    Config config = Default();
    config.Theme = readTheme(minitoml::Lookup(table, "theme"));
    config.WordWrap = parseFlag(minitoml::Lookup(table, "word_wrap")).value_or(true);
    config.ShowLineNumbers = parseFlag(minitoml::Lookup(table, "show_line_numbers")).value_or(true);
    config.RecentLimit = readRecentLimit(minitoml::Lookup(table, "recent_limit"));

    const std::string_view url = trimWhiteSpace(minitoml::Lookup(table, "update_url"));
    if (!url.empty()) config.UpdateURL = std::string(url);
    config.Zoom = readZoom(minitoml::Lookup(table, "zoom"));

    // RecentLimit is read first because it bounds the keys looked at: with limit 2, recent_3 is
    // ignored. A missing or blank recent_1 is skipped and does not stop the loop.
    for (int64_t position = 1; position <= config.RecentLimit; ++position) {
        const std::string_view path = trimWhiteSpace(minitoml::Lookup(table, recentKey(position)));
        if (!path.empty()) config.RecentFiles.emplace_back(path);
    }
    return config;
}

std::string_view flagText(bool on) {
    return on ? "true" : "false";
}

}  // namespace

Loaded Load(std::string_view path) {
    const Result<std::string> text = readFile(path, kMaxSettingsSize);
    if (!text) {
        // A missing file is the normal first run, so it is not reported. Other read and parse
        // failures return the defaults together with the error.
        if (text.error().osCode == ENOENT) return {Default(), std::nullopt};
        return {Default(), text.error()};
    }
    const Result<minitoml::Table> table = minitoml::Parse(*text);
    if (!table) return {Default(), table.error()};
    return {fromTable(*table), std::nullopt};
}

Status Save(std::string_view path, Config config) {
    // Sanitized the same way readRecentLimit reads it, so the written recent_limit reads back as
    // the same value.
    const int64_t limit = config.RecentLimit >= 1 && config.RecentLimit <= kMaxRecentLimit
                              ? config.RecentLimit
                              : kDefaultRecentLimit;
    std::string text;
    text.append("theme = ").append(minitoml::Quote(config.Theme)).append("\n");
    text.append("word_wrap = ").append(flagText(config.WordWrap)).append("\n");
    text.append("show_line_numbers = ").append(flagText(config.ShowLineNumbers)).append("\n");
    text.append("recent_limit = ").append(std::to_string(limit)).append("\n");
    text.append("update_url = ").append(minitoml::Quote(config.UpdateURL)).append("\n");
    if (config.Zoom) {
        const int64_t zoom = std::clamp(*config.Zoom, kMinZoom, kMaxZoom);
        text.append("zoom = ").append(std::to_string(zoom)).append("\n");
    }
    for (int64_t position = 1; position <= std::ssize(config.RecentFiles) && position <= limit;
         ++position) {
        text.append(recentKey(position)).append(" = ");
        text.append(minitoml::Quote(config.RecentFiles[position - 1])).append("\n");
    }
    // A settings file that is a link (into a folder of dotfiles, say) stays one.
    const Result<std::string> target = finalTarget(path);
    if (!target) return std::unexpected(target.error());
    return atomicfile::Write(*target, text, kSettingsMode);
}

// Only EEXIST moves on to the next name, since RenameNoReplace refuses to overwrite; any other
// failure stops at once. When config.toml.bad is taken, the file becomes config.toml.bad.2.
Result<std::string> SetAside(std::string_view path) {
    const Result<std::string> target = finalTarget(path);
    if (!target) return std::unexpected(target.error());
    for (int attempt = 1; attempt <= kMaxSetAsideNames; ++attempt) {
        std::string kept = *target + ".bad";
        if (attempt > 1) kept += "." + std::to_string(attempt);
        const Status moved = atomicfile::RenameNoReplace(*target, kept);
        if (moved) return kept;
        if (moved.error().osCode != EEXIST) return std::unexpected(moved.error());
    }
    return fail("no free name beside " + *target + " to keep it under");
}

}  // namespace quillet::config
