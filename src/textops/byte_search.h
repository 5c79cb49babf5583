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

    // Offset of the leftmost occurrence in `haystack`, or npos.
    size_t in(std::string_view haystack) const;

  private:
    std::string_view needle_;
    // The two needle positions whose bytes are least common in ordinary text: a candidate
    // must match both before the whole needle is compared.
    size_t firstProbe_ = 0;
    size_t secondProbe_ = 0;
};

// Number of bytes equal to `byte`.
size_t countByte(std::string_view text, char byte);

}  // namespace quillet::textops
