#pragma once

#include <cstddef>
#include <string_view>

// The vectorised primitives behind the text operations.
namespace quillet::textops {

// Offset of the leftmost occurrence of a non-empty `needle` in `haystack`, or npos.
size_t findBytes(std::string_view haystack, std::string_view needle);

// Number of bytes equal to `byte`.
size_t countByte(std::string_view text, char byte);

}  // namespace quillet::textops
