#include "base/file_read.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quillet {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

TEST(ReadFile, ReturnsEveryByteUnchanged) {
    TempDir dir;
    std::string content("a\r\nb\rc\0d\xFF\n", 11);
    content += std::string(3 << 20, 'x');  // bigger than one read chunk
    writeAll(dir.file("f"), content);
    const Result<std::string> read = readFile(dir.file("f"), content.size());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, content);

    writeAll(dir.file("empty"), "");
    EXPECT_EQ(readFile(dir.file("empty"), 10).value(), "");
}

TEST(ReadFile, RefusesAFileOverTheLimit) {
    TempDir dir;
    writeAll(dir.file("f"), "12345");
    EXPECT_EQ(readFile(dir.file("f"), 5).value(), "12345");
    const Result<std::string> over = readFile(dir.file("f"), 4);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, dir.file("f") + " is larger than the limit of 4 bytes");
}

TEST(ReadFile, ReportsTheSystemsError) {
    TempDir dir;
    const Result<std::string> missing = readFile(dir.file("missing"), 100);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().osCode, ENOENT);
    EXPECT_EQ(missing.error().message,
              "open " + dir.file("missing") + ": No such file or directory");

    const Result<std::string> folder = readFile(dir.path(), 100);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message, "read " + dir.path() + ": Is a directory");
}

}  // namespace
}  // namespace quillet
