#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/lock_file.h"

namespace quillet {

namespace {

constexpr mode_t kLockFileMode = 0600;
// Another holder may remove the file between our open and our flock; a few retries cover
// any such interleaving.
constexpr int kAttempts = 5;

bool sameFile(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

// flock(2) rather than fcntl locks: those are dropped when any descriptor of the file in
// the process closes, and belong to the process rather than to the open file.
struct LockFile::Handle {
    int fd;
    std::string path;
};

LockFile::LockFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

std::unique_ptr<LockFile> LockFile::acquire(const std::string& path) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                              kLockFileMode);
        if (fd < 0) return nullptr;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // EWOULDBLOCK: a running holder has it
            return nullptr;
        }
        // The holder that released it may have removed the name after our open: a lock on
        // a file no longer under that name proves nothing.
        if (sameFile(fd, path))
            return std::unique_ptr<LockFile>(new LockFile(std::make_unique<Handle>(fd, path)));
        ::close(fd);
    }
    return nullptr;
}

LockFile::~LockFile() {
    // Removed while still held, so nobody can take a lock on the name meanwhile and lose it.
    if (sameFile(handle_->fd, handle_->path)) ::unlink(handle_->path.c_str());
    ::close(handle_->fd);
}

const std::string& LockFile::path() const {
    return handle_->path;
}

bool LockFile::inPlace() const {
    return sameFile(handle_->fd, handle_->path);
}

}  // namespace quillet
