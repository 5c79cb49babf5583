#pragma once

#include <string_view>

#include <sys/types.h>

#include "base/error.h"

namespace quillet::atomicfile {

// Replaces the whole content of `path` with `data` so that the path names either the old
// complete file or the new one at every moment: the data goes to a temporary file beside
// it, is flushed, renamed over the path, and the folder is flushed. On success the file
// holds exactly `data` with exactly the permission bits `perm`. On failure before the
// rename the destination is untouched; no temporary file is left behind in either case.
Status Write(std::string_view path, std::string_view data, mode_t perm);

}  // namespace quillet::atomicfile
