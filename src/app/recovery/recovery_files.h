#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/document.h"
#include "app/recovery/ownership.h"
#include "base/lock_file.h"

// The recovery folder's files: "<id>.recovery" holds a snapshot of an unsaved document;
// which running editor owns it is ownership.h's business.
namespace quillet::app {

// The largest snapshot the editor writes, and so the largest recovery file it reads back.
// Well above the read limit of files, since pasting can take a document past that; a text
// larger still is not written, and the user told (its unsaved changes then count as
// unprotected).
inline constexpr size_t kMaxSnapshotBytes = size_t{1} << 30;

// Makes the recovery folder (each new folder on the way flushed into its parent) or keeps
// an existing one of ours, private to this user. Fails when it can't be made or belongs to
// another user: the editor then keeps no recovery files.
Status prepareRecoveryFolder(const std::string& folder);

// Makes the folder again if it was removed while the editor runs; failures show when it is
// used.
void remakeRecoveryFolder(const std::string& folder);

// Removes the temporary files of snapshot writes that were cut short (a killed editor's),
// unless another running editor, which might be writing one now, holds its running mark;
// marks whose editor has ended go too. `ownMark` is this editor's.
void removeInterruptedWrites(const std::string& folder, const LockFile* ownMark);

// The name of a document's recovery file.
std::string recoveryFileName(std::string_view id);

// The recovery file's first line: "path=", the path in unpadded base64, a line feed. The
// text follows it.
std::string recoveryFileHeader(std::string_view path);

// A recovery file this editor may offer: a regular file it has now claimed.
struct OfferedFile {
    std::string path;
    std::string id;
    std::unique_ptr<RecoveryClaim> claim;
};

// The recovery files no running editor owns, in name order, each now claimed by this one.
// Anything but a regular file under a recovery name is not ours and stays untouched.
std::vector<OfferedFile> unownedRecoveryFiles(const std::string& folder,
                                              const RecoveryOwnership& ownership);

// The modified document a recovery file describes, under the file's id, or why it can't be
// used (the file then stays). The text goes from the file into the document in chunks,
// under the read limit. A header that is not valid base64 names no file: the document
// comes back untitled, so it can never be saved over a file nobody meant. The document's
// disk stamp is its file as it is now when the snapshot is newer, and one that can't match
// when the file changed after the snapshot was written: saving then asks first.
Result<Document*> readRecoveryFile(const OfferedFile& offered);

}  // namespace quillet::app
