#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace quillet {

// The whole content of a regular file, read in large chunks. Fails with the operating
// system's error (osCode set), for anything but a regular file, or when the file holds
// more than `limit` bytes.
Result<std::string> readFile(std::string_view path, size_t limit);

// An open file read front to back, for callers that take its bytes piece by piece and so
// never hold a second copy of them. The file is closed when the reader goes.
class ChunkedReader {
  public:
    // Opens a regular file of at most `limit` bytes. Fails with the operating system's
    // error, as "<path> is not a regular file" for a folder, FIFO, socket or device (never
    // waiting for a FIFO's writer), or when the file is already larger than `limit`, so a
    // caller can size buffers from sizeHint() without ever allocating for an oversized one.
    static Result<ChunkedReader> open(std::string_view path, size_t limit);

    ChunkedReader(ChunkedReader&& other) noexcept;
    ChunkedReader& operator=(ChunkedReader&&) = delete;
    ~ChunkedReader();

    // The size when opened: a hint, as the file may change while it is read.
    size_t sizeHint() const { return sizeHint_; }
    // What is left to read if the file still has that size: 0 once it has been read.
    size_t expectedLeft() const { return sizeHint_ > done_ ? sizeHint_ - done_ : 0; }

    // Hands every byte to `sink` in order, in chunks of up to a few MiB. Fails with the
    // operating system's error, with the first error `sink` returns, or once the file
    // turns out to hold more than the limit (it may grow after it was opened).
    Status readAll(const std::function<Status(std::string_view)>& sink);

    // Reads the next bytes into `into`, as many as fit or are left: their count, 0 at the
    // end of the file. Fails as readAll does.
    Result<size_t> readSome(std::span<char> into);

  private:
    ChunkedReader(int fd, std::string path, size_t limit)
        : fd_(fd), path_(std::move(path)), limit_(limit) {}

    int fd_;
    std::string path_;
    size_t limit_;
    size_t sizeHint_ = 0;
    size_t done_ = 0;  // bytes read so far
};

}  // namespace quillet
