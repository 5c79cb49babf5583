#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Crossing between the editor's paths, UTF-8 strings (any bytes on POSIX), and
// std::filesystem. Only through char8_t does the standard library take them as they are:
// on Windows a path made from a plain std::string is read in the ANSI code page, and
// path::string() writes in it, turning most non-Latin names into '?' or an exception.
namespace quillet {

inline std::filesystem::path fsPath(std::string_view path) {
    return {std::u8string(path.begin(), path.end())};
}

inline std::string utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace quillet
