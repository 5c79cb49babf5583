/*
 * A thin layer over utf8proc's tables. toLowerCase walks the text with decodeUtf8 and re-encodes
 * each mapped code point.
 */
#include "base/unicode.h"

#include <utf8proc.h>

#include "base/utf8.h"

namespace quillet {

std::string_view unicodeDataVersion() {
    return utf8proc_unicode_version();
}

bool isPrintable(char32_t codePoint) {
    if (codePoint == U' ') return true;
    // Values past U+10FFFF are answered here and never passed to utf8proc.
    if (codePoint > 0x10FFFF) return false;
    const utf8proc_category_t category =
        utf8proc_category(static_cast<utf8proc_int32_t>(codePoint));
    // In utf8proc's category order, Lu to So spans exactly L, M, N, P and S. The Z separators fall
    // outside that range, hence the separate check for the space.
    return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_SO;
}

char32_t toLowerSimple(char32_t codePoint) {
    if (codePoint > 0x10FFFF) return codePoint;
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(codePoint)));
}

std::string toLowerCase(std::string_view text) {
    std::string lower;
    lower.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        if (step.valid) {
            appendUtf8(lower, toLowerSimple(step.codePoint));
        } else {
            lower.push_back(text[at]);
        }
        at += step.length;
    }
    return lower;
}

}  // namespace quillet
