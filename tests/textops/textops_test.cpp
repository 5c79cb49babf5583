#include "textops/textops.h"

#include <random>

#include <gtest/gtest.h>

namespace quillet::textops {
namespace {

struct FindCase {
    std::string_view text;
    std::string_view needle;
    int64_t start;
    int64_t expected;
};

TEST(FindNext, SearchesFromTheStartThenWraps) {
    const FindCase cases[] = {
        {"abcabc", "abc", 0, 0},  {"abcabc", "abc", 1, 3}, {"abcabc", "abc", 4, 0},
        {"abcabc", "abc", 6, 0},  {"abcabc", "abc", 7, 0}, {"abcabc", "abc", -3, 0},
        {"abcabc", "", 0, -1},    {"", "", 0, -1},         {"ab", "abc", 0, -1},
        {"abcabc", "bca", 2, -1}, {"abcabc", "bca", 1, 1}, {"abcabc", "c", 6, 2},
        {"aaaa", "aa", 3, 0},     {"xyz", "z", 2, 2},      {"", "a", 0, -1},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(FindNext(c.text, c.needle, c.start), c.expected)
            << c.text << " / " << c.needle << " from " << c.start;
    }
}

// The vectorised search must agree with the plain one on every length, position and
// byte value, including matches that touch the very end of the text.
TEST(FindNext, AgreesWithAPlainSearchOnRandomTexts) {
    std::mt19937 random(7);
    for (int round = 0; round < 6000; ++round) {
        const int alphabet = round % 3 == 0 ? 2 : 256;  // few letters: many near-misses
        std::uniform_int_distribution<int> byte(0, alphabet - 1);
        std::string storage(random() % 700, '\0');
        for (char& c : storage)
            c = static_cast<char>(byte(random) + (alphabet == 2 ? 'a' : 0));
        // Varying offsets make the vectorised loop meet every alignment.
        const std::string_view text =
            std::string_view(storage).substr(random() % 40 % (storage.size() + 1));
        std::string needle;
        if (!text.empty() && round % 2 == 0) {
            const size_t at = random() % text.size();
            needle = std::string(text.substr(at, 1 + random() % 40));
        } else {
            needle.resize(1 + random() % 5);
            for (char& c : needle)
                c = static_cast<char>(byte(random) + (alphabet == 2 ? 'a' : 0));
        }
        const auto start = static_cast<int64_t>(random() % (text.size() + 1));

        int64_t expected = -1;
        if (const size_t ahead = text.find(needle, start); ahead != std::string::npos) {
            expected = static_cast<int64_t>(ahead);
        } else if (const size_t behind = text.substr(0, start).find(needle);
                   behind != std::string::npos) {
            expected = static_cast<int64_t>(behind);
        }
        ASSERT_EQ(FindNext(text, needle, start), expected)
            << testing::PrintToString(text) << " / " << testing::PrintToString(needle) << " from "
            << start;
    }
}

TEST(ReplaceNext, ReplacesOneOccurrenceAndPointsBehindIt) {
    ReplaceNextResult result = ReplaceNext("a-a", "a", "bb", 0);
    EXPECT_EQ(result.text, "bb-a");
    EXPECT_EQ(result.next, 2);
    EXPECT_TRUE(result.replaced);

    result = ReplaceNext(result.text, "a", "bb", result.next);
    EXPECT_EQ(result.text, "bb-bb");
    EXPECT_EQ(result.next, 5);
    EXPECT_TRUE(result.replaced);

    result = ReplaceNext(result.text, "a", "bb", result.next);
    EXPECT_EQ(result.text, "bb-bb");
    EXPECT_EQ(result.next, -1);
    EXPECT_FALSE(result.replaced);

    result = ReplaceNext("xax", "", "y", 0);
    EXPECT_EQ(result.text, "xax");
    EXPECT_FALSE(result.replaced);

    result = ReplaceNext("one two one", "one", "", 9);  // wraps to the first
    EXPECT_EQ(result.text, " two one");
    EXPECT_EQ(result.next, 0);
}

struct ReplaceAllCase {
    std::string_view text;
    std::string_view needle;
    std::string_view replacement;
    std::string_view expected;
    int64_t count;
};

TEST(ReplaceAll, ReplacesNonOverlappingOccurrencesLeftToRight) {
    const ReplaceAllCase cases[] = {
        {"aaa", "aa", "b", "ba", 1},
        {"aaaa", "aa", "b", "bb", 2},
        {"abc", "", "x", "abc", 0},
        {"abc", "z", "x", "abc", 0},
        {"a.b.c", ".", "::", "a::b::c", 2},
        {"a.b.c", ".", "1234567890", "a1234567890b1234567890c", 2},  // grows past the inline buffer
        {"xx", "x", "xx", "xxxx", 2},  // inserted text is not scanned again
        {"remove all of it", "remove all of it", "", "", 1},
        {std::string_view("nul\0nul\0", 8), std::string_view("\0", 1), "\r\n", "nul\r\nnul\r\n", 2},
    };
    for (const ReplaceAllCase& c : cases) {
        const ReplaceAllResult result = ReplaceAll(c.text, c.needle, c.replacement);
        EXPECT_EQ(result.text, c.expected) << c.text;
        EXPECT_EQ(result.count, c.count) << c.text;
        EXPECT_EQ(CountOccurrences(c.text, c.needle), c.count) << c.text;

        // The same result in pieces, none of them empty.
        std::string joined;
        bool emptyPiece = false;
        const int64_t count =
            ReplaceAllInto(c.text, c.needle, c.replacement, [&](std::string_view piece) {
                emptyPiece = emptyPiece || piece.empty();
                joined.append(piece);
            });
        EXPECT_EQ(joined, c.expected) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_FALSE(emptyPiece) << c.text;
    }
}

struct PositionCase {
    std::string_view text;
    int64_t offset;
    int64_t row;
    int64_t column;
};

TEST(RowColumnAtByte, CountsLineFeedsAndCodePoints) {
    const PositionCase cases[] = {
        {"ab\ncd", 2, 0, 2},
        {"ab\ncd", 3, 1, 0},
        {"ab\ncd", 4, 1, 1},
        {"ab\ncd", -5, 0, 0},
        {"ab\ncd", 99, 1, 2},
        {"\xC3\xA9\nx\xC3\xA9", 6, 1, 2},
        {"\xC3\xA9\nx\xC3\xA9", 5, 1, 2},  // inside é: x and one stray byte
        {"a\r\nb\rc", 6, 1, 3},            // a carriage return is an ordinary character
        {"", 0, 0, 0},
        {"\xFF\xFE", 2, 0, 2},
    };
    for (const PositionCase& c : cases) {
        const RowColumn position = RowColumnAtByte(c.text, c.offset);
        EXPECT_EQ(position.row, c.row) << testing::PrintToString(c.text) << " at " << c.offset;
        EXPECT_EQ(position.column, c.column)
            << testing::PrintToString(c.text) << " at " << c.offset;
    }

    // Long enough for the vectorised line-feed count.
    std::string text;
    for (int line = 0; line < 1000; ++line)
        text += std::string(line % 70, 'x') + "\n";
    text += "tail";
    const RowColumn end = RowColumnAtByte(text, static_cast<int64_t>(text.size()));
    EXPECT_EQ(end.row, 1000);
    EXPECT_EQ(end.column, 4);
}

}  // namespace
}  // namespace quillet::textops
