#include "atomicfile/syscalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace quillet::atomicfile {

namespace {

int openFile(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

uint32_t random32() {
    return ::arc4random();
}

Syscalls& current() {
    static Syscalls table = systemCalls();
    return table;
}

}  // namespace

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
        .unlink = ::unlink,
        .random = random32,
    };
}

const Syscalls& syscalls() {
    return current();
}

ScopedSyscalls::ScopedSyscalls(const Syscalls& table) : previous_(current()) {
    current() = table;
}

ScopedSyscalls::~ScopedSyscalls() {
    current() = previous_;
}

}  // namespace quillet::atomicfile
