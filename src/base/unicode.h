#pragma once

#include <string>
#include <string_view>

// Character properties from the Unicode database (utf8proc, Unicode 15.0).
namespace quillet {

inline constexpr std::string_view kUnicodeVersion = "15.0.0";

// The version of the Unicode data linked in; must equal kUnicodeVersion.
std::string_view unicodeDataVersion();

// Letters, marks, numbers, punctuation and symbols (general categories L, M, N, P, S),
// and the space U+0020.
bool isPrintable(char32_t codePoint);

// The simple (one-to-one) lower-case mapping.
char32_t toLowerSimple(char32_t codePoint);

// Lower-cases every well-formed character; stray bytes are kept as they are.
std::string toLowerCase(std::string_view text);

}  // namespace quillet
