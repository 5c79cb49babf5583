#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "atomicfile/atomic_file.h"
#include "base/paths.h"
#include "config/rename_no_replace.h"

namespace quillet::config {

bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system can't rename without replacing: a second name, then the first
    // removed, never replaces anything either. The second name is flushed before the first
    // goes, or a power cut between the two could leave neither on the disk.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (const Status flushed = atomicfile::SyncFolder(dirName(to)); !flushed) {
        ::unlink(to.c_str());
        errno = flushed.error().osCode;
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

}  // namespace quillet::config
