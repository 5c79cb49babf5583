#pragma once

#include <cstddef>
#include <string_view>

// How the platform writes paths, for the lexical operations of paths.cpp.
namespace quillet::path_syntax {

bool isSeparator(char c);

// Length of the volume name the path starts with: "C:" or "\\server\share" on Windows,
// none on POSIX.
size_t volumeLength(std::string_view path);

// Whether a path with this volume (possibly none) and this rest names a place independent
// of the working folder.
bool isAbsolute(std::string_view volume, std::string_view rest);

}  // namespace quillet::path_syntax
