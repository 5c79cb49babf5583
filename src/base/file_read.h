#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.h"

namespace quillet {

// The whole content of a file, read in large chunks. Fails with the operating system's
// error (osCode set), or when the file holds more than `limit` bytes.
Result<std::string> readFile(std::string_view path, size_t limit);

}  // namespace quillet
