// The atomic writer's POSIX side: permission bits exactly as asked, links, and rename's
// own words.
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "atomicfile/atomic_file.h"
#include "atomicfile/syscalls.h"
#include "support/temp_dir.h"

namespace quillet::atomicfile {
namespace {

using test::countEntriesWithPrefix;
using test::permissionBits;
using test::readAll;
using test::TempDir;
using test::writeAll;

// The prefix of the writer's temporary files; counting entries that start with it shows whether
// any were left behind.
constexpr std::string_view kTemporaryPrefix = ".quillet-save-";

// Sets the process's file creation mask for one scope. umask returns the earlier mask, which the
// constructor keeps and the destructor restores.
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
    // These 21 bytes hold CR/LF, an embedded NUL and bytes above 0x7F, so the write must be
    // byte-exact with no text translation. The explicit length keeps the NUL from ending the
    // string.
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
    // Only the file gets the requested 0600. Folders created on the way get 0755 narrowed by the
    // process's umask.
    EXPECT_EQ(permissionBits(dir.file("a/b")), 0755u & ~test::currentUmask());
}

// The old file had mode 0644 and the new one has exactly 0600, so the bits come from the call, not
// from the file being replaced.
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
    // With umask 077, a plain create would turn 0644 into 0600; the result stays 0644, so the mask
    // has no effect on the requested bits.
    const ScopedUmask mask(077);
    ASSERT_TRUE(Write(dir.file("f"), "data", 0644));
    EXPECT_EQ(permissionBits(dir.file("f")), 0644u);
}

// Writing to a link's path replaces the link itself with a regular file, as lstat shows, while the
// file it pointed to keeps its content.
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
    // Only the final rename fails. The message has the form "rename <temporary> <destination>:
    // <system text>", and afterwards no temporary file is left.
    EXPECT_TRUE(result.error().message.starts_with("rename " + dir.path() + "/.quillet-save-"));
    EXPECT_TRUE(result.error().message.ends_with(" " + dir.file("sub") + ": Is a directory"))
        << result.error().message;
    EXPECT_EQ(countEntriesWithPrefix(dir.path(), kTemporaryPrefix), 0);
}

}  // namespace
}  // namespace quillet::atomicfile

namespace quillet::atomicfile {
namespace {

// What reaches the disk in which order: each call the writer makes on a path, as
// "mkdir a", "fsync a" (a folder flushed, or a file's data), "rename a b", "unlink a".
std::vector<std::string> journal;
// Maps each descriptor opened through the table to its path, so an fsync can be journaled by name.
// A reused descriptor overwrites its entry.
std::map<int, std::string> openPaths;

// Returns a copy of the real call table whose entries record into journal and then forward to
// systemCalls(). open and openUnnamed only note paths, and writes are not recorded. Both globals
// are cleared so each recording starts empty.
Syscalls journalingCalls() {
    journal.clear();
    openPaths.clear();
    Syscalls table = systemCalls();
    table.mkdir = [](const char* path, mode_t mode) {
        journal.push_back("mkdir " + std::string(path));
        return systemCalls().mkdir(path, mode);
    };
    table.open = [](const char* path, int flags, mode_t mode) {
        const int fd = systemCalls().open(path, flags, mode);
        if (fd >= 0) openPaths[fd] = path;
        return fd;
    };
    table.openUnnamed = [](const char* folder, mode_t mode) {
        const int fd = systemCalls().openUnnamed(folder, mode);
        if (fd >= 0) openPaths[fd] = std::string(folder) + "/(unnamed)";
        return fd;
    };
    table.nameUnnamed = [](int fd, const char* path) {
        journal.push_back("name " + std::string(path));
        return systemCalls().nameUnnamed(fd, path);
    };
    table.fsync = [](int fd) {
        journal.push_back("fsync " + openPaths[fd]);
        return systemCalls().fsync(fd);
    };
    table.rename = [](const char* from, const char* to) {
        journal.push_back("rename " + std::string(from) + " " + to);
        return systemCalls().rename(from, to);
    };
    table.unlink = [](const char* path) {
        journal.push_back("unlink " + std::string(path));
        return systemCalls().unlink(path);
    };
    return table;
}

// Each new folder reaches its parent's entries on the disk before anything goes into it,
// top-down, and the file is renamed in only after its folder exists durably.
TEST(Durability, NewFoldersAreFlushedIntoTheirParentsTopDown) {
    TempDir dir;
    const ScopedSyscalls recording(journalingCalls());
    ASSERT_TRUE(Write(dir.file("x/y/doc.txt"), "text", 0644));
    // Eight calls: two pairs of mkdir and a flush of the parent, then the data flush, the naming,
    // the rename over the destination, and the flush of x/y.
    ASSERT_EQ(journal.size(), 8u);
    const std::vector<std::string> folders(journal.begin(), journal.begin() + 4);
    EXPECT_EQ(folders,
              (std::vector<std::string>{"mkdir " + dir.file("x"), "fsync " + dir.path(),
                                        "mkdir " + dir.file("x/y"), "fsync " + dir.file("x")}));
    // Then the temporary file's data, its name, the rename, and the folder that holds the
    // name.
    EXPECT_EQ(journal[4], "fsync " + dir.file("x/y") + "/(unnamed)");
    EXPECT_TRUE(journal[5].starts_with("name " + dir.file("x/y/.quillet-save-")));
    EXPECT_TRUE(journal[6].starts_with("rename " + dir.file("x/y/.quillet-save-")));
    EXPECT_EQ(journal.back(), "fsync " + dir.file("x/y"));

    journal.clear();
    // MakeFolders keeps the same top-down order of mkdir and parent flush.
    ASSERT_TRUE(MakeFolders(dir.file("r/s"), 0700));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"mkdir " + dir.file("r"), "fsync " + dir.path(),
                                        "mkdir " + dir.file("r/s"), "fsync " + dir.file("r")}));
    // Mode 0700 has no group or other bits, and the umask can only remove bits, so these stay
    // clear.
    EXPECT_EQ(permissionBits(dir.file("r/s")) & 0077, 0u);
}

