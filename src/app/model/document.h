#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor/byte_editor.h"
#include "base/error.h"
#include "base/file_read.h"
#include "base/file_status.h"

namespace quillet::app {

// Files are read whole, up to this many bytes; a larger file is refused.
inline constexpr size_t kReadLimit = size_t{256} << 20;

// Hands a new document its bytes, in order.
using DocumentFill = std::function<Status(DocumentBuilder&)>;

// One open document: its editor and what belongs to it alone. Every change of its path,
// modified flag or text is announced, and nothing outside assigns them; the window,
// recovery and the settings follow from these signals.
class Document : public QObject {
    Q_OBJECT

  public:
    // An untitled, empty, unmodified document; `id` names its recovery file.
    explicit Document(std::string id, QObject* parent = nullptr);
    ~Document() override;

    // A document holding the text `fill` gives (`sizeHint` bytes are made room for up
    // front), under `path`; nothing when filling fails.
    static Result<Document*> filled(std::string id, std::string_view path, size_t sizeHint,
                                    const DocumentFill& fill);

    const std::string& id() const { return id_; }
    const std::string& path() const { return path_; }
    bool isModified() const { return modified_; }
    ByteEditor& editor() const { return *editor_; }
    // Where the next search in this document starts.
    int64_t findFrom() const { return findFrom_; }
    // Where the last Find Next found its match, while the text has not changed since.
    std::optional<int64_t> lastFound() const { return lastFound_; }
    // The file as this editor last read or wrote it, to notice other programs' changes.
    const std::optional<FileStamp>& diskStamp() const { return diskStamp_; }

    // "Untitled", or the base name of the path.
    std::string displayName() const;
    // The name as the title and the tab show it: with " (deleted)" once the file is gone.
    std::string shownName() const;
    // Its file was deleted by another program while the document was open.
    bool isDeletedOnDisk() const { return deletedOnDisk_; }
    // Untitled, empty and never edited: the document start-up opens.
    bool isUntouched() const;

    // Kept cleaned; empty for an untitled document.
    void setPath(std::string_view path);
    void setModified(bool modified);
    void setFindFrom(int64_t offset) {
        findFrom_ = offset;
        lastFound_.reset();
    }
    // Find Next found a match of `length` bytes at `offset`: the next search starts behind
    // it, and Replace Next replaces it.
    void setFound(int64_t offset, size_t length) {
        findFrom_ = offset + static_cast<int64_t>(length);
        lastFound_ = offset;
    }
    void setDiskStamp(std::optional<FileStamp> stamp) { diskStamp_ = std::move(stamp); }

    // The program itself changed the text (a replacement): modified, and announced as an
    // edit.
    void markEdited();

    // The text now stands in the file `path` (cleaned), as `stamp` found it.
    void markSaved(std::string_view path, std::optional<FileStamp> stamp);

    // Puts the text `fill` gives in place of the document's own as a change of the
    // program's: undo emptied, and line breaks typed later matching the new text's. The
    // caret goes to `caret`, or keeps its offset. The text stays when filling fails.
    Status refill(size_t sizeHint, const DocumentFill& fill,
                  std::optional<int64_t> caret = std::nullopt);

    // Reads the file again in place of the text as one undoable step, keeping the caret's
    // line; modified stays as it is. Announced as `reloaded`. The text stays when reading
    // fails.
    Status reload(const std::string& file, size_t readLimit);

    // Another program deleted the file: the document says so in its name and becomes
    // modified, since its text is now the only copy. A save or reload ends it.
    void markDeletedOnDisk();
    // A file stands under the path again: the mark goes, the unsaved changes stay (and a
    // save asks before it replaces that file).
    void markBackOnDisk() { setDeletedOnDisk(false); }

  signals:
    // The path, or how it stands on disk (deleted), changed.
    void pathChanged();
    void modifiedChanged();
    // The text changed, by the user or by the program (after markEdited).
    void edited();
    void saved();
    void reloaded();
    void cursorMoved();
    // Local files dropped on the editor, to be opened.
    void filesDropped(const std::vector<std::string>& paths);

  private:
    void onUserEdit();
    void setDeletedOnDisk(bool deleted);

    const std::string id_;
    std::string path_;
    bool modified_ = false;
    bool deletedOnDisk_ = false;
    int64_t findFrom_ = 0;
    std::optional<int64_t> lastFound_;
    std::optional<FileStamp> diskStamp_;
    QPointer<ByteEditor> editor_;
};

// Fills a document with every byte `reader` hands over.
DocumentFill fillFrom(ChunkedReader& reader);

// 16 URL-safe base64 characters from the secure random source, or the nanosecond clock.
std::string randomID();

// Line feeds plus one.
int64_t lineCount(std::string_view text);

}  // namespace quillet::app
