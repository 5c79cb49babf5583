/*
 * Flushes a folder's entries on POSIX: the folder is opened as a directory, fsync(2) is called on
 * it, and the descriptor is closed.
 */
#include <cerrno>
#include <string>

#include <fcntl.h>

#include "atomicfile/replace.h"
#include "atomicfile/syscalls.h"

namespace quillet::atomicfile {

Status syncDir(std::string_view directory) {
    const std::string path(directory);
    const Syscalls& sys = syscalls();
    const int fd = sys.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(osError("open", path, errno));
    Status result;
    // A failed flush becomes the result, but the descriptor is still closed before returning.
    if (sys.fsync(fd) != 0) result = std::unexpected(osError("fsync", path, errno));
    sys.close(fd);  // nothing was written through this descriptor
    return result;
}

}  // namespace quillet::atomicfile
