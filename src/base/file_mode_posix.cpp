/*
 * Reads a file's permission bits with stat, masking with 0777 so special bits are dropped.
 */
#include <string>

#include <sys/stat.h>

#include "base/file_mode.h"

namespace quillet {

mode_t permissionBitsOr(std::string_view path, mode_t fallback) {
    struct stat info {};
    return ::stat(std::string(path).c_str(), &info) == 0 ? (info.st_mode & 0777) : fallback;
}

}  // namespace quillet
