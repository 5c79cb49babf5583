#pragma once

#include <QLabel>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Qsci/qsciscintillabase.h>

#include "app/editor/document_builder.h"
#include "app/editor/document_reference.h"
#include "base/error.h"

// The text editor of one tab: QScintilla's raw widget, holding the document's bytes
// exactly as they came (invalid UTF-8, CR LF, lone CR and NUL included). Text goes in and
// out only through Scintilla messages with explicit lengths, never through QString.
namespace quillet::app {

class ByteEditor : public QsciScintillaBase {
    Q_OBJECT

  public:
    explicit ByteEditor(QWidget* parent = nullptr);

    // Puts the document `built` holds in place of the current one without notifying the
    // change handler, and empties undo. The caret goes to `caret`, or keeps its offset,
    // clamped to the text and moved back to the start of the character it falls in.
    Status adopt(DocumentBuilder& built, std::optional<int64_t> caret = std::nullopt);

    // Puts the document `built` holds in place of the current one as one step of undo,
    // without notifying the change handler: Undo shows the current document again, with
    // its own history, and Redo comes back to the new one. Nothing is copied, so a
    // replacement throughout a big text is undone at once. The caret goes to `caret`, as
    // for adopt.
    Status replaceDocument(DocumentBuilder& built, int64_t caret);

    // Replaces `length` bytes at `offset` as one undoable step, without notifying the
    // change handler. The caret stays on the same text: it moves with a change before it,
    // goes behind the new bytes if it was among the old ones, and never lands inside a
    // character.
    void replaceRange(int64_t offset, size_t length, std::string_view bytes);

    // The caret's byte offset.
    int64_t caretPosition() const;

    // The whole text, valid until the next change. Moves Scintilla's gap; use copyBytes
    // where the text is only read.
    std::string_view bytes() const;

    // The whole text as the two runs on either side of Scintilla's gap, valid until the
    // next change. Moves nothing.
    std::array<std::string_view, 2> pieces() const;

    // A copy of the whole text into `out` (reused), without moving the gap.
    void copyBytes(std::string& out) const;

    // A copy of bytes [start, end), without moving the gap.
    std::string copyRange(int64_t start, int64_t end) const;

    // Replaces bytes [start, end) as the user would: one undoable step, announced to the
    // change handler. For edits that come from outside the keyboard (assistive technology).
    void editAsUser(int64_t start, int64_t end, std::string_view bytes);

    size_t length() const;
    int64_t lineCount() const;  // line feeds plus one; Scintilla keeps this count itself
    // The byte offset where line `row` (from 0) starts.
    int64_t lineStart(int64_t row) const;

    // Caret row (line) and column (code points on its line), both from 0.
    int64_t caretRow() const;
    int64_t caretColumn() const;
    // Puts the caret on a byte offset with nothing selected and scrolls it into view,
    // without running the cursor handler for this move.
    void setCaretQuietly(int64_t byteOffset);

    // What Enter inserts; bytes already in the document stay as they are.
    void setLineEnding(textops::LineEnding ending);

    // Points added to the text's size (Scintilla's zoom).
    void setZoom(int64_t level);
    int64_t zoom() const;

    void setWordWrap(bool on);
    void setLineNumbersVisible(bool visible);

    // One step back or forward, within the document or across a replaceDocument. Every
    // way of undoing (keys, the context menu, the Edit menu) comes through these.
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void selectAllText();

  signals:
    // Once, on the UI thread, right after each user edit (coalesced); never for the
    // program's own changes (adopt, replaceRange).
    void changed();
    // After each caret move but those of setCaretQuietly.
    void cursorMoved();
    // Ctrl and the wheel asked for the text `steps` points larger (smaller when negative);
    // the zoom is the window's, so the editor leaves it to the window.
    void zoomRequested(int steps);
    // Local files dropped on the editor: they are opened, not pasted as their paths.
    void filesDropped(const std::vector<std::string>& paths);

  protected:
    // Copy, cut, paste and drag-and-drop keep bytes exact: the raw bytes travel under a
    // private MIME type beside text/plain (Scintilla's own turn NUL into a space and
    // convert line ends).
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // A document the editor does not show, with where its caret was.
    struct AsideDocument {
        DocumentReference document;
        long caret = 0;
        // Undo steps taken in it that Redo replays before it moves on to the next document.
        int undoneSteps = 0;
    };

    void configure();
    // Shows `document`, whose reference the editor takes over, in place of the current
    // one, whose reference is returned. The view keeps its first line and wrapping.
    DocumentReference install(void* document);
    // install for a document fresh from the loader: given the editor's code page and line
    // end, and an empty undo history that collects from now on.
    DocumentReference installBuilt(void* document);
    // Undo or Redo crossing to `next`: shown with its caret, announced as a change of the
    // whole text. Returns the document it replaces.
    AsideDocument switchTo(AsideDocument next);
    // A new step of undo makes everything undone unreachable, as in Scintilla.
    void forgetUndone();
    // Tells assistive technology the document shown came in whole.
    void announceWholeText();
    // Runs a change the program itself makes: no notifications, the caret put where
    // `caretAfter` says its old offset goes (clamped, on a character's start), margin and
    // placeholder brought up to date.
    void changeQuietly(const std::function<void()>& change,
                       const std::function<long(long)>& caretAfter);
    // The start of the character that holds byte `position`.
    long characterStart(long position) const;
    void applyPalette();
    void onModified(int position, int modification, const char* text, int length);
    // Queues one delivery of `changed` for the changes made until it runs.
    void noteChange();
    void deliverChange();
    void updateMarginWidth();
    void updatePlaceholder();
    void insertAtSelection(std::string_view bytes);
    // Pastes the clipboard's bytes exactly (see toMimeData).
    void pasteBytes();

    QLabel* placeholder_ = nullptr;
    std::vector<AsideDocument> replaced_;  // what replaceDocument put aside, the latest last
    std::vector<AsideDocument> undone_;    // what Undo left behind, the next for Redo last
    int undoneSteps_ = 0;                  // Undo steps taken in the shown document
    bool changePending_ = false;
    long quietCaret_ = -1;  // the caret position whose move the cursor handler skips
    bool lineNumbers_ = true;
    int marginDigits_ = -1;  // digits the margin is sized for; 0 when hidden, -1 unknown
    // Where caretColumn last counted to on a line: the column at `position`, just after an
    // ASCII byte, so no byte after it can join a character before it. A change before
    // `position` forgets it.
    struct ColumnMark {
        long lineStart = -1;
        long position = 0;
        int64_t column = 0;
    };
    mutable ColumnMark columnMark_;
    bool announcedSelection_ = false;
    int wheelTurned_ = 0;  // eighths of a degree turned with Ctrl held, not yet a step  //
                           // assistive technology was last told of a selection
};

}  // namespace quillet::app
