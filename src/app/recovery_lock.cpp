#include "app/recovery_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::app {

namespace {

constexpr mode_t kLockFileMode = 0600;
// Another editor may remove the file between our open and our flock; a few retries cover
// any such interleaving.
constexpr int kAttempts = 5;

bool sameFile(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<RecoveryLock> RecoveryLock::acquire(const std::string& path) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                              kLockFileMode);
        if (fd < 0) return nullptr;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // EWOULDBLOCK: a running editor holds it
            return nullptr;
        }
        // The holder that released it may have removed the name after our open: a lock on
        // a file no longer under that name proves nothing.
        if (sameFile(fd, path)) return std::unique_ptr<RecoveryLock>(new RecoveryLock(fd, path));
        ::close(fd);
    }
    return nullptr;
}

RecoveryLock::~RecoveryLock() {
    // Removed while still held, so nobody can take a lock on the name meanwhile and lose it.
    if (sameFile(fd_, path_)) ::unlink(path_.c_str());
    ::close(fd_);
}

bool RecoveryLock::inPlace() const {
    return sameFile(fd_, path_);
}

}  // namespace quillet::app
