#pragma once

#include <string>

#include "base/error.h"

namespace quillet {

// Creates the folder `path` and its missing parents, each readable by its owner only (as
// far as the platform has such modes). Failures show later, when the folder is used.
void makePrivateFolders(const std::string& path);

// Makes the folder as makePrivateFolders does, or tightens an existing one of ours to the
// owner only. Fails when it can't be made, is not a folder or belongs to another user:
// what goes into it is as private as the user's documents.
Status preparePrivateFolder(const std::string& path);

}  // namespace quillet
