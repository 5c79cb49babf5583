#include "app/editor/byte_editor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "app/editor/announcements.h"
#include "app/editor/dropped_files.h"
#include "app/editor/scintilla_text.h"
#include "base/utf8.h"

namespace quillet::app {

namespace {

// Raw bytes of a selection, beside text/plain for other programs.
constexpr char kBytesMimeType[] = "application/x-quillet-bytes";
constexpr int kMinimumRows = 16;
// Insertions and deletions are announced before they happen; only those two, so that
// Scintilla's own after-change hooks never run. The handler runs once, queued, after.
constexpr long kChangeEvents =
    QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

int digitsOf(int64_t number) {
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

ByteEditor::ByteEditor(QWidget* parent) : QsciScintillaBase(parent) {
    configure();
}

void ByteEditor::configure() {
    SendScintilla(SCI_SETCODEPAGE, SC_CP_UTF8);
    SendScintilla(SCI_SETEOLMODE, static_cast<long>(SC_EOL_LF));
    SendScintilla(SCI_SETMODEVENTMASK, kChangeEvents);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 0L);
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);

    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, font.family().toUtf8().constData());
    SendScintilla(SCI_STYLESETSIZE, STYLE_DEFAULT,
                  static_cast<long>(font.pointSize() > 0 ? font.pointSize() : 10));
    SendScintilla(SCI_STYLESETBOLD, STYLE_DEFAULT, 0L);
    SendScintilla(SCI_STYLESETITALIC, STYLE_DEFAULT, 0L);
    SendScintilla(SCI_STYLESETUNDERLINE, STYLE_DEFAULT, 0L);

    // Zoom belongs to the window, which sets every editor's alike (setZoom).
    for (const long key : {SCK_ADD, SCK_SUBTRACT, SCK_DIVIDE})
        SendScintilla(SCI_CLEARCMDKEY, static_cast<unsigned long>(key + (SCMOD_CTRL << 16)));

    SendScintilla(SCI_SETMARGINTYPEN, 0, static_cast<long>(SC_MARGIN_NUMBER));
    SendScintilla(SCI_SETMARGINWIDTHN, 1, 0L);
    SendScintilla(SCI_SETMARGINWIDTHN, 2, 0L);

    placeholder_ = new QLabel(QString::fromUtf8("Start typing\u2026"), viewport());
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeholder_->setFont(font);
    // On the text's background a label would take the text's own colour; a hint is drawn
    // in the palette's placeholder colour, whatever the theme.
    placeholder_->setForegroundRole(QPalette::PlaceholderText);
    applyPalette();

    const auto rowHeight = static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, 0L));
    setMinimumHeight(kMinimumRows * rowHeight + 2 * frameWidth() +
                     horizontalScrollBar()->sizeHint().height());

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int modification, const char* text, int length, int, int, int, int,
                   int, int) { onModified(position, modification, text, length); });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if ((updated & SC_UPDATE_SELECTION) == 0) return;
        announceCaret(*this, announcedSelection_);
        const long quiet = std::exchange(quietCaret_, -1);
        if (quiet >= 0 && quiet == SendScintilla(SCI_GETCURRENTPOS)) return;
        emit cursorMoved();
    });
    updateMarginWidth();
    updatePlaceholder();
}

void ByteEditor::applyPalette() {
    const QPalette colours = palette();
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, colours.color(QPalette::Base));
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, colours.color(QPalette::Text));
    SendScintilla(SCI_STYLECLEARALL);
    SendScintilla(SCI_STYLESETBACK, STYLE_LINENUMBER, colours.color(QPalette::Window));
    SendScintilla(SCI_STYLESETFORE, STYLE_LINENUMBER, colours.color(QPalette::PlaceholderText));
    SendScintilla(SCI_SETCARETFORE, colours.color(QPalette::Text));
    SendScintilla(SCI_SETSELBACK, 1, colours.color(QPalette::Highlight));
    SendScintilla(SCI_SETSELFORE, 1, colours.color(QPalette::HighlightedText));
    marginDigits_ = -1;  // the margin's width depends on the font metrics just reset
    updateMarginWidth();
}

