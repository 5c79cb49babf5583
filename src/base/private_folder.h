#pragma once

#include <string>

#include "base/error.h"

namespace quillet {

// Makes the existing folder `path` private: readable by its owner only (as far as the
// platform has such modes), tightened when it is looser. Fails when it is missing, is not a
// folder or belongs to another user: what goes into it is as private as the user's
// documents.
Status makeFolderPrivate(const std::string& path);

}  // namespace quillet
