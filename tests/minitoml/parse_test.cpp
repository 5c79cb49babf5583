#include <gtest/gtest.h>

#include "minitoml/minitoml.h"

namespace quillet::minitoml {
namespace {

std::string parseError(std::string_view text) {
    const Result<Table> table = Parse(text);
    return table ? "(parsed)" : table.error().message;
}

std::string valueOf(std::string_view text, std::string_view key = "a") {
    const Result<Table> table = Parse(text);
    if (!table) return "(error) " + table.error().message;
    return std::string(Lookup(*table, key));
}

TEST(Parse, BlankAndCommentLinesGiveAnEmptyTable) {
    for (std::string_view text : {"", "\n\n", "# note\n  # indented\n\t\n", "  \r\n"}) {
        const Result<Table> table = Parse(text);
        ASSERT_TRUE(table) << table.error().message;
        EXPECT_TRUE(table->empty());
    }
}

TEST(Parse, ReadsKeysAndValues) {
    const Result<Table> table = Parse(
        "a=1\n"
        "  spaced key  =  \"x = y\"  \n"
        "flag = false\n"
        "k\"#q = true\n"
        "a = -0\n");
    ASSERT_TRUE(table) << table.error().message;
    EXPECT_EQ(table->size(), 4u);
    EXPECT_EQ(Lookup(*table, "a"), "-0");  // the later line wins
    EXPECT_EQ(Lookup(*table, "spaced key"), "x = y");
    EXPECT_EQ(Lookup(*table, "flag"), "false");
    EXPECT_EQ(Lookup(*table, "k\"#q"), "true");
    EXPECT_EQ(Lookup(*table, "absent"), "");

    // Where a key may be given once, a second line with it fails the text, wherever it is.
    EXPECT_EQ(Parse("a=1\nb=2\n a  = 1\n", Repeats::refused).error().message,
              "line 3: duplicate key a");
    EXPECT_TRUE(Parse("a=1\nb=2\n", Repeats::refused));
}

TEST(Parse, BareValuesAreTrueFalseOrDecimalIntegersKeptAsWritten) {
    for (std::string_view good :
         {"true", "false", "+5", "-0", "007", "9223372036854775807", "-9223372036854775808"}) {
        EXPECT_EQ(valueOf("a = " + std::string(good)), good);
    }
    for (std::string_view bad :
         {"", "TRUE", "yes", "1.5", "0x10", "1_000", "9223372036854775808", "-9223372036854775809",
          "+", "- 1", "'single'", "1 # note", "b = c", "dark"}) {
        EXPECT_EQ(parseError("a = " + std::string(bad)), "line 1: unsupported value") << bad;
    }
}

TEST(Parse, LinesWithoutKeyOrEqualsSign) {
    for (std::string_view line : {"= 5", "[section]", "just words", " =x"}) {
        EXPECT_EQ(parseError(line), "line 1: expected key = value") << line;
    }
}

TEST(Parse, ErrorsNameTheirLineCountingEveryLine) {
    EXPECT_EQ(parseError("# one\n# two\nbroken\n"), "line 3: expected key = value");
    EXPECT_EQ(parseError("a = 1\n\nb = \"open\n"), "line 3: invalid syntax");
    EXPECT_EQ(parseError("a = 1\r\nb = \"x\" # comment\r\n"), "line 2: invalid syntax");
}

TEST(Parse, QuotedEscapesDecode) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"("A")", "A"},
        {R"("\x41")", "A"},
        {R"("\101")", "A"},
        {R"("\u0041")", "A"},
        {R"("\U00000041")", "A"},
        {R"("\a\b\f\n\r\t\v\\\"")", "\a\b\f\n\r\t\v\\\""},
        {R"("\xFF\377\000")", std::string_view("\xFF\xFF\0", 3)},
        {R"("\u00e9\U0001F600")", "\xC3\xA9\xF0\x9F\x98\x80"},
        {R"("")", ""},
        {"\"tab\there\"", "tab\there"},
        {"\"bad \xFF byte\"", "bad \xEF\xBF\xBD byte"},
        {R"("TRUE")", "TRUE"},
        {R"("a = b")", "a = b"},
    };
    for (const auto& [quoted, expected] : cases) {
        EXPECT_EQ(valueOf("a = " + std::string(quoted)), expected) << quoted;
    }
}

TEST(Parse, MalformedQuotedValuesFail) {
    for (std::string_view bad :
         {R"(")", R"("abc)", R"("\400")", R"("\x4")", R"("\'")", R"("\ud800")", R"("\U00110000")",
          R"("\e")", R"("\12")", R"("\8")", R"("a"b")", R"("a" "b")", R"("\XFF")", R"("\u12")",
          R"("trailing\")"}) {
        EXPECT_EQ(parseError("a = " + std::string(bad)), "line 1: invalid syntax") << bad;
    }
}

TEST(Parse, LineEndings) {
    EXPECT_EQ(Parse("a = 1\r\nb = \"x\"\r\n"), Parse("a = 1\nb = \"x\"\n"));
    // A carriage return alone ends no line.
    EXPECT_EQ(parseError("a = 1\rb = 2\r"), "line 1: unsupported value");
    // A last line without its line feed still counts.
    EXPECT_EQ(valueOf("x = 2\na = 3"), "3");
}

TEST(Parse, TheByteOrderMarkIsNotSkipped) {
    EXPECT_EQ(parseError("\xEF\xBB\xBF# comment\n"), "line 1: expected key = value");
    EXPECT_EQ(valueOf("\xEF\xBB\xBF"
                      "a = 1\n",
                      "\xEF\xBB\xBF"
                      "a"),
              "1");
}

TEST(Parse, UnicodeWhiteSpaceIsTrimmedAroundKeysAndValues) {
    EXPECT_EQ(valueOf("\xE3\x80\x80"
                      "a\xC2\xA0=\xE2\x80\x83"
                      "42\xC2\x85"),
              "42");
}

TEST(Parse, LinesUpToTheLimitAreAccepted) {
    const std::string prefix = "a = \"";
    const std::string longest =
        prefix + std::string(kMaxLineLength - prefix.size() - 1, 'x') + "\"";
    ASSERT_EQ(longest.size(), kMaxLineLength);
    EXPECT_TRUE(Parse(longest));
    EXPECT_TRUE(Parse(longest + "\n"));
    // The carriage return before the line feed counts.
    EXPECT_FALSE(Parse(longest + "\r\n"));

    const std::string tooLong = prefix + std::string(kMaxLineLength - prefix.size(), 'x') + "\"";
    const Result<Table> table = Parse("ok = 1\n" + tooLong + "\n");
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().message.find("line 2"), std::string::npos);
    EXPECT_NE(table.error().message.find("too long"), std::string::npos);
}

TEST(ParseInteger, FollowsTheBareIntegerRule) {
    EXPECT_EQ(ParseInteger("+5"), 5);
    EXPECT_EQ(ParseInteger("-007"), -7);
    EXPECT_EQ(ParseInteger("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ParseInteger("00000000000000000000009223372036854775807"), INT64_MAX);
    EXPECT_EQ(ParseInteger("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseInteger("99999999999999999999999"), std::nullopt);
    EXPECT_EQ(ParseInteger(""), std::nullopt);
    EXPECT_EQ(ParseInteger("-"), std::nullopt);
    EXPECT_EQ(ParseInteger(" 1"), std::nullopt);
}

}  // namespace
}  // namespace quillet::minitoml
