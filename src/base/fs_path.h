#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include "base/windows_api.h"
#endif

// Crossing between the editor's paths, UTF-8 strings (any bytes on POSIX), and
// std::filesystem. Neither direction may go through a plain std::string: on Windows a
// path made from one is read in the ANSI code page, and path::string() writes in it,
// turning most non-Latin names into '?' or an exception.
namespace quillet {

// On Windows through UTF-16 as every name of ours goes; text that is not UTF-8 names no
// file there and gives the empty path, on which every operation fails with an error.
inline std::filesystem::path fsPath(std::string_view path) {
#ifdef _WIN32
    return {windows::widen(path).value_or(std::wstring())};
#else
    return {std::string(path)};
#endif
}

// Never throws: on Windows an unpaired surrogate in a name becomes U+FFFD.
inline std::string utf8Path(const std::filesystem::path& path) {
#ifdef _WIN32
    return windows::narrow(path.native());
#else
    return path.native();
#endif
}

}  // namespace quillet
