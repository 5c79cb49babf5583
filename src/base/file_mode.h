#pragma once

#include <string_view>

#include <sys/types.h>

namespace quillet {

// The nine read, write and execute bits of the file `path` names (following links), or
// `fallback` when it can't be examined. Set-user, set-group and sticky bits are dropped.
mode_t permissionBitsOr(std::string_view path, mode_t fallback);

}  // namespace quillet
