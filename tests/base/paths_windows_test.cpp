// Windows paths: a backslash separates as '/' does and is what cleaning writes, and a
// leading volume name (a drive, a share) is kept.
#include <gtest/gtest.h>

#include "base/paths.h"

namespace quillet {
namespace {

struct PathCase {
    std::string_view input;
    std::string_view expected;
};

TEST(WindowsPaths, CleaningKeepsTheVolumeAndWritesBackslashes) {
    const PathCase cases[] = {
        {R"(C:\a\..\b)", R"(C:\b)"},
        {"C:/a/./b/", R"(C:\a\b)"},
        {R"(C:\..)", R"(C:\)"},
        {R"(c:\x)", R"(c:\x)"},
        {"C:", "C:."},
        {R"(C:a\..\..)", "C:.."},
        {R"(\\server\share\a\..\..)", R"(\\server\share\)"},
        {"//server/share/x/", R"(\\server\share\x)"},
        {R"(\\server\share)", R"(\\server\share\)"},
        {R"(a\b/c)", R"(a\b\c)"},
        {R"(\\)", R"(\)"},
        {R"(\\server)", R"(\server)"},  // no share: not a volume
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(cleanPath(input), expected) << "input: " << input;
    }
}

TEST(WindowsPaths, PartsOfAPathWithAVolume) {
    EXPECT_EQ(baseName(R"(C:\a\b.txt)"), "b.txt");
    EXPECT_EQ(baseName(R"(C:\)"), R"(\)");
    EXPECT_EQ(baseName(R"(\\server\share\doc.txt)"), "doc.txt");
    EXPECT_EQ(dirName(R"(C:\a\b.txt)"), R"(C:\a)");
    EXPECT_EQ(dirName(R"(C:\b.txt)"), R"(C:\)");
    EXPECT_EQ(dirName("C:b.txt"), "C:.");
    EXPECT_EQ(dirName(R"(\\server\share\doc.txt)"), R"(\\server\share\)");
    EXPECT_EQ(joinPath({R"(C:\Users\u\AppData\Roaming)", "Quillet", "config.toml"}),
              R"(C:\Users\u\AppData\Roaming\Quillet\config.toml)");
    EXPECT_TRUE(samePath("C:/a/b.txt", R"(C:\a\\b.txt)"));
    EXPECT_FALSE(samePath(R"(C:\a)", R"(D:\a)"));
}

TEST(WindowsPaths, AbsoluteMeansADriveRootOrAShare) {
    EXPECT_TRUE(isAbsolutePath(R"(C:\x)"));
    EXPECT_TRUE(isAbsolutePath("C:/x"));
    EXPECT_TRUE(isAbsolutePath(R"(\\server\share\x)"));
    EXPECT_FALSE(isAbsolutePath("C:x"));    // relative to drive C's working folder
    EXPECT_FALSE(isAbsolutePath(R"(\x)"));  // relative to the working drive
    EXPECT_FALSE(isAbsolutePath("/x"));
    EXPECT_FALSE(isAbsolutePath("x"));
}

}  // namespace
}  // namespace quillet
