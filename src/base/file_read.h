#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace quillet {

// The whole content of a file, read in large chunks. Fails with the operating system's
// error (osCode set), or when the file holds more than `limit` bytes.
Result<std::string> readFile(std::string_view path, size_t limit);

// An open file read front to back, for callers that take its bytes piece by piece and so
// never hold a second copy of them. The file is closed when the reader goes.
class ChunkedReader {
  public:
    // Fails with the operating system's error; a folder fails as "Is a directory".
    static Result<ChunkedReader> open(std::string_view path);

    ChunkedReader(ChunkedReader&& other) noexcept;
    ChunkedReader& operator=(ChunkedReader&&) = delete;
    ~ChunkedReader();

    // The size when opened: a hint, as the file may change while it is read.
    size_t sizeHint() const { return sizeHint_; }

    // Hands every byte to `sink` in order, in chunks of up to a few MiB. Fails with the
    // operating system's error, with the first error `sink` returns, or when the file
    // holds more than `limit` bytes (a file known to be larger is refused before reading).
    Status readAll(size_t limit, const std::function<Status(std::string_view)>& sink);

  private:
    ChunkedReader(int fd, std::string path, size_t sizeHint)
        : fd_(fd), path_(std::move(path)), sizeHint_(sizeHint) {}

    int fd_;
    std::string path_;
    size_t sizeHint_;
};

}  // namespace quillet
