/*
 * Notices when another program changes an open file, by comparing the file's stat identity now
 * with the one recorded in its tab. diskStampOf reads the device, inode, size and nanosecond
 * modification time. changedOnDisk compares that reading with tab.diskStamp. reloadChangedTabs
 * refills each unedited changed tab through reload, which records the new stamp so the same change
 * is not picked up again.
 */
#include "app/disk_changes.h"

#include <algorithm>

#include <sys/stat.h>

#include "app/editor_state.h"
#include "app/files.h"
#include "app/tab_strip.h"
#include "base/file_read.h"

namespace quillet::app {

namespace {

// Reads the tab's file into its editor in place of its text, keeping the caret's line.
Status reload(documentTab& tab) {
    Result<ChunkedReader> reader = ChunkedReader::open(tab.path, kReadLimit);
    if (!reader) return std::unexpected(reader.error());
    const int64_t row = tab.editor->caretRow();
    // The refill puts the caret at position 0; the saved row is restored just below.
    if (Status read = refill(tab, reader->sizeHint(), fillFrom(*reader), 0); !read) return read;
    // The file may now be shorter, so the row is clamped: a caret on row 40 of a file that now has
    // 10 lines lands on row 9.
    const int64_t lastRow = tab.editor->lineCount() - 1;
    tab.editor->setCaretQuietly(
        tab.editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                  static_cast<unsigned long>(std::min(row, lastRow))));
    tab.diskStamp = diskStampOf(tab.path);
    tab.findFrom = 0;
    return {};
}

}  // namespace

std::optional<DiskStamp> diskStampOf(const std::string& path) {
    struct stat info {};
    // stat follows links. Any failure, including a missing file, gives no stamp.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return DiskStamp{info.st_dev, info.st_ino, info.st_size,
                     int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool changedOnDisk(const documentTab& tab) {
    // A tab with no file, or with no recorded stamp, never counts as changed.
    if (tab.path.empty() || !tab.diskStamp) return false;
    const std::optional<DiskStamp> now = diskStampOf(tab.path);
    return now && *now != *tab.diskStamp;
}

void reloadChangedTabs(editorState& state) {
    bool reloaded = false;
    for (const TabHandle& tab : state.docs) {
        // Tabs with unsaved edits are skipped, so their edits are never replaced.
        if (tab->dirty || !tab->editor || !changedOnDisk(*tab)) continue;
        if (Status done = reload(*tab); !done) {
            // A failed reload is reported and the loop goes on to the other tabs. The tab keeps
            // its old stamp, so the reload is tried again next time.
            setStatus(state, "Could not reload " + tab->path + ": " + done.error().message);
            continue;
        }
        reloaded = true;
    }
    // The cursor status is refreshed once, and only when at least one tab was reloaded.
    if (reloaded) updateCursorStatus(state, activeDoc(state));
}

}  // namespace quillet::app
