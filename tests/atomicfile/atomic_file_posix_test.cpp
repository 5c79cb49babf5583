// The atomic writer's POSIX side: permission bits exactly as asked, links, and rename's
// own words.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomicfile/atomic_file.h"
#include "support/temp_dir.h"

namespace quillet::atomicfile {
namespace {

using test::countEntriesWithPrefix;
using test::permissionBits;
using test::readAll;
using test::TempDir;
using test::writeAll;

constexpr std::string_view kTemporaryPrefix = ".quillet-save-";

class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

TEST(AtomicWrite, WritesExactBytesAndPermissionBits) {
    TempDir dir;
    const std::string path = dir.file("doc.txt");
    const std::string data("line\r\nnul\0here\xFF\xFE\rend", 21);
    ASSERT_TRUE(Write(path, data, 0640));
    EXPECT_EQ(readAll(path), data);
    EXPECT_EQ(permissionBits(path), 0640u);
    EXPECT_EQ(countEntriesWithPrefix(dir.path(), kTemporaryPrefix), 0);
}

TEST(AtomicWrite, PiecesAndNewFoldersGetTheirBits) {
    TempDir dir;
    const std::string path = dir.file("a/b/c/settings.toml");
    ASSERT_TRUE(Write(path, {"x = ", "1\n"}, 0600));
    EXPECT_EQ(permissionBits(path), 0600u);
    EXPECT_EQ(permissionBits(dir.file("a/b")), 0755u & ~test::currentUmask());
}

TEST(AtomicWrite, ReplacesTheOldFileWithoutKeepingItsMode) {
    TempDir dir;
    const std::string path = dir.file("f");
    writeAll(path, "old");
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(Write(path, "new", 0600));
    EXPECT_EQ(readAll(path), "new");
    EXPECT_EQ(permissionBits(path), 0600u);
}

TEST(AtomicWrite, TheFileCreationMaskDoesNotNarrowTheBits) {
    TempDir dir;
    const ScopedUmask mask(077);
    ASSERT_TRUE(Write(dir.file("f"), "data", 0644));
    EXPECT_EQ(permissionBits(dir.file("f")), 0644u);
}

TEST(AtomicWrite, ReplacesASymbolicLinkItselfAndLeavesItsTargetAlone) {
    TempDir dir;
    writeAll(dir.file("target"), "target content");
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    ASSERT_TRUE(Write(dir.file("link"), "new", 0644));

    struct stat info {};
    ASSERT_EQ(::lstat(dir.file("link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(readAll(dir.file("link")), "new");
    EXPECT_EQ(readAll(dir.file("target")), "target content");
}

TEST(AtomicWrite, ADirectoryDestinationFailsAtTheRenameAndLeavesNothing) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    const Status result = Write(dir.file("sub"), "data", 0644);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().message.starts_with("rename " + dir.path() + "/.quillet-save-"));
    EXPECT_TRUE(result.error().message.ends_with(" " + dir.file("sub") + ": Is a directory"))
        << result.error().message;
    EXPECT_EQ(countEntriesWithPrefix(dir.path(), kTemporaryPrefix), 0);
}

}  // namespace
}  // namespace quillet::atomicfile
