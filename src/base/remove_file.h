#pragma once

#include <string>

namespace quillet {

// Removes the file `path` names (a link itself, never what it leads to); false when it
// could not, errno telling why (ENOENT: nothing was there).
bool removeFile(const std::string& path);

}  // namespace quillet
