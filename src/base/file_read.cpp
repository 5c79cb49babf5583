#include "base/file_read.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <unistd.h>

#include "base/open_file.h"

namespace quillet {

namespace {

// Large enough that system calls cost nothing next to the copy, small enough to stay in
// the cache on its way to the caller.
constexpr size_t kChunk = size_t{4} << 20;

Error tooLarge(const std::string& path, size_t limit) {
    return Error{path + " is larger than the limit of " + std::to_string(limit) + " bytes"};
}

// Reads what is left of the file into `buffer`, or as much as fits; the count, or -1.
ssize_t readSome(int fd, char* buffer, size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

}  // namespace

Result<ChunkedReader> ChunkedReader::open(std::string_view path, size_t limit) {
    std::string name(path);
    const int fd = openForReading(name);
    if (fd < 0) return std::unexpected(osError("open", name, errno));
    ChunkedReader reader(fd, std::move(name), limit);

    const std::optional<FileKind> kind = examine(fd);
    if (!kind) return std::unexpected(osError("stat", reader.path_, errno));
    if (!kind->regular) return std::unexpected(Error{reader.path_ + " is not a regular file"});
    reader.sizeHint_ = static_cast<size_t>(kind->size);
    if (reader.sizeHint_ > limit) return std::unexpected(tooLarge(reader.path_, limit));
    return reader;
}

ChunkedReader::ChunkedReader(ChunkedReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      limit_(other.limit_),
      sizeHint_(other.sizeHint_) {}

ChunkedReader::~ChunkedReader() {
    if (fd_ >= 0) ::close(fd_);
}

Status ChunkedReader::readAll(const std::function<Status(std::string_view)>& sink) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    size_t total = 0;
    for (;;) {
        const ssize_t got = readSome(fd_, buffer.get(), kChunk);
        if (got < 0) return std::unexpected(osError("read", path_, errno));
        if (got == 0) return {};
        total += static_cast<size_t>(got);
        if (total > limit_) return std::unexpected(tooLarge(path_, limit_));
        if (Status taken = sink({buffer.get(), static_cast<size_t>(got)}); !taken) return taken;
    }
}

Result<std::string> readFile(std::string_view path, size_t limit) {
    Result<ChunkedReader> reader = ChunkedReader::open(path, limit);
    if (!reader) return std::unexpected(reader.error());
    std::string content;
    content.reserve(reader->sizeHint());
    Status read = reader->readAll([&content](std::string_view chunk) -> Status {
        content.append(chunk);
        return {};
    });
    if (!read) return std::unexpected(read.error());
    return content;
}

}  // namespace quillet
