// Makes each step of an atomic write fail in turn through the swappable system-call
// table, and checks what the caller gets and what is left on disk.
#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "atomicfile/atomic_file.h"
#include "atomicfile/syscalls.h"
#include "support/temp_dir.h"
#ifdef _WIN32
#include "support/system_words.h"
#endif

namespace quillet::atomicfile {
namespace {

using test::countEntriesWithPrefix;
using test::readAll;
using test::TempDir;
using test::writeAll;

constexpr std::string_view kTemporaryPrefix = ".quillet-save-";

// Descriptors opened through the table and not yet closed; must be 0 after every Write.
int openDescriptors = 0;
int writeCalls = 0;

int countingOpen(const char* path, int flags, mode_t mode) {
    const int fd = systemCalls().open(path, flags, mode);
    if (fd >= 0) ++openDescriptors;
    return fd;
}

int countingOpenUnnamed(const char* folder, mode_t mode) {
    const int fd = systemCalls().openUnnamed(folder, mode);
    if (fd >= 0) ++openDescriptors;
    return fd;
}

int countingClose(int fd) {
    --openDescriptors;
    return systemCalls().close(fd);
}

// The writer's two ways: a temporary file without a name until its bytes are on the disk
// (Linux), and one named from the start (elsewhere, and where a file system can't).
enum class Way { Unnamed, Named };
constexpr Way kWays[] = {Way::Unnamed, Way::Named};

Syscalls countingCalls(Way way = Way::Unnamed) {
    openDescriptors = 0;
    writeCalls = 0;
    Syscalls table = systemCalls();
    table.open = countingOpen;
    table.openUnnamed = countingOpenUnnamed;
    if (way == Way::Named) {
        table.openUnnamed = [](const char*, mode_t) {
            errno = EOPNOTSUPP;
            return -1;
        };
    }
    table.close = countingClose;
    return table;
}

int failWith(int error) {
    errno = error;
    return -1;
}

struct Fault {
    std::string_view step;
    std::function<void(Syscalls&)> inject;
    std::string_view operation;  // how the error message starts
    std::string_view reason;     // how it ends
    bool destinationReplaced;    // the rename happened before the failure
    // The step works on the file being written: its error names the destination, which
    // the user knows, rather than its folder or the temporary file.
    bool namesTheFile = false;
};

const Fault kFaults[] = {
    {"mkdir", [](Syscalls& t) { t.mkdir = [](const char*, mode_t) { return failWith(EACCES); }; },
     "mkdir", "Permission denied", false},
    {"open",
     [](Syscalls& t) {
         t.open = [](const char* path, int flags, mode_t mode) {
             return (flags & O_CREAT) ? failWith(EACCES) : countingOpen(path, flags, mode);
         };
         t.openUnnamed = [](const char*, mode_t) { return failWith(EACCES); };
     },
     "cannot write the folder of", "Permission denied", false},
    {"fchmod", [](Syscalls& t) { t.fchmod = [](int, mode_t) { return failWith(EPERM); }; }, "chmod",
     "Operation not permitted", false, true},
    {"short write",
     [](Syscalls& t) {
         // Half the data goes out, then the device takes nothing more.
         t.write = [](int fd, const void* data, size_t size) -> ssize_t {
             if (writeCalls++ == 0) return systemCalls().write(fd, data, size / 2);
             return 0;
         };
     },
     "write", "short write", false, true},
    {"write error",
     [](Syscalls& t) {
         t.write = [](int fd, const void* data, size_t size) -> ssize_t {
             if (writeCalls++ == 0) return systemCalls().write(fd, data, size / 2);
             return failWith(ENOSPC);
         };
     },
     "write", "No space left on device", false, true},
    {"fsync", [](Syscalls& t) { t.fsync = [](int) { return failWith(EIO); }; }, "fsync",
     "Input/output error", false, true},
    {"close",
     [](Syscalls& t) {
         t.close = [](int fd) {
             countingClose(fd);
             return failWith(EIO);
         };
     },
     "close", "Input/output error", false, true},
    {"rename",
     [](Syscalls& t) { t.rename = [](const char*, const char*) { return failWith(EXDEV); }; },
     "rename", "Invalid cross-device link", false},
#ifndef _WIN32
    // Windows has no flush of a folder: the rename itself is written through.
    {"directory open",
     [](Syscalls& t) {
         t.open = [](const char* path, int flags, mode_t mode) {
             return (flags & O_DIRECTORY) ? failWith(EACCES) : countingOpen(path, flags, mode);
         };
     },
     "open", "Permission denied", true},
    {"directory fsync",
     [](Syscalls& t) {
         // The file's own fsync works; the folder's fails.
         t.fsync = [](int fd) {
             struct stat info {};
             ::fstat(fd, &info);
             return S_ISDIR(info.st_mode) ? failWith(EIO) : systemCalls().fsync(fd);
         };
     },
     "fsync", "Input/output error", true},
#endif
};

void checkFault(Way way, const Fault& fault) {
    SCOPED_TRACE(fault.step);
    SCOPED_TRACE(way == Way::Unnamed ? "unnamed temporary file" : "named temporary file");
    TempDir dir;
    // mkdir is only reached when the folder is missing.
    const bool needsFolder = fault.step == "mkdir";
    const std::string folder = needsFolder ? dir.file("missing") : dir.path();
    const std::string path = folder + "/doc.txt";
    if (!needsFolder) writeAll(path, "old content");

    Syscalls table = countingCalls(way);
    fault.inject(table);
    Status result;
    {
        const ScopedSyscalls swapped(table);
        result = Write(path, "new content that is long enough to split", 0644);
    }

    ASSERT_FALSE(result);
    const std::string& message = result.error().message;
    EXPECT_TRUE(message.starts_with(std::string(fault.operation) + " " +
                                    (fault.namesTheFile ? path + ":" : folder)))
        << message;
    EXPECT_TRUE(message.ends_with(": " + std::string(fault.reason))) << message;
    EXPECT_EQ(openDescriptors, 0) << "a descriptor was left open";
    if (!needsFolder) {
        EXPECT_EQ(countEntriesWithPrefix(folder, kTemporaryPrefix), 0);
    }

    if (needsFolder) {
        EXPECT_FALSE(std::filesystem::exists(path));
    } else if (fault.destinationReplaced) {
        EXPECT_EQ(readAll(path), "new content that is long enough to split");
    } else {
        EXPECT_EQ(readAll(path), "old content");
    }
}

TEST(AtomicWriteFaults, EveryStepReportsItsErrorAndLeavesNoTemporaryFile) {
    for (const Way way : kWays) {
        for (const Fault& fault : kFaults) {
            checkFault(way, fault);
        }
    }
}

TEST(AtomicWriteFaults, InterruptedWritesAreRetried) {
    TempDir dir;
    Syscalls table = countingCalls();
    table.write = [](int fd, const void* data, size_t size) -> ssize_t {
        if (writeCalls++ % 2 == 0) return failWith(EINTR);
        return systemCalls().write(fd, data, std::min<size_t>(size, 3));
    };
    const ScopedSyscalls swapped(table);
    ASSERT_TRUE(Write(dir.file("f"), "written three bytes at a time", 0644));
    EXPECT_EQ(readAll(dir.file("f")), "written three bytes at a time");
}

#ifdef _WIN32
const std::string kFileExists = test::systemWords(ERROR_FILE_EXISTS);
#else
const std::string kFileExists = "File exists";
#endif

// Whether this system and the temporary folder's file system make unnamed files.
bool unnamedFilesWork() {
    TempDir dir;
    const int fd = systemCalls().openUnnamed(dir.path().c_str(), 0600);
    if (fd < 0) return false;
    systemCalls().close(fd);
    return true;
}

// Hands out the same "random" number a given number of times, then another.
int collisions = 0;
uint32_t collidingRandom() {
    return collisions-- > 0 ? 4242 : 777;
}

TEST(AtomicWriteFaults, AnExistingFileWithADrawnNameIsNeverTouched) {
    for (const Way way : kWays) {
        SCOPED_TRACE(way == Way::Unnamed ? "unnamed temporary file" : "named temporary file");
        TempDir dir;
        const std::string occupied = dir.file(".quillet-save-4242");
        writeAll(occupied, "someone else's file");
        Syscalls table = countingCalls(way);
        table.random = collidingRandom;

        {
            collisions = 3;
            const ScopedSyscalls swapped(table);
            ASSERT_TRUE(Write(dir.file("doc"), "mine", 0644));
        }
        EXPECT_EQ(readAll(dir.file("doc")), "mine");
        EXPECT_EQ(readAll(occupied), "someone else's file");

        {
            collisions = 10000;  // every attempt draws the occupied name
            const ScopedSyscalls swapped(table);
            const Status result = Write(dir.file("doc"), "other", 0644);
            ASSERT_FALSE(result);
            // The unnamed file is refused the name; the named one is refused creation.
            const char* refused = way == Way::Unnamed && unnamedFilesWork() ? "link " : "open ";
            EXPECT_EQ(result.error().message, refused + occupied + ": " + kFileExists);
        }
        EXPECT_EQ(readAll(dir.file("doc")), "mine");
        EXPECT_EQ(readAll(occupied), "someone else's file");
        EXPECT_EQ(countEntriesWithPrefix(dir.path(), kTemporaryPrefix), 1);
        EXPECT_EQ(openDescriptors, 0);
    }
}

}  // namespace
}  // namespace quillet::atomicfile
