#pragma once

#include <string_view>

#include "base/error.h"

// The two steps of an atomic write whose form depends on the operating system.
namespace quillet::atomicfile {

// Moves the temporary file over the destination in one atomic step.
Status replace(std::string_view temporaryPath, std::string_view destination);

// Flushes a directory's entries to stable storage.
Status syncDir(std::string_view directory);

}  // namespace quillet::atomicfile
