#pragma once

#include <string>

namespace quillet::config {

// Renames `from` to `to` unless `to` exists; false with errno set (EEXIST when it does).
bool renameNoReplace(const std::string& from, const std::string& to);

}  // namespace quillet::config
