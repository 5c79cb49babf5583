#pragma once

#include <memory>
#include <string>

// A file held locked for as long as the object lives, to tell other running copies of the
// program that what it guards is taken. The system drops the lock when the process ends,
// however it ends, so a crashed holder's lock is free for the next one.
namespace quillet {

class LockFile {
  public:
    // The lock on `path` (created if missing), or null when another process holds it or the
    // file can't be made.
    static std::unique_ptr<LockFile> acquire(const std::string& path);

    // Removes the file, then lets go of the lock.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    const std::string& path() const;

    // Whether the path still names the locked file; a folder removed and made again
    // would leave the lock on a file nobody else can see.
    bool inPlace() const;

  private:
    struct Handle;
    explicit LockFile(std::unique_ptr<Handle> handle);

    std::unique_ptr<Handle> handle_;
};

}  // namespace quillet
