/*
 * Reads regular files through an open descriptor in bounded chunks. open checks the kind and size
 * before any buffer exists. readSome counts every byte against the limit, readAll loops it into a
 * sink, and readFile appends to one string reserved from the size hint.
 */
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

}  // namespace

Result<ChunkedReader> ChunkedReader::open(std::string_view path, size_t limit) {
    std::string name(path);
    const int fd = openForReading(name);
    // errno is read right after the failed open, before another call can change it.
    if (fd < 0) return std::unexpected(osError("open", name, errno));
    // Made before the checks below, so each failure return closes the descriptor through the
    // destructor.
    ChunkedReader reader(fd, std::move(name), limit);

    const std::optional<FileKind> kind = examine(fd);
    if (!kind) return std::unexpected(osError("stat", reader.path_, errno));
    if (!kind->regular) return std::unexpected(Error{reader.path_ + " is not a regular file"});
    reader.sizeHint_ = static_cast<size_t>(kind->size);
    if (reader.sizeHint_ > limit) return std::unexpected(tooLarge(reader.path_, limit));
    return reader;
}

// Leaves -1 in the source so that only one of the two closes the descriptor.
ChunkedReader::ChunkedReader(ChunkedReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      limit_(other.limit_),
      sizeHint_(other.sizeHint_),
      done_(other.done_) {}

ChunkedReader::~ChunkedReader() {
    if (fd_ >= 0) ::close(fd_);
}

Status ChunkedReader::readAll(const std::function<Status(std::string_view)>& sink) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    for (;;) {
        const Result<size_t> got = readSome({buffer.get(), kChunk});
        if (!got) return std::unexpected(got.error());
        if (*got == 0) return {};
        if (Status taken = sink({buffer.get(), *got}); !taken) return taken;
    }
}

Result<size_t> ChunkedReader::readSome(std::span<char> into) {
    ssize_t got = 0;
    do {
        got = ::read(fd_, into.data(), into.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) return std::unexpected(osError("read", path_, errno));
    done_ += static_cast<size_t>(got);
    // Counted after each read, so growth past the limit fails on the read that crosses it: a
    // 10-byte limit fails once done_ reaches 12.
    if (done_ > limit_) return std::unexpected(tooLarge(path_, limit_));
    return static_cast<size_t>(got);
}

Result<std::string> readFile(std::string_view path, size_t limit) {
    Result<ChunkedReader> reader = ChunkedReader::open(path, limit);
    if (!reader) return std::unexpected(reader.error());
    std::string content;
    // One allocation while the file keeps its size; growth within the limit just reallocates.
    content.reserve(reader->sizeHint());
    Status read = reader->readAll([&content](std::string_view chunk) -> Status {
        content.append(chunk);
        return {};
    });
    if (!read) return std::unexpected(read.error());
    return content;
}

}  // namespace quillet