DocumentReference ByteEditor::install(void* document) {
    // No layout of wrapped lines while the document goes in: wrapping is switched back on
    // once it is there.
    const long wrap = SendScintilla(SCI_GETWRAPMODE);
    // The view is counted in rows while wrapping is on, in lines while it is off: the line
    // at the top is what stays.
    const long topLine = SendScintilla(
        SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(SendScintilla(SCI_GETFIRSTVISIBLELINE)));
    void* shown = reinterpret_cast<void*>(SendScintilla(SCI_GETDOCPOINTER));
    SendScintilla(SCI_ADDREFDOCUMENT, 0UL, shown);
    DocumentReference previous(*this, shown);
    SendScintilla(SCI_SETWRAPMODE, static_cast<long>(SC_WRAP_NONE));
    // The editor takes a reference of its own; the caller's goes right after.
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    SendScintilla(SCI_SETWRAPMODE, wrap);
    // Wrapping the lines above it later keeps that line at the top (Editor::WrapLines).
    SendScintilla(SCI_SETFIRSTVISIBLELINE,
                  static_cast<unsigned long>(
                      SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(topLine))));
    columnMark_ = {};
    return previous;
}

DocumentReference ByteEditor::installBuilt(void* document) {
    // Code page and line-end mode belong to the document; a loader's arrives without undo.
    const long endOfLine = SendScintilla(SCI_GETEOLMODE);
    DocumentReference previous = install(document);
    SendScintilla(SCI_SETCODEPAGE, SC_CP_UTF8);
    SendScintilla(SCI_SETEOLMODE, endOfLine);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    return previous;
}

Status ByteEditor::adopt(DocumentBuilder& built, std::optional<int64_t> caret) {
    const Result<void*> document = built.finish();
    if (!document) return std::unexpected(document.error());
    const auto caretAfter = [caret](long old) { return caret ? static_cast<long>(*caret) : old; };
    changeQuietly(
        [this, document = *document] {
            installBuilt(document);
            SendScintilla(SCI_SETSAVEPOINT);
            replaced_.clear();
            forgetUndone();
        },
        caretAfter);
    return {};
}

Status ByteEditor::replaceDocument(DocumentBuilder& built, int64_t caret) {
    const Result<void*> document = built.finish();
    if (!document) return std::unexpected(document.error());
    const long oldCaret = SendScintilla(SCI_GETCURRENTPOS);
    changeQuietly(
        [&] {
            announceRemoval(*this, 0, SendScintilla(SCI_GETLENGTH));
            // The old document keeps its own undo history for when Undo comes back to it.
            replaced_.push_back({installBuilt(*document), oldCaret, 0});
            forgetUndone();
            announceWholeText();
        },
        [caret](long) { return static_cast<long>(caret); });
    return {};
}

ByteEditor::AsideDocument ByteEditor::switchTo(AsideDocument next) {
    announceRemoval(*this, 0, SendScintilla(SCI_GETLENGTH));
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const int undoneSteps = std::exchange(undoneSteps_, next.undoneSteps);
    AsideDocument left{install(next.document.release()), caret, undoneSteps};
    announceWholeText();
    // As Undo does within a document: the caret goes where the change was, in view.
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(next.caret));
    SendScintilla(SCI_SCROLLCARET);
    updateMarginWidth();
    updatePlaceholder();
    noteChange();
    return left;
}

void ByteEditor::announceWholeText() {
    // bytes() moves Scintilla's gap: only for someone listening.
    if (assistiveTechnologyActive()) announceInsertion(*this, 0, bytes());
}

void ByteEditor::forgetUndone() {
    undone_.clear();
    undoneSteps_ = 0;
}

void ByteEditor::replaceRange(int64_t offset, size_t length, std::string_view bytes) {
    const auto start = static_cast<long>(offset);
    const auto end = static_cast<long>(offset + static_cast<int64_t>(length));
    const auto inserted = static_cast<long>(bytes.size());
    forgetUndone();
    changeQuietly(
        [&] {
            SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
            SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.data());
        },
        // Text after the change moves with it; a caret inside the replaced bytes goes behind
        // the new ones.
        [&](long caret) {
            if (caret >= end) return caret - (end - start) + inserted;
            if (caret > start) return start + inserted;
            return caret;
        });
}

void ByteEditor::changeQuietly(const std::function<void()>& change,
                               const std::function<long(long)>& caretAfter) {
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    columnMark_ = {};  // changed without a notification
    const long caret = caretAfter(SendScintilla(SCI_GETCURRENTPOS));
    change();
    const long clamped = std::clamp<long>(caret, 0, SendScintilla(SCI_GETLENGTH));
    const long placed = characterStart(clamped);
    // The program put the caret there, the user did not move it: what the status line says
    // about the change (Replaced 4 occurrence(s)) stays.
    quietCaret_ = placed;
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(placed));
    SendScintilla(SCI_SETMODEVENTMASK, kChangeEvents);
    updateMarginWidth();
    updatePlaceholder();
}

