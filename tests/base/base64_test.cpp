/*
 * Tests unpadded Base64 in both alphabets: encoding drops trailing padding, while decoding refuses
 * padding, spaces and tabs but skips line breaks.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(Base64, EncodesWithoutPadding) {
    EXPECT_EQ(encodeBase64(""), "");
    // One byte gives two characters and two bytes give three, as 8 and 16 bits need 2 and 3
    // six-bit digits.
    EXPECT_EQ(encodeBase64("f"), "Zg");
    EXPECT_EQ(encodeBase64("fo"), "Zm8");
    EXPECT_EQ(encodeBase64("foo"), "Zm9v");
    EXPECT_EQ(encodeBase64("foobar"), "Zm9vYmFy");
    // These bytes reach the two characters where the alphabets differ, as the UrlSafe line shows.
    EXPECT_EQ(encodeBase64("\xFB\xFF"), "+/8");
    EXPECT_EQ(encodeBase64("\xFB\xFF", Base64Alphabet::UrlSafe), "-_8");
}

TEST(Base64, DecodesTheUnpaddedRule) {
    // 'Zh' differs from 'Zg' only in the four bits one byte leaves over, which are ignored; a lone
    // last character carries 6 bits, under a byte, so it is refused.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"", ""},
        {"Zg", "f"},
        {"Zm8", "fo"},
        {"Zm9vYmFy", "foobar"},
        {"Zh", "f"},          // leftover bits need not be zero
        {"Zm9\r\nv", "foo"},  // line breaks are skipped anywhere
        {"\nZm9v\n", "foo"},
        {"Z", std::nullopt},  // a last group of one character
        {"Zm9vY", std::nullopt},
        {"Zg==", std::nullopt},  // padding is refused
        {"Zm 8", std::nullopt},  // so are spaces
        {"Zm\t8", std::nullopt},
        {"-_8", std::nullopt},  // URL-safe letters in the standard alphabet
        {"+/8", "\xFB\xFF"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(decodeBase64(text), expected) << text;
    }
    EXPECT_EQ(decodeBase64("-_8", Base64Alphabet::UrlSafe), "\xFB\xFF");
    EXPECT_EQ(decodeBase64("+/8", Base64Alphabet::UrlSafe), std::nullopt);
}

TEST(Base64, RoundTripsEveryLength) {
    std::string bytes;
    for (int length = 0; length < 70; ++length) {
        EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes);
        EXPECT_EQ(
            decodeBase64(encodeBase64(bytes, Base64Alphabet::UrlSafe), Base64Alphabet::UrlSafe),
            bytes);
        bytes.push_back(static_cast<char>(length * 37 + 11));
    }
}

}  // namespace
}  // namespace quillet
