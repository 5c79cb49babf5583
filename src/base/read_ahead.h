#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "base/error.h"
#include "base/file_read.h"
#include "base/fresh_pages.h"

namespace quillet {

// Reads the next bytes of a file into `room` on a thread of its own, a piece at a time,
// while the caller takes what has arrived: the caller's work on one piece overlaps the
// reading of the next. Fresh memory costs more to fault in than to read into, so another
// thread populates the room's pages from its back meanwhile. The reader and the room must
// outlive this object, which stops the threads and waits for them when it goes.
class ReadAhead {
  public:
    ReadAhead(ChunkedReader& reader, std::span<char> room, size_t piece);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Waits for bytes not taken yet and hands over all there are, in order; empty once the
    // room is full or the file has ended. Fails with the reader's error.
    Result<std::span<char>> next();

  private:
    void readInto(ChunkedReader& reader, size_t piece, const std::stop_token& stop);

    std::span<char> room_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    size_t read_ = 0;   // bytes of room_ read so far
    size_t taken_ = 0;  // of them, handed over
    bool finished_ = false;
    std::optional<Error> error_;
    PagesPopulatedAhead populated_;
    std::jthread thread_;  // declared last: starts once the rest exists, stops and joins first
};

}  // namespace quillet
