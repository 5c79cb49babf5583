/*
 * Checks the UTF-8 primitives from base/utf8.h. decodeUtf8 reads one step at an offset; appendUtf8
 * encodes a code point; countCodePoints counts steps; isWhiteSpace and trimWhiteSpace work on the
 * Unicode White_Space set. The common rule is that a byte which does not begin a well-formed
 * sequence is one step of its own, never dropped or merged.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// One expected decode: the input bytes, the code point reported, the bytes consumed, and whether
// the sequence was well formed.
struct DecodeCase {
    std::string_view bytes;
    char32_t codePoint;
    size_t length;
    bool valid;
};

// On any malformed input, the step has valid false, length 1, and the lead byte's own value as its
// code point. Overlong forms, encoded surrogates, and values above U+10FFFF are malformed even
// when every continuation byte is present.
TEST(DecodeUtf8, TakesAWellFormedSequenceOrOneStrayByte) {
    const DecodeCase cases[] = {
        {"A", U'A', 1, true},
        {"\xC3\xA9", U'\u00E9', 2, true},
        {"\xE2\x82\xAC", U'\u20AC', 3, true},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
        {"\x80", 0x80, 1, false},              // stray continuation byte
        {"\xC3", 0xC3, 1, false},              // truncated
        {"\xC3(", 0xC3, 1, false},             // lead byte without continuation
        {"\xC0\x80", 0xC0, 1, false},          // overlong NUL
        {"\xE0\x80\xAF", 0xE0, 1, false},      // overlong slash
        {"\xED\xA0\x80", 0xED, 1, false},      // encoded surrogate
        {"\xF4\x90\x80\x80", 0xF4, 1, false},  // above U+10FFFF
        {"\xF5\x80\x80\x80", 0xF5, 1, false},
        {"\xFF", 0xFF, 1, false},
    };
    for (const auto& c : cases) {
        const Utf8Step step = decodeUtf8(c.bytes, 0);
        EXPECT_EQ(step.codePoint, c.codePoint) << testing::PrintToString(c.bytes);
        EXPECT_EQ(step.length, c.length) << testing::PrintToString(c.bytes);
        EXPECT_EQ(step.valid, c.valid) << testing::PrintToString(c.bytes);
    }
}

// The values sit on the encoding-length boundaries: U+07FF/U+0800 between 2 and 3 bytes, and
// U+FFFD/U+10000 between 3 and 4, plus NUL and U+10FFFF at the ends. Every encoding must decode
// back in exactly as many bytes as were written.
TEST(AppendUtf8, EncodesWhatDecodeReads) {
    for (char32_t c :
         {U'\0', U'~', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string bytes;
        appendUtf8(bytes, c);
        const Utf8Step step = decodeUtf8(bytes, 0);
        EXPECT_TRUE(step.valid);
        EXPECT_EQ(step.codePoint, c);
        EXPECT_EQ(step.length, bytes.size());
    }
}

TEST(CountCodePoints, CountsStrayBytesOneByOne) {
    EXPECT_EQ(countCodePoints(""), 0u);
    // The 47-character text checks that a long run of ASCII counts one per byte.
    EXPECT_EQ(countCodePoints("plain ascii text, long enough for the fast path"), 47u);
    EXPECT_EQ(countCodePoints("\xC3\xA9t\xC3\xA9"), 3u);
    EXPECT_EQ(countCodePoints("x\xC3"), 2u);
    // A truncated 3-byte sequence counts as two stray bytes, 2, not one broken character.
    EXPECT_EQ(countCodePoints("\xE2\x82"), 2u);
    // 8 ASCII letters, one 4-byte emoji, and 8 more letters give 17.
    EXPECT_EQ(countCodePoints("abcdefgh\xF0\x9F\x98\x80ijklmnop"), 17u);
}

// U+180E, U+200B and U+FEFF are excluded even though they are sometimes treated as spaces, while
// NEL (0x85) and no-break space (0xA0) are included.
TEST(WhiteSpace, IsTheUnicodeWhiteSpaceSet) {
    for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005,
                       0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(isWhiteSpace(c)) << std::hex << static_cast<uint32_t>(c);
    }
    for (char32_t c : {0x08, 0x0E, 0x1F, 0x21, 0x180E, 0x200B, 0xFEFF, 0x1FFF, 0x3001}) {
        EXPECT_FALSE(isWhiteSpace(c)) << std::hex << static_cast<uint32_t>(c);
    }
}

// Trimming decodes from each end, so the 0xA0 and 0x85 bytes count as white space only inside
// their two-byte encodings. A stray byte at an end stops the trim, and so does a truncated
// sequence such as "\xE2\x80".
TEST(TrimWhiteSpace, TrimsBothEndsButNeverStrayBytesOrTheByteOrderMark) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"  a b  ", "a b"},
        {"\xC2\xA0x\xE3\x80\x80", "x"},      // U+00A0 and U+3000
        {"\xE2\x80\xA8x\xC2\x85", "x"},      // U+2028 and U+0085
        {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},  // byte-order mark stays
        {"x \xA0", "x \xA0"},                // a lone A0 byte is not U+00A0
        {"\x85 x", "\x85 x"},
        {" x\xC2", "x\xC2"},
        {"\xE2\x80 ", "\xE2\x80"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(trimWhiteSpace(input), expected) << testing::PrintToString(input);
    }
}

}  // namespace
}  // namespace quillet
