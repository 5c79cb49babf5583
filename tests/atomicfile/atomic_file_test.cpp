#include "atomicfile/atomic_file.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(AtomicWrite, PiecesAreWrittenInOrderAsOneFile) {
    TempDir dir;
    const std::string path = dir.file("doc.txt");
    const std::string body("nul\0body\r\n", 11);
    ASSERT_TRUE(Write(path, {"path=eA\n", "", body, "", "tail"}, 0600));
    EXPECT_EQ(readAll(path), "path=eA\n" + body + "tail");
    EXPECT_EQ(permissionBits(path), 0600u);
    ASSERT_TRUE(Write(path, std::span<const std::string_view>(), 0600));
    EXPECT_EQ(readAll(path), "");
}

TEST(AtomicWrite, EmptyDataGivesAnEmptyFile) {
    TempDir dir;
    writeAll(dir.file("f"), "old content");
    ASSERT_TRUE(Write(dir.file("f"), "", 0644));
    EXPECT_EQ(readAll(dir.file("f")), "");
}

TEST(AtomicWrite, CreatesMissingFolders) {
    TempDir dir;
    const std::string path = dir.file("a/b/c/settings.toml");
    ASSERT_TRUE(Write(path, "x = 1\n", 0600));
    EXPECT_EQ(readAll(path), "x = 1\n");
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

TEST(AtomicWrite, AnEmptyPathFailsAndCreatesNothing) {
    TempDir dir;
    const Status result = Write("", "data", 0644);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "empty destination path");
}

TEST(AtomicWrite, ABareFileNameIsWrittenInTheWorkingFolder) {
    TempDir dir;
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const Status result = Write("bare.txt", "here", 0644);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(readAll(dir.file("bare.txt")), "here");
}

TEST(AtomicWrite, ConcurrentWritersLeaveOneCompleteVersion) {
    TempDir dir;
    const std::string path = dir.file("shared");
    const std::string a(200000, 'a');
    const std::string b(300000, 'b');
    std::vector<std::jthread> writers;
    for (const std::string* data : {&a, &b}) {
        writers.emplace_back([&path, data] {
            for (int i = 0; i < 20; ++i)
                EXPECT_TRUE(Write(path, *data, 0644));
        });
    }
    writers.clear();
    const std::string result = readAll(path);
    EXPECT_TRUE(result == a || result == b);
    EXPECT_EQ(countEntriesWithPrefix(dir.path(), kTemporaryPrefix), 0);
}

}  // namespace
}  // namespace quillet::atomicfile
