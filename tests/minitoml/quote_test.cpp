#include <random>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "minitoml/minitoml.h"

namespace quillet::minitoml {
namespace {

TEST(Quote, EscapesWhatIsNotPrintable) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"\xFF", R"("\xff")"},
        {"\x7F", R"("\x7f")"},
        {std::string_view("\0", 1), R"("\x00")"},
        {"\x1B", R"("\x1b")"},
        {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
        {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
        {"\xC3\xA9", "\"\xC3\xA9\""},                  // é stays
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // emoji stays
        {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},          // a real U+FFFD stays
        {"\xC2\xA0", R"("\u00a0")"},                   // no-break space
        {"\xC2\x85", R"("\u0085")"},                   // next line
        {"\xC2\xAD", R"("\u00ad")"},                   // soft hyphen
        {"\xE2\x80\x8B", R"("\u200b")"},               // zero-width space
        {"\xEF\xBB\xBF", R"("\ufeff")"},               // byte-order mark
        {"\xE2\x80\xA8", R"("\u2028")"},               // line separator
        {"\xF3\xB0\x80\x80", R"("\U000f0000")"},       // private use
        {"\xCD\xB8", R"("\u0378")"},                   // unassigned
        {"\xC0\x80", R"("\xc0\x80")"},                 // overlong
        {"\xED\xA0\x80", R"("\xed\xa0\x80")"},         // encoded surrogate
        {"\xE2\x82", R"("\xe2\x82")"},                 // truncated
        {"a\x80"
         "b",
         R"("a\x80b")"},  // stray continuation
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(Quote(input), expected) << testing::PrintToString(input);
    }
}

std::string roundTrip(std::string_view text) {
    const Result<Table> table = Parse("k = " + Quote(text));
    if (!table) return "(error) " + table.error().message;
    return std::string(Lookup(*table, "k"));
}

TEST(Quote, ParseReadsBackEveryByteString) {
    for (std::string_view text :
         {std::string_view("\0\x01\x7F\x80\xFF", 5), std::string_view(" lead"),
          std::string_view("trail\xC2\xA0"), std::string_view("# not a comment"),
          std::string_view("\r\n\\\"\'")}) {
        EXPECT_EQ(roundTrip(text), text);
    }

    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> length(0, 64);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 5000; ++i) {
        std::string text(static_cast<size_t>(length(random)), '\0');
        for (char& c : text)
            c = static_cast<char>(byte(random));
        ASSERT_EQ(roundTrip(text), text) << testing::PrintToString(text);
    }

    // Every class of character: printable ones stay, the rest take \x, \u or \U escapes.
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x3000 ? 1 : 97)) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string text;
        appendUtf8(text, c);
        ASSERT_EQ(roundTrip(text), text) << std::hex << static_cast<uint32_t>(c);
    }
}

}  // namespace
}  // namespace quillet::minitoml