long ByteEditor::characterStart(long position) const {
    // A well-formed sequence is at most 4 bytes, and its first byte can't continue an
    // earlier one: the first of the 3 bytes before `position` whose sequence reaches past
    // it is the start of the character holding it. Stray bytes stand alone.
    const long length = SendScintilla(SCI_GETLENGTH);
    for (long start = position - 1; start >= std::max(0L, position - 3); --start) {
        std::string window;
        for (long at = start; at < std::min(length, start + 4); ++at)
            window.push_back(
                static_cast<char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(at))));
        const Utf8Step step = decodeUtf8(window, 0);
        if (step.valid && start + static_cast<long>(step.length) > position) return start;
    }
    return position;
}

std::string_view ByteEditor::bytes() const {
    const auto* text = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return {text, length()};
}

std::array<std::string_view, 2> ByteEditor::pieces() const {
    const size_t total = length();
    const auto gap = static_cast<size_t>(SendScintilla(SCI_GETGAPPOSITION));
    std::array<std::string_view, 2> runs;
    if (gap > 0) {
        runs[0] = {reinterpret_cast<const char*>(
                       SendScintilla(SCI_GETRANGEPOINTER, 0UL, static_cast<long>(gap))),
                   gap};
    }
    if (total > gap) {
        runs[1] = {reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER,
                                                               static_cast<unsigned long>(gap),
                                                               static_cast<long>(total - gap))),
                   total - gap};
    }
    return runs;
}

void ByteEditor::copyBytes(std::string& out) const {
    const auto [before, after] = pieces();
    const size_t total = before.size() + after.size();
    // Some room to spare, so that copying again after a little typing reuses the memory.
    if (out.capacity() < total) out.reserve(total + total / 16);
    out.resize(total);
    std::copy(before.begin(), before.end(), out.begin());
    std::copy(after.begin(), after.end(), out.begin() + static_cast<ptrdiff_t>(before.size()));
}

std::string ByteEditor::copyRange(int64_t start, int64_t end) const {
    return app::copyRange(*this, start, end);
}

void ByteEditor::editAsUser(int64_t start, int64_t end, std::string_view bytes) {
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), static_cast<long>(end));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.data());
    SendScintilla(SCI_ENDUNDOACTION);
}

size_t ByteEditor::length() const {
    return static_cast<size_t>(SendScintilla(SCI_GETLENGTH));
}

int64_t ByteEditor::lineCount() const {
    return SendScintilla(SCI_GETLINECOUNT);
}

int64_t ByteEditor::lineStart(int64_t row) const {
    return SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(row));
}

int64_t ByteEditor::caretPosition() const {
    return SendScintilla(SCI_GETCURRENTPOS);
}

int64_t ByteEditor::caretRow() const {
    return SendScintilla(SCI_LINEFROMPOSITION,
                         static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)));
}

int64_t ByteEditor::caretColumn() const {
    const long position = SendScintilla(SCI_GETCURRENTPOS);
    const long lineStart =
        SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(caretRow()));
    if (position <= lineStart) return 0;
    // Counting goes on from the mark when the caret is past it, so typing at the end of a
    // line of megabytes reads only what was typed.
    ColumnMark from{lineStart, lineStart, 0};
    if (columnMark_.lineStart == lineStart && columnMark_.position <= position) from = columnMark_;
    // Only the caret's own line is read; the gap sits at the caret, so this moves nothing.
    const auto* start = reinterpret_cast<const char*>(SendScintilla(
        SCI_GETRANGEPOINTER, static_cast<unsigned long>(from.position), position - from.position));
    const std::string_view counted(start, static_cast<size_t>(position - from.position));
    const auto lastAscii = std::find_if(counted.rbegin(), counted.rend(), [](char byte) {
        return static_cast<unsigned char>(byte) < 0x80;
    });
    if (lastAscii == counted.rend())
        return from.column + static_cast<int64_t>(countCodePoints(counted));
    const auto marked = static_cast<size_t>(counted.rend() - lastAscii);
    columnMark_ = {lineStart, from.position + static_cast<long>(marked),
                   from.column + static_cast<int64_t>(countCodePoints(counted.substr(0, marked)))};
    return columnMark_.column + static_cast<int64_t>(countCodePoints(counted.substr(marked)));
}

void ByteEditor::setCaretQuietly(int64_t byteOffset) {
    quietCaret_ = static_cast<long>(byteOffset);
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(byteOffset));
    SendScintilla(SCI_SCROLLCARET);
}

