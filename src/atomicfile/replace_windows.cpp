#include "atomicfile/replace.h"

namespace quillet::atomicfile {

// The replacing itself is the syscall table's rename, MoveFileExW with
// MOVEFILE_REPLACE_EXISTING (syscalls_windows.cpp): on one volume it swaps the folder entry
// in one step, so the destination names the old complete file or the new one at every
// moment. ReplaceFileW is not used: it keeps the old file's attributes, ACL and streams,
// which the writer sets itself, and it takes several steps, after a failure among which
// the destination can be left under the backup name.
//
// Windows offers no flush of a folder's entries to a program: a folder can't be opened for
// FlushFileBuffers without backup rights. NTFS journals its metadata, and the rename
// is made with MOVEFILE_WRITE_THROUGH, which returns only once the move is on the disk; so
// once replace() succeeds, the folder entry is already durable and there is nothing left.
Status syncDir(std::string_view) {
    return {};
}

}  // namespace quillet::atomicfile
