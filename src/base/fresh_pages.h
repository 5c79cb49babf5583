#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <thread>

namespace quillet {

// Has the system back the untouched memory of `bytes` with pages now, ready for writing,
// so that whoever fills them later does not stop at each page's first write. It never
// changes what the memory holds. Where the system has no way to do it, nothing happens.
void populateForWriting(std::span<char> bytes);

// For a big buffer about to be filled front to back: a thread of its own populates its
// pages from the back towards the front, a piece at a time, until it meets the filling, so
// that the two share the work and never fault the same pages. The buffer must outlive this
// object, which stops the thread and waits for it when it goes.
class PagesPopulatedAhead {
  public:
    explicit PagesPopulatedAhead(std::span<char> buffer);
    PagesPopulatedAhead(const PagesPopulatedAhead&) = delete;
    PagesPopulatedAhead& operator=(const PagesPopulatedAhead&) = delete;

    // The buffer's first `bytes` are filled (or being filled): the thread stops short of them.
    void filledUpTo(size_t bytes) { filled_.store(bytes, std::memory_order_relaxed); }

  private:
    std::atomic<size_t> filled_{0};
    std::jthread thread_;  // declared last: starts after filled_ exists, joined before it goes
};

}  // namespace quillet
