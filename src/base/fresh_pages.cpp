#include "base/fresh_pages.h"

namespace quillet {

namespace {

// Large enough that each call's cost is nothing next to the pages it populates, small
// enough that the thread stops soon after it meets the filling.
constexpr size_t kPiece = size_t{2} << 20;

}  // namespace

PagesPopulatedAhead::PagesPopulatedAhead(std::span<char> buffer)
    : thread_([this, buffer](const std::stop_token& stop) {
          // It stops a piece short of the filling, so that the two never fault the same pages.
          for (size_t end = buffer.size();
               !stop.stop_requested() && end > filled_.load(std::memory_order_relaxed) + 2 * kPiece;
               end -= kPiece)
              populateForWriting(buffer.subspan(end - kPiece, kPiece));
      }) {}

}  // namespace quillet
