/*
 * Keeps one process-wide table, filled from systemCalls() on first use; ScopedSyscalls overwrites
 * it and later restores its saved copy.
 */
#include "atomicfile/syscalls.h"

namespace quillet::atomicfile {

namespace {

Syscalls& current() {
    static Syscalls table = systemCalls();
    return table;
}

}  // namespace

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
