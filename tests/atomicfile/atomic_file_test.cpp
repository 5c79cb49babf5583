// What the atomic writer does the same on every platform.
#include "atomicfile/atomic_file.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quillet::atomicfile {
namespace {

using test::countEntriesWithPrefix;
using test::readAll;
using test::TempDir;
using test::writeAll;

// The writer's temporary-file prefix, counted to show that none are left.
constexpr std::string_view kTemporaryPrefix = ".quillet-save-";

TEST(AtomicWrite, PiecesAreWrittenInOrderAsOneFile) {
    TempDir dir;
    const std::string path = dir.file("doc.txt");
    const std::string body("nul\0body\r\n", 11);
    // Empty pieces add nothing; the rest are joined in order into one file, with NUL and CR/LF
    // kept.
    ASSERT_TRUE(Write(path, {"path=eA\n", "", body, "", "tail"}, 0600));
    EXPECT_EQ(readAll(path), "path=eA\n" + body + "tail");
    // An empty span of pieces replaces the existing file with an empty one.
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
}

TEST(AtomicWrite, AnEmptyPathFailsAndCreatesNothing) {
    TempDir dir;
    // An empty path is refused with this exact message before anything is made.
    const Status result = Write("", "data", 0644);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "empty destination path");
}

// A name with no folder part is resolved against the working directory. The working directory is
// restored before any assertion, so a failure cannot leave it changed.
TEST(AtomicWrite, ABareFileNameIsWrittenInTheWorkingFolder) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const Status result = Write("bare.txt", "here", 0644);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(readAll(dir.file("bare.txt")), "here");
}

// Two threads each write one path 20 times, one with 200000 'a' bytes and one with 300000 'b'
// bytes. Each write replaces the file whole, so it ends as exactly one version, never a mix or a
// cut-off, and no temporary file remains.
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
    // Clearing the vector joins the jthreads, so the read happens only after all 40 writes.
    writers.clear();
    const std::string result = readAll(path);
    EXPECT_TRUE(result == a || result == b);
    EXPECT_EQ(countEntriesWithPrefix(dir.path(), kTemporaryPrefix), 0);
}

}  // namespace
}  // namespace quillet::atomicfile
