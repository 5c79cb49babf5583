#pragma once

#include <cstddef>
#include <string>

namespace quillet::bench {

inline constexpr size_t kMiB = size_t{1} << 20;

// Deterministic text of exactly `size` bytes: lines of 0 to 120 bytes of mostly ASCII
// words with some multi-byte UTF-8. The bytes 'Q' and 'Z' never occur; 'X' is rare.
std::string sampleText(size_t size);

}  // namespace quillet::bench
