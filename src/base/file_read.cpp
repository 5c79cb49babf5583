#include "base/file_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

constexpr size_t kChunk = size_t{1} << 20;

}  // namespace

Result<std::string> readFile(std::string_view path, size_t limit) {
    const std::string name(path);
    const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(osError("open", name, errno));

    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return std::unexpected(osError("stat", name, errno));
    if (S_ISDIR(info.st_mode)) return std::unexpected(osError("read", name, EISDIR));

    // The size is a hint only: the file may grow or shrink while it is read.
    // One byte beyond the limit tells a file that is too large from one that fits.
    const size_t capacity = limit < SIZE_MAX ? limit + 1 : limit;
    std::string content;
    const auto hint = static_cast<size_t>(std::max<off_t>(info.st_size, 0));
    content.resize(std::min(hint, limit) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            if (filled > limit) break;
            content.resize(std::min(content.size() + std::max(content.size(), kChunk), capacity));
        }
        const ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(osError("read", name, errno));
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled > limit) {
        return fail(name + " is larger than the limit of " + std::to_string(limit) + " bytes");
    }
    content.resize(filled);
    return content;
}

}  // namespace quillet
