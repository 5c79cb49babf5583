#include <cerrno>
#include <string>

#include <fcntl.h>

#include "atomicfile/replace.h"
#include "atomicfile/syscalls.h"

namespace quillet::atomicfile {

Status replace(std::string_view temporaryPath, std::string_view destination) {
    const std::string from(temporaryPath);
    const std::string to(destination);
    // rename(2) swaps the directory entry atomically, whatever stood under the name.
    if (syscalls().rename(from.c_str(), to.c_str()) != 0) {
        return std::unexpected(osError("rename", from, to, errno));
    }
    return {};
}

Status syncDir(std::string_view directory) {
    const std::string path(directory);
    const Syscalls& sys = syscalls();
    const int fd = sys.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(osError("open", path, errno));
    Status result;
    if (sys.fsync(fd) != 0) result = std::unexpected(osError("fsync", path, errno));
    sys.close(fd);  // nothing was written through this descriptor
    return result;
}

}  // namespace quillet::atomicfile
