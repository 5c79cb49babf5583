/*
 * Checks the Unicode character data: the version it was built from, which code points count as
 * printable, and the simple lower-case mapping applied to UTF-8 text with invalid bytes passed
 * through.
 */
#include "base/unicode.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(UnicodeData, IsVersion15) {
    EXPECT_EQ(unicodeDataVersion(), kUnicodeVersion);
}

TEST(IsPrintable, AcceptsLettersMarksNumbersPunctuationSymbolsAndSpace) {
    // Combining marks such as U+0301, non-Latin digits, emoji and the replacement character all
    // count as printable.
    for (char32_t c : {U'a', U'Z', U'\u00E9', U'\u0301', U'7', U'\u0663', U'!', U'\u00AB', U'$',
                       U'\u20AC', U' ', U'\U0001F600', U'\uFFFD', U'\u4E2D'}) {
        EXPECT_TRUE(isPrintable(c)) << std::hex << static_cast<uint32_t>(c);
    }
    // Refused: controls, format characters such as soft hyphen, zero-width space and the BOM, line
    // separators, private-use code points and tags. Among spaces, only U+0020 is printable;
    // no-break space is not.
    for (char32_t c : {U'\0', U'\t', U'\x7F', U'\u0085', U'\u00A0', U'\u00AD', U'\u200B', U'\u2028',
                       U'\uFEFF', U'\uE000', U'\U000F0000', U'\U000E0001'}) {
        EXPECT_FALSE(isPrintable(c)) << std::hex << static_cast<uint32_t>(c);
    }
    EXPECT_FALSE(isPrintable(0x0378));  // unassigned
}

// Each code point maps to exactly one lower-case code point, so the byte length can change, as
// with the 3-byte Kelvin sign becoming the 1-byte "k".
TEST(ToLowerCase, UsesTheSimpleMappingAndKeepsStrayBytes) {
    EXPECT_EQ(toLowerCase("DARK"), "dark");
    EXPECT_EQ(toLowerCase("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");  // ÉTÉ
    EXPECT_EQ(toLowerCase("DAR\xE2\x84\xAA"), "dark");                 // Kelvin sign
    EXPECT_EQ(toLowerCase("\xC4\xB0"), "i");  // İ maps to i alone in the simple mapping
    // The lone 0xFF byte is copied as is while the letters around it are still lowered.
    EXPECT_EQ(toLowerCase("A\xFF"
                          "B"),
              "a\xFF"
              "b");
}

}  // namespace
}  // namespace quillet
