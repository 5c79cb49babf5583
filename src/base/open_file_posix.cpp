#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

#include "base/open_file.h"

namespace quillet {

int openForReading(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, forever if
    // none comes. It has no effect on the reads of a regular file.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

std::optional<FileKind> examine(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return FileKind{S_ISREG(info.st_mode), static_cast<uint64_t>(std::max<off_t>(info.st_size, 0))};
}

}  // namespace quillet
