#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "config/rename_no_replace.h"

namespace quillet::config {

bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system can't rename without replacing: a second name, then the first
    // removed, never replaces anything either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace quillet::config
