#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

// Noticing what other programs do to an open file: a save asks before overwriting their
// changes, and a tab without edits of its own follows them.
namespace quillet::app {

struct editorState;
struct documentTab;

// What a file was when this editor last read or wrote it. Another program's write changes
// the size or the modification time; a replacing save changes the inode.
struct DiskStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;

    bool operator==(const DiskStamp&) const = default;
};

// The file `path` leads to now (links followed), or nothing when it can't be examined.
std::optional<DiskStamp> diskStampOf(const std::string& path);

// The tab's file was changed by someone else since this editor read or wrote it. A file
// that is gone counts as unchanged: saving simply creates it again.
bool changedOnDisk(const documentTab& tab);

// When the user comes back to the window: every tab without unsaved edits whose file
// changed reads it again (undo history cleared, caret kept on its line). Tabs with edits
// are left alone until they are saved.
void reloadChangedTabs(editorState& state);

}  // namespace quillet::app
