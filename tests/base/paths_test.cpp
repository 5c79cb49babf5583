/*
 * Checks the lexical path helpers from base/paths.h: cleanPath, baseName, dirName, joinPath and
 * samePath. Expectations are written with '/' and passed through native() before comparing, so the
 * same tables serve every platform. Each table runs every row and reports the failing input, so
 * one bad case does not hide the others.
 */
#include "base/paths.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace quillet {
namespace {

struct PathCase {
    std::string_view input;
    std::string_view expected;  // with '/', the separator cleaning writes on POSIX
};

// `path` in the separator the platform writes: '/' on POSIX, a backslash on Windows,
// where '/' is read as a separator too.
std::string native(std::string_view path) {
    // Only '/' is swapped, so on POSIX, where kPathSeparator is '/', the expected text comes back
    // unchanged.
    std::string out(path);
    std::replace(out.begin(), out.end(), '/', kPathSeparator);
    return out;
}

// Worked trace for the long case: abc, def, then two ".." pop both; the third ".." cannot pop and
// is kept, giving ".."; ghi and jkl are pushed and popped again; the next ".." makes "../.."; then
// mno is appended. At the root, ".." is dropped, so "/../abc" becomes "/abc". Names made only of
// dots beyond two, such as "...", are ordinary elements.
TEST(CleanPath, FollowsTheLexicalRules) {
    const PathCase cases[] = {
        {"", "."},
        {".", "."},
        {"/", "/"},
        {"//", "/"},
        {"abc", "abc"},
        {"abc/def", "abc/def"},
        {"a/b/c", "a/b/c"},
        {"abc/", "abc"},
        {"/abc/", "/abc"},
        {"abc//def//ghi", "abc/def/ghi"},
        {"//abc", "/abc"},
        {"abc/./def", "abc/def"},
        {"/./abc/def", "/abc/def"},
        {"abc/.", "abc"},
        {"abc/def/ghi/../jkl", "abc/def/jkl"},
        {"abc/def/../ghi/../jkl", "abc/jkl"},
        {"abc/def/..", "abc"},
        {"abc/def/../..", "."},
        {"/abc/def/../..", "/"},
        {"abc/def/../../..", ".."},
        {"/abc/def/../../..", "/"},
        {"abc/def/../../../ghi/jkl/../../../mno", "../../mno"},
        {"/../abc", "/abc"},
        {"..", ".."},
        {"../..", "../.."},
        {"../../abc", "../../abc"},
        {"./../a", "../a"},
        {"abc/./../def", "def"},
        {"abc//./../def", "def"},
        {"abc/../../././../def", "../../def"},
        {"...", "..."},
        {"a/.../b", "a/.../b"},
        {".hidden/..x", ".hidden/..x"},
    };
    // Structured bindings over the table; streaming the input names the failing row in the gtest
    // output.
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(cleanPath(input), native(expected)) << "input: " << input;
    }
}

// The empty input cleans to ".", and cleaning "." again must still give ".".
TEST(CleanPath, IsIdempotent) {
    for (std::string_view path : {"a//b/../c/", "/../x/./y", "../../z/..", ""}) {
        const std::string once = cleanPath(path);
        EXPECT_EQ(cleanPath(once), once);
    }
}

// Trailing separators are removed before the last element is taken. A path made only of separators
// gives "/", and an empty path gives ".".
TEST(BaseName, TakesTheLastElement) {
    const PathCase cases[] = {
        {"", "."},        {".", "."},       {"/.", "."},        {"/", "/"},
        {"////", "/"},    {"x/", "x"},      {"abc", "abc"},     {"abc/def", "def"},
        {"a/b/.x", ".x"}, {"a/b/c.", "c."}, {"a/b/c.x", "c.x"}, {"/a/b//", "b"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(baseName(input), native(expected)) << "input: " << input;
    }
}

// The part before the last separator is cleaned, not the whole path: "a//b/../c" keeps "a//b/..",
// which cleans to "a". A name with no separator gives ".".
TEST(DirName, IsEverythingBeforeTheLastSeparatorCleaned) {
    const PathCase cases[] = {
        {"", "."},          {".", "."},        {"/.", "/"},       {"/", "/"},
        {"////", "/"},      {"/foo", "/"},     {"x/", "x"},       {"abc", "."},
        {"abc/def", "abc"}, {"a/b/.x", "a/b"}, {"a/b/c.", "a/b"}, {"a//b/../c", "a"},
        {"../x", ".."},     {"/a/b/", "/a/b"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(dirName(input), native(expected)) << "input: " << input;
    }
}

// Empty parts add no separator, and the joined text is then cleaned, so "a" + "../b" gives "b".
// With no parts, or with only empty ones, the result stays "", not the "." that cleanPath gives
// for an empty input.
TEST(JoinPath, PutsOneSeparatorBetweenNonEmptyPartsAndCleans) {
    EXPECT_EQ(joinPath({"a", "b", "c"}), native("a/b/c"));
    EXPECT_EQ(joinPath({"a", "", "c"}), native("a/c"));
    EXPECT_EQ(joinPath({"", "b"}), native("b"));
    EXPECT_EQ(joinPath({"/", "a"}), native("/a"));
    EXPECT_EQ(joinPath({"a/", "/b"}), native("a/b"));
    EXPECT_EQ(joinPath({"a", "../b"}), native("b"));
    EXPECT_EQ(joinPath({"/home/u/.config", "Quillet", "config.toml"}),
              native("/home/u/.config/Quillet/config.toml"));
    EXPECT_EQ(joinPath({"", ""}), native(""));
    EXPECT_EQ(joinPath({}), native(""));
}

// No case folding and no look at the file system: "B.txt" and "b.txt" differ, and so do a relative
// path and an absolute path that name the same elements.
TEST(SamePath, ComparesCleanedFormsByteForByte) {
    EXPECT_TRUE(samePath("/a/b.txt", "/a//b.txt"));
    EXPECT_TRUE(samePath("/a/./b.txt", "/a/x/../b.txt"));
    EXPECT_TRUE(samePath("dir/", "dir"));
    EXPECT_FALSE(samePath("/a/B.txt", "/a/b.txt"));
    EXPECT_FALSE(samePath("a/b", "/a/b"));
}

}  // namespace
}  // namespace quillet
