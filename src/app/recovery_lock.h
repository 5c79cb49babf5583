#pragma once

#include <memory>
#include <string>

// The mark that a running editor owns a recovery file: "<id>.lock" beside "<id>.recovery",
// held with flock(2) for as long as the object lives. The kernel drops the lock when the
// process ends, however it ends, so the files of an editor that quit or crashed are free
// for the next one to offer, while those of an editor still running are left alone.
namespace quillet::app {

class RecoveryLock {
  public:
    // The lock on `path` (created if missing), or null when another running editor holds
    // it or the file can't be made.
    static std::unique_ptr<RecoveryLock> acquire(const std::string& path);

    // Removes the lock file, then lets go of the lock.
    ~RecoveryLock();
    RecoveryLock(const RecoveryLock&) = delete;
    RecoveryLock& operator=(const RecoveryLock&) = delete;

    // Whether the path still names the locked file; a folder removed and made again
    // would leave the lock on a file nobody else can see.
    bool inPlace() const;

  private:
    RecoveryLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    int fd_;
    std::string path_;
};

}  // namespace quillet::app
