/*
 * Checks the folder with stat, which follows links, then sets mode 0700 only when the permission
 * bits differ, so 0750 and a sticky 1700 both become 0700.
 */
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "base/private_folder.h"

namespace quillet {

Status makeFolderPrivate(const std::string& path) {
    constexpr mode_t kOwnerOnly = 0700;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::unexpected(osError("stat", path, errno));
    if (!S_ISDIR(info.st_mode)) return fail(path + " is not a folder");
    if (info.st_uid != ::geteuid()) return fail(path + " belongs to another user");
    if ((info.st_mode & 07777) != kOwnerOnly && ::chmod(path.c_str(), kOwnerOnly) != 0)
        return std::unexpected(osError("chmod", path, errno));
    return {};
}

}  // namespace quillet
