/*
 * Answers questions about a path with stat, which follows links, or lstat, which looks at the name
 * itself; each call examines the file anew.
 */
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "base/file_status.h"

namespace quillet {

std::optional<FileStamp> fileStampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // The modification time becomes one nanosecond count: seconds times 1'000'000'000 plus the
    // nanoseconds.
    return FileStamp{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                     static_cast<int64_t>(info.st_size),
                     int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::optional<FileProtection> fileProtectionOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Read-only when the owner's write bit is clear; the owner is compared with the effective user
    // id.
    return FileProtection{(info.st_mode & S_IWUSR) == 0, info.st_uid != ::geteuid(),
                          static_cast<uint64_t>(info.st_nlink)};
}

bool nameIsTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool isMissing(const std::string& path) {
    struct stat info {};
    // Only ENOENT counts as missing; EACCES or ENOTDIR count as present.
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

bool isRegularFileName(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace quillet
