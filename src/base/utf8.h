#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Walking UTF-8 byte strings that may hold anything: every step is either one
// well-formed sequence or one stray byte, so no byte is ever skipped or merged.
namespace quillet {

struct Utf8Step {
    char32_t codePoint;  // the decoded character; the byte's own value for a stray byte
    size_t length;       // bytes consumed: 1 to 4
    bool valid;          // false for a stray byte
};

// Decodes the step that starts at text[at]; `at` must be inside the text. A sequence is
// well formed when it is the shortest form of a code point up to U+10FFFF that is not
// a surrogate.
Utf8Step decodeUtf8(std::string_view text, size_t at);

void appendUtf8(std::string& out, char32_t codePoint);

// Number of steps in the text: well-formed sequences count one, stray bytes one each.
size_t countCodePoints(std::string_view text);

// The Unicode White_Space property. Stray bytes are never white space.
bool isWhiteSpace(char32_t codePoint);

// The text without white space at either end.
std::string_view trimWhiteSpace(std::string_view text);

}  // namespace quillet
