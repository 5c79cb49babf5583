/*
 * The jthread runs readInto, which fills room_ from the front and publishes each new end in read_
 * under mutex_. next() waits on arrived_ and hands over the span from taken_ to read_.
 */
#include "base/read_ahead.h"

#include <algorithm>

namespace quillet {

ReadAhead::ReadAhead(ChunkedReader& reader, std::span<char> room, size_t piece)
    : room_(room), populated_(room), thread_([this, &reader, piece](const std::stop_token& stop) {
          readInto(reader, piece, stop);
      }) {}

void ReadAhead::readInto(ChunkedReader& reader, size_t piece, const std::stop_token& stop) {
    // Ends when the room is full, when the jthread's destructor asks it to stop, when the reader
    // fails or when a read returns nothing.
    for (size_t done = 0; done < room_.size() && !stop.stop_requested();) {
        const Result<size_t> got =
            reader.readSome(room_.subspan(done, std::min(piece, room_.size() - done)));
        const std::scoped_lock lock(mutex_);
        if (!got) {
            error_ = got.error();
            break;
        }
        if (*got == 0) break;
        done += *got;
        populated_.filledUpTo(done);
        read_ = done;
        arrived_.notify_one();
    }
    const std::scoped_lock lock(mutex_);
    finished_ = true;
    arrived_.notify_one();
}

Result<std::span<char>> ReadAhead::next() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return read_ > taken_ || finished_; });
    // Arrived bytes go out before any error, so data read ahead of a failure is kept.
    if (read_ > taken_) {
        const std::span<char> arrived = room_.subspan(taken_, read_ - taken_);
        taken_ = read_;
        return arrived;
    }
    if (error_) return std::unexpected(*error_);
    return std::span<char>{};
}

}  // namespace quillet
