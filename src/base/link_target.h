#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace quillet {

// The file that writing to `path` really changes: when `path` is a symbolic link, the
// file it leads to, followed hop by hop the way the kernel follows it (each link's text
// is taken relative to the real folder of the link, never by cleaning ".." away), so a
// save can replace the target and leave the link in place. The result's folder is the
// real one, so lexical rules applied to it later can't lead elsewhere. A path whose own
// folder can't be resolved (not made yet, say) comes back as it is, for the writer to
// create or report. Fails with the system's error when the folder a link leads into
// can't be resolved, and with ELOOP's wording after 40 hops.
Result<std::string> finalTarget(std::string_view path);

}  // namespace quillet