void ByteEditor::setLineEnding(textops::LineEnding ending) {
    const long mode = ending == textops::LineEnding::CrLf ? SC_EOL_CRLF
                      : ending == textops::LineEnding::Cr ? SC_EOL_CR
                                                          : SC_EOL_LF;
    SendScintilla(SCI_SETEOLMODE, mode);
}

void ByteEditor::setZoom(int64_t level) {
    if (level == zoom()) return;
    SendScintilla(SCI_SETZOOM, static_cast<unsigned long>(level));
    marginDigits_ = -1;  // the numbers' width changes with their size
    updateMarginWidth();
}

int64_t ByteEditor::zoom() const {
    return SendScintilla(SCI_GETZOOM);
}

void ByteEditor::setWordWrap(bool on) {
    SendScintilla(SCI_SETWRAPMODE, static_cast<long>(on ? SC_WRAP_WORD : SC_WRAP_NONE));
    viewport()->update();
}

void ByteEditor::setLineNumbersVisible(bool visible) {
    lineNumbers_ = visible;
    marginDigits_ = -1;
    updateMarginWidth();
}

void ByteEditor::undo() {
    if (SendScintilla(SCI_CANUNDO) != 0) {
        SendScintilla(SCI_UNDO);
        ++undoneSteps_;
        return;
    }
    if (replaced_.empty()) return;
    AsideDocument earlier = std::move(replaced_.back());
    replaced_.pop_back();
    // Shown again as it was when it was replaced: at the top of its own history.
    earlier.undoneSteps = 0;
    undone_.push_back(switchTo(std::move(earlier)));
}

void ByteEditor::redo() {
    if (!undone_.empty() && undoneSteps_ == 0) {
        AsideDocument later = std::move(undone_.back());
        undone_.pop_back();
        replaced_.push_back(switchTo(std::move(later)));
        return;
    }
    // A document Undo came back to may hold more to redo from before it was replaced;
    // that is never reached, as the replacement comes first.
    if (SendScintilla(SCI_CANREDO) == 0) return;
    SendScintilla(SCI_REDO);
    if (undoneSteps_ > 0) --undoneSteps_;
}

bool ByteEditor::canUndo() const {
    return SendScintilla(SCI_CANUNDO) != 0 || !replaced_.empty();
}

bool ByteEditor::canRedo() const {
    if (!undone_.empty()) return true;
    return SendScintilla(SCI_CANREDO) != 0;
}
void ByteEditor::selectAllText() {
    SendScintilla(SCI_SELECTALL);
}

void ByteEditor::onModified(int position, int modification, const char* text, int length) {
    if (position < columnMark_.position) columnMark_ = {};
    if ((modification & SC_PERFORMED_USER) != 0) forgetUndone();
    if ((modification & SC_MOD_BEFOREINSERT) != 0 && text != nullptr) {
        announceInsertion(*this, position, {text, static_cast<size_t>(length)});
    } else if ((modification & SC_MOD_BEFOREDELETE) != 0) {
        announceRemoval(*this, position, length);
    }
    if ((modification & kChangeEvents) != 0) noteChange();
}

void ByteEditor::noteChange() {
    if (changePending_) return;
    changePending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { deliverChange(); }, Qt::QueuedConnection);
}

void ByteEditor::deliverChange() {
    changePending_ = false;
    updateMarginWidth();
    updatePlaceholder();
    emit changed();
}

void ByteEditor::updateMarginWidth() {
    const int digits = lineNumbers_ ? std::max(2, digitsOf(lineCount())) : 0;
    if (digits == marginDigits_) return;
    marginDigits_ = digits;
    long width = 0;
    if (digits > 0) {
        const std::string widest(static_cast<size_t>(digits), '9');
        width = SendScintilla(SCI_TEXTWIDTH, STYLE_LINENUMBER, widest.c_str()) + 8;
    }
    SendScintilla(SCI_SETMARGINWIDTHN, 0, width);
    if (placeholder_ != nullptr) placeholder_->move(static_cast<int>(width) + 4, 1);
}

void ByteEditor::updatePlaceholder() {
    if (placeholder_ == nullptr) return;
    const bool empty = length() == 0;
    // Whether it is meant to show, not whether it shows: an editor not shown yet (a tab
    // being restored) shows none of its children.
    if (placeholder_->isHidden() == empty) placeholder_->setVisible(empty);
    if (empty) placeholder_->adjustSize();
}

