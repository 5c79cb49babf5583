#pragma once

#include <cstdint>

#include <sys/stat.h>
#include <sys/types.h>

// The system calls the atomic writer makes, gathered in one table so that tests can make
// any single step fail. Production code never changes the table.
namespace quillet::atomicfile {

struct Syscalls {
    int (*stat)(const char* path, struct stat* info);
    int (*mkdir)(const char* path, mode_t mode);
    int (*open)(const char* path, int flags, mode_t mode);
    int (*fchmod)(int fd, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    // Renames unless `to` exists (EEXIST); EINVAL where the file system can't.
    int (*renameNoReplace)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    // A new file in `folder` with no name (O_TMPFILE), or -1 with EOPNOTSUPP, EISDIR or
    // EINVAL where the system or the file system has none.
    int (*openUnnamed)(const char* folder, mode_t mode);
    // Gives the unnamed file open on `fd` the name `path`, which must not exist.
    int (*nameUnnamed)(int fd, const char* path);
    int (*unlink)(const char* path);
    uint32_t (*random)();
};

// The real system calls.
Syscalls systemCalls();

// What the writer's temporary file is opened with: read and write, created, never an
// existing file, and not inherited by child processes.
extern const int kTemporaryFileFlags;

// The table in force; tests replace it through ScopedSyscalls.
const Syscalls& syscalls();

// Installs a table for the lifetime of the object, then puts the previous one back.
class ScopedSyscalls {
  public:
    explicit ScopedSyscalls(const Syscalls& table);
    ~ScopedSyscalls();
    ScopedSyscalls(const ScopedSyscalls&) = delete;
    ScopedSyscalls& operator=(const ScopedSyscalls&) = delete;

  private:
    Syscalls previous_;
};

}  // namespace quillet::atomicfile
