#pragma once

#include <functional>
#include <initializer_list>
#include <span>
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

// The same, with the content given as consecutive pieces, so a caller whose bytes are
// not contiguous (a header and a body, the two sides of an editor's gap) needs no copy.
Status Write(std::string_view path, std::span<const std::string_view> pieces, mode_t perm);
Status Write(std::string_view path, std::initializer_list<std::string_view> pieces, mode_t perm);

// Writes one piece of a file being made; an error ends the file.
using PieceWriter = std::function<Status(std::string_view piece)>;

// The same, with the content handed over piece by piece as it arrives (a download), never
// held whole: `produce` writes through the writer it is given. Its error (or the
// writer's) abandons the file, leaving the destination untouched and nothing beside it.
Status WriteStreamed(std::string_view path, mode_t perm,
                     const std::function<Status(const PieceWriter&)>& produce);

// Creates `folder` and its missing parents with `mode` (as the file-creation mask allows).
// Each new folder is flushed into its parent before the next is made inside it, so a file
// later made durable in the last one can't be lost with a folder on the way to it.
Status MakeFolders(std::string_view folder, mode_t mode);

// Removes the file `path` names and flushes its folder, so that the removal survives a
// power cut: a file that a later start would read must not come back. A file already gone
// is no error.
Status RemoveDurably(std::string_view path);

// Renames `from` to `to` unless `to` exists (an error whose osCode is EEXIST), durably:
// the folders are flushed before this returns, so nothing written under the old name
// afterwards can reach the disk before the rename. Where the file system can't rename
// without replacing, the file gets the new name as a second link, flushed, and then loses
// the old one: a power cut in between leaves it under one name or both, never neither.
Status RenameNoReplace(std::string_view from, std::string_view to);

// Flushes a folder's entries (names made, renamed or removed in it) to stable storage.
Status SyncFolder(std::string_view folder);

}  // namespace quillet::atomicfile