TEST(Durability, ARemovalIsFlushedAndAMissingFileIsNoError) {
    TempDir dir;
    writeAll(dir.file("id.recovery"), "snapshot");
    const ScopedSyscalls recording(journalingCalls());
    ASSERT_TRUE(RemoveDurably(dir.file("id.recovery")));
    EXPECT_EQ(journal, (std::vector<std::string>{"unlink " + dir.file("id.recovery"),
                                                 "fsync " + dir.path()}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("id.recovery")));
    journal.clear();
    // Removing a file that is already gone still succeeds; the unlink is tried, but no folder
    // flush follows since nothing changed.
    EXPECT_TRUE(RemoveDurably(dir.file("id.recovery")));
    EXPECT_EQ(journal, std::vector<std::string>{"unlink " + dir.file("id.recovery")});
}

}  // namespace
}  // namespace quillet::atomicfile

namespace quillet::atomicfile {
namespace {

// A save killed while it writes leaves nothing beside the destination: its temporary file
// has no name until its bytes are on the disk.
TEST(AtomicWrite, ASaveKilledWhileItWritesLeavesNothingBehind) {
    TempDir dir;
    {
        // Probes whether the temporary folder's file system supports unnamed files, because the
        // promise under test rests on them; without support the test is skipped.
        const int probe = systemCalls().openUnnamed(dir.path().c_str(), 0600);
        if (probe < 0) GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
        ::close(probe);
    }
    writeAll(dir.file("doc.txt"), "old content");
    // The save runs in a forked child so the test process survives. The replacement write writes
    // half the bytes and then raises SIGKILL, which cuts the save off mid-write with no cleanup.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Syscalls table = systemCalls();
        table.write = [](int fd, const void* data, size_t size) -> ssize_t {
            systemCalls().write(fd, data, size / 2);
            ::raise(SIGKILL);
            return -1;
        };
        const ScopedSyscalls dying(table);
        (void)Write(dir.file("doc.txt"), "new content, half of it written", 0644);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFSIGNALED confirms the child died from the signal rather than reaching _exit, so the save
    // really was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status));
    // The old content is intact and no temporary name appears in the folder.
    EXPECT_EQ(readAll(dir.file("doc.txt")), "old content");
    EXPECT_EQ(countEntriesWithPrefix(dir.path(), kTemporaryPrefix), 0);
}

}  // namespace
}  // namespace quillet::atomicfile
