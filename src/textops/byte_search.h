#pragma once

#include <cstddef>
#include <string_view>

// The vectorised primitives behind the text operations.
namespace quillet::textops {

// Finds one needle again and again; the set-up (which needle bytes to test first) is
// done once. The needle's bytes must outlive the searcher.
class NeedleSearch {
  public:
    // `needle` must not be empty.
    explicit NeedleSearch(std::string_view needle);

    // Offset of the leftmost occurrence in `haystack` that starts at or after `from`, or npos.
    size_t in(std::string_view haystack, size_t from = 0) const;

  private:
    std::string_view needle_;
    // The needle positions whose bytes are least common in ordinary text, the rarest first:
    // a candidate must match both before the whole needle is compared.
    size_t firstProbe_ = 0;
    size_t secondProbe_ = 1;
};

// Number of bytes equal to `byte`.
size_t countByte(std::string_view text, char byte);

}  // namespace quillet::textops
