/*
 * Fills the atomic writer's system-call table with the real POSIX calls, wrapping those whose
 * shape differs: open with its mode always passed, renameat2 with RENAME_NOREPLACE, O_TMPFILE for
 * files with no name, and linkat through /proc to name them.
 */
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "atomicfile/syscalls.h"

namespace quillet::atomicfile {

namespace {

int openFile(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

int renameNoReplace(const char* from, const char* to) {
    // Where the file system can't rename without replacing, this fails with EINVAL, and
    // RenameNoReplace falls back to link and unlink.
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int openUnnamed(const char* folder, mode_t mode) {
    return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

// Through /proc: linkat(2) with AT_EMPTY_PATH needs a privilege a user doesn't have.
int nameUnnamed(int fd, const char* path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // AT_SYMLINK_FOLLOW links the open file the /proc entry points to, not the symbolic link
    // itself.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

uint32_t random32() {
    return ::arc4random();
}

}  // namespace

const int kTemporaryFileFlags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;

Syscalls systemCalls() {
    return Syscalls{
        .stat = ::stat,
        .mkdir = ::mkdir,
        .open = openFile,
        .fchmod = ::fchmod,
        .write = ::write,
        .fsync = ::fsync,
        .close = ::close,
        .rename = ::rename,
        .renameNoReplace = renameNoReplace,
        .link = ::link,
        .openUnnamed = openUnnamed,
        .nameUnnamed = nameUnnamed,
        .unlink = ::unlink,
        .random = random32,
    };
}

}  // namespace quillet::atomicfile