QMimeData* ByteEditor::toMimeData(const QByteArray&, bool) const {
    // Scintilla hands over its own rendering of the selection; take the bytes instead.
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    QByteArray bytes;
    if (end > start) {
        const auto* selected = reinterpret_cast<const char*>(
            SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
        bytes = QByteArray(selected, end - start);
    }
    auto* mime = new QMimeData;
    mime->setData(kBytesMimeType, bytes);
    mime->setText(QString::fromUtf8(bytes));
    return mime;
}

QByteArray ByteEditor::fromMimeData(const QMimeData* source, bool& rectangular) const {
    if (source->hasFormat(kBytesMimeType)) {
        rectangular = false;
        return source->data(kBytesMimeType);
    }
    return QsciScintillaBase::fromMimeData(source, rectangular);
}

bool ByteEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasFormat(kBytesMimeType) || QsciScintillaBase::canInsertFromMimeData(source);
}

void ByteEditor::pasteBytes() {
    // Scintilla's paste would go through its own conversions; insert the bytes as they are.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (mime == nullptr || !canInsertFromMimeData(mime)) return;
    bool rectangular = false;
    const QByteArray bytes = fromMimeData(mime, rectangular);
    insertAtSelection({bytes.constData(), static_cast<size_t>(bytes.size())});
}

void ByteEditor::keyPressEvent(QKeyEvent* event) {
    const QKeyCombination key = event->keyCombination();
    if (event == QKeySequence::Paste) {
        pasteBytes();
    } else if (event == QKeySequence::Undo || key == (Qt::AltModifier | Qt::Key_Backspace)) {
        undo();  // Scintilla's keys for these would miss replaced documents
    } else if (event == QKeySequence::Redo || key == (Qt::ControlModifier | Qt::Key_Y)) {
        redo();
    } else {
        QsciScintillaBase::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ByteEditor::contextMenuEvent(QContextMenuEvent* event) {
    // Scintilla's own menu, but with undo(), redo() and pasteBytes() behind its items.
    const bool selected = SendScintilla(SCI_GETSELECTIONEMPTY) == 0;
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    QMenu menu(this);
    const auto add = [&](const QString& label, bool enabled, auto act) {
        menu.addAction(label, this, act)->setEnabled(enabled);
    };
    add("Undo", canUndo(), [this] { undo(); });
    add("Redo", canRedo(), [this] { redo(); });
    menu.addSeparator();
    add("Cut", selected, [this] { SendScintilla(SCI_CUT); });
    add("Copy", selected, [this] { SendScintilla(SCI_COPY); });
    add("Paste", clipboard != nullptr && canInsertFromMimeData(clipboard),
        [this] { pasteBytes(); });
    add("Delete", selected, [this] { SendScintilla(SCI_CLEAR); });
    menu.addSeparator();
    add("Select All", length() > 0, [this] { selectAllText(); });
    menu.exec(event->globalPos());
    event->accept();
}

void ByteEditor::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) == 0) {
        QsciScintillaBase::wheelEvent(event);
        return;
    }
    // A step per notch of a wheel; a touchpad's small turns add up to one.
    constexpr int kNotch = 120;
    wheelTurned_ += event->angleDelta().y();
    const int steps = wheelTurned_ / kNotch;
    wheelTurned_ %= kNotch;
    if (steps != 0) emit zoomRequested(steps);
    event->accept();
}

void ByteEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFiles(event->mimeData()).empty()) {
        QsciScintillaBase::dragEnterEvent(event);
        return;
    }
    event->acceptProposedAction();
}

void ByteEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedFiles(event->mimeData()).empty()) {
        QsciScintillaBase::dragMoveEvent(event);
        return;
    }
    event->acceptProposedAction();
}

void ByteEditor::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = droppedFiles(event->mimeData());
    if (files.empty()) {
        QsciScintillaBase::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(files);
}

void ByteEditor::insertAtSelection(std::string_view bytes) {
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.data());
    SendScintilla(SCI_SETEMPTYSELECTION,
                  static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
    SendScintilla(SCI_ENDUNDOACTION);
    SendScintilla(SCI_SCROLLCARET);
}

void ByteEditor::changeEvent(QEvent* event) {
    // QScintilla does not follow palette changes by itself.
    if (event->type() == QEvent::PaletteChange) applyPalette();
    QsciScintillaBase::changeEvent(event);
}

void ByteEditor::resizeEvent(QResizeEvent* event) {
    QsciScintillaBase::resizeEvent(event);
    updatePlaceholder();
}

}  // namespace quillet::app
