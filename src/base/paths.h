#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Lexical path operations: they look only at the text, never at the file system.
// On POSIX '/' separates elements. On Windows '\\' does too and is what cleaning writes,
// and a leading volume name ("C:", \\server\share) is kept as it is; the rules are
// otherwise the same.
namespace quillet {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Shortest path naming the same file by lexical rules alone: runs of separators become
// one, "." elements go, ".." removes the element before it, ".." right after the root
// goes, a trailing separator goes (except on the root); "" and everything that cancels
// out give ".".
std::string cleanPath(std::string_view path);

// Last element after trailing separators are removed: "." for "", "/" for the root.
std::string baseName(std::string_view path);

// Everything before the last separator, cleaned: "." for a bare name.
std::string dirName(std::string_view path);

// The non-empty parts joined by one separator and cleaned; "" when all parts are empty.
std::string joinPath(std::initializer_list<std::string_view> parts);

// Whether two paths name the same document: their cleaned forms are equal byte for byte.
bool samePath(std::string_view a, std::string_view b);

bool isAbsolutePath(std::string_view path);

}  // namespace quillet
