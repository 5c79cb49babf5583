#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "app/byte_editor.h"
#include "app/disk_changes.h"
#include "app/recovery_lock.h"
#include "base/file_read.h"

namespace quillet::app {

struct editorState;

// One open document. The text lives in the editor; the recovery fields are shared with
// the autosave task under `recoveryMu`, and so is every change of `path`.
struct documentTab {
    std::string id;    // names the recovery file; fixed once the tab is in the list
    std::string path;  // cleaned; empty for an untitled document
    QPointer<ByteEditor> editor;
    bool dirty = false;
    bool loading = false;  // the program itself is setting the text
    int64_t findFrom = 0;
    // The file as this editor last read or wrote it, to notice other programs' changes.
    std::optional<DiskStamp> diskStamp;

    mutable std::shared_mutex recoveryMu;
    // The text of the latest snapshot, copied out by the autosave tick when stale: a
    // keystroke only marks it stale, it never copies the document.
    std::shared_ptr<const std::string> recoveryText;
    bool recoveryStale = false;
    uint64_t recoveryVersion = 0;
    bool recoveryNeeded = false;
    // Marks the recovery file as this running editor's; none is written without it.
    std::unique_ptr<RecoveryLock> recoveryLock;

    documentTab() = default;
    documentTab(const documentTab&) = delete;
    documentTab& operator=(const documentTab&) = delete;
    ~documentTab();

    // "Untitled", or the base name of the path.
    std::string displayName() const;
};

using TabHandle = std::shared_ptr<documentTab>;

// Hands a new document its bytes, in order.
using DocumentFill = std::function<Status(DocumentBuilder&)>;

// An untitled, empty, clean tab with its editor configured and its handlers wired.
TabHandle makeEmptyDocument(editorState& state);

// The same holding the text `fill` gives (`sizeHint` bytes are made room for up front),
// under `path`; nothing when filling fails.
Result<TabHandle> makeDocument(editorState& state, std::string_view path, size_t sizeHint,
                               const DocumentFill& fill);

// Puts the text `fill` gives in place of the tab's own as a change of the program's: undo
// emptied, and line breaks typed later matching the new text's. The caret goes to `caret`,
// or keeps its offset. The tab's text stays when filling fails.
Status refill(documentTab& tab, size_t sizeHint, const DocumentFill& fill,
              std::optional<int64_t> caret = std::nullopt);

// Fills a document with every byte `reader` hands over.
DocumentFill fillFrom(ChunkedReader& reader);

// 16 URL-safe base64 characters from the secure random source, or the nanosecond clock.
std::string randomID();

// Untitled, empty and unchanged: the tab start-up opens.
bool isUntouched(const documentTab& tab);

// Line feeds plus one.
int64_t lineCount(std::string_view text);

// The snapshot moves on: one more version, needed, and its text stale until the
// autosave tick copies the editor's text out.
void recoverySnapshotStep(documentTab& tab);

// The snapshot is no longer needed; its recovery file goes.
void clearRecovery(const editorState& state, documentTab& tab);

// The tab's recovery file; empty when the editor keeps none.
std::string recoveryFilePath(const editorState& state, const documentTab& tab);

// Sets the tab's path under its lock, as the autosave task reads it.
void setTabPath(documentTab& tab, std::string_view path);

}  // namespace quillet::app
