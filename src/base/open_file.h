#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillet {

// Opens `path` for reading as a C runtime file descriptor: never waiting for a FIFO's
// writer, never handed on to child processes. -1 with errno set on failure.
int openForReading(const std::string& path);

// What an open descriptor names: a regular file of `size` bytes, or something else (a
// folder, a FIFO, a device).
struct FileKind {
    bool regular;
    uint64_t size;
};

// Nothing, with errno set, when the system can't tell.
std::optional<FileKind> examine(int fd);

}  // namespace quillet
