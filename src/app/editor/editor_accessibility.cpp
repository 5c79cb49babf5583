/*
 * Exposes ByteEditor to Qt's accessibility framework. A factory hands each ByteEditor an
 * EditorAccessible, which answers text, selection, caret, geometry and edit queries. Qt counts in
 * UTF-16 code units and the editor in bytes, so offsets go in through bytePosition and come out
 * through codeUnitOffset. Text leaves through textOfBytes, so its length matches those offsets.
 * Character, word, sentence and line spans are found in bytes by unitAt, one line at a time. An
 * activation observer passes Qt's active state on and drops each editor's code-unit index when
 * assistive technology goes.
 */
#include "app/editor/editor_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/editor/announcements.h"
#include "app/editor/byte_editor.h"
#include "app/editor/code_units.h"
#include "base/utf8.h"

namespace quillet::app {

namespace {

using Sci = QsciScintillaBase;

struct ByteRange {
    int64_t start;
    int64_t end;
};

// Qt's interface takes int: negatives become 0, and counts above INT_MAX stop there.
int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

unsigned long at(int64_t position) {
    return static_cast<unsigned long>(position);
}

enum class Kind { Space, Word, Punctuation };

Kind kindOf(const Utf8Step& step) {
    if (!step.valid) return Kind::Word;  // a stray byte is shown as one mark among letters
    const char32_t c = step.codePoint;
    if (isWhiteSpace(c)) return Kind::Space;
    // A code point above 0xFFFF cannot be held by one QChar, so it is taken as a letter. An
    // underscore joins words, so "a_b" is one word.
    if (c == '_' || c > 0xFFFF) return Kind::Word;
    const QChar character(static_cast<char16_t>(c));
    return character.isLetterOrNumber() || character.isMark() ? Kind::Word : Kind::Punctuation;
}

bool endsSentence(const Utf8Step& step) {
    return step.valid && (step.codePoint == '.' || step.codePoint == '!' || step.codePoint == '?');
}

// Where the words or sentences of a line begin, its start first. A word (a run of letters
// and digits, or of punctuation) runs on to the next one's start, taking the spaces after
// it; a sentence ends with the spaces after ".", "!" or "?".
std::vector<size_t> unitStarts(std::string_view line, QAccessible::TextBoundaryType boundary) {
    // Example, words in "foo, bar": ',' differs from 'f' and starts at 3, and 'b' follows a space
    // and starts at 5, giving {0, 3, 5}. Spans are "foo", ", " and "bar". Leading spaces belong to
    // the unit at 0.
    std::vector<size_t> starts{0};
    Kind previous = Kind::Space;
    bool lastEndsSentence = false;
    bool sentenceOver = false;
    for (size_t offset = 0; offset < line.size();) {
        const Utf8Step step = decodeUtf8(line, offset);
        const Kind kind = kindOf(step);
        // Any boundary other than WordBoundary is split as sentences.
        const bool begins = boundary == QAccessible::WordBoundary
                                ? kind != Kind::Space && kind != previous
                                : kind != Kind::Space && sentenceOver;
        if (begins && offset > 0) starts.push_back(offset);
        // A sentence ends only once a space follows ".", "!" or "?". In "3.5" the '5' clears the
        // flag, so no split happens; in "Hi. Yo" the 'Y' at 4 starts one.
        if (kind == Kind::Space) {
            sentenceOver = sentenceOver || lastEndsSentence;
        } else {
            sentenceOver = false;
            lastEndsSentence = endsSentence(step);
        }
        previous = kind;
        offset += step.length;
    }
    return starts;
}

// The unit of `boundary` that holds byte `position` (a character start).
ByteRange unitAt(const ByteEditor& editor, int64_t position,
                 QAccessible::TextBoundaryType boundary) {
    const auto length = static_cast<int64_t>(editor.length());
    // NoBoundary is the whole document.
    if (boundary == QAccessible::NoBoundary) return {0, length};
    if (boundary == QAccessible::CharBoundary) {
        // At or past the end there is no character, so the span is empty there.
        if (position >= length) return {length, length};
        // Four bytes hold the longest UTF-8 sequence, so the first step decodes whole.
        const std::string window = editor.copyRange(position, std::min(length, position + 4));
        return {position, position + static_cast<int64_t>(decodeUtf8(window, 0).length)};
    }
    // Lines are the file's lines, ended by their line end; a plain-text line is also
    // its paragraph.
    const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, at(position));
    // The end is the next line's start, so a line's span includes its line end.
    const ByteRange lineRange{editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, at(line)),
                              editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, at(line + 1))};
    if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary)
        return lineRange;
    const std::string text = editor.copyRange(lineRange.start, lineRange.end);
    const std::vector<size_t> starts = unitStarts(text, boundary);
    const auto inLine = static_cast<size_t>(position - lineRange.start);
    // starts[0] is 0 and never above inLine, so prev(next) always exists. Example: with starts {0,
    // 3, 5} and inLine 4, next points at 5 and the span is [3, 5). The last unit runs to the
    // line's end.
    const auto next = std::upper_bound(starts.begin(), starts.end(), inLine);
    const int64_t end =
        next == starts.end() ? lineRange.end : lineRange.start + static_cast<int64_t>(*next);
    return {lineRange.start + static_cast<int64_t>(*std::prev(next)), end};
}

class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
  public:
    explicit EditorAccessible(ByteEditor* editor)
        : QAccessibleWidget(editor, QAccessible::EditableText, "Document") {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // Selection: Scintilla's main selection, the only one the editor makes.
    int selectionCount() const override {
        // Scintilla always has a main selection; an empty one counts as none.
        return editor().SendScintilla(Sci::SCI_GETSELECTIONEMPTY) != 0 ? 0 : 1;
    }
    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // Both offsets stay 0 for any index but 0 or when nothing is selected.
        if (index != 0 || selectionCount() == 0) return;
        *startOffset = unitOf(editor().SendScintilla(Sci::SCI_GETSELECTIONSTART));
        *endOffset = unitOf(editor().SendScintilla(Sci::SCI_GETSELECTIONEND));
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int index) override {
        if (index != 0) return;
        // Collapses the selection onto the caret, which stays where it is.
        editor().SendScintilla(Sci::SCI_SETEMPTYSELECTION,
                               at(editor().SendScintilla(Sci::SCI_GETCURRENTPOS)));
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        if (index != 0) return;
        // SCI_SETSEL puts the anchor at the start and the caret at the end.
        editor().SendScintilla(Sci::SCI_SETSEL, at(byteOf(startOffset)),
                               static_cast<long>(byteOf(endOffset)));
    }

    int cursorPosition() const override {
        return unitOf(editor().SendScintilla(Sci::SCI_GETCURRENTPOS));
    }
    void setCursorPosition(int position) override {
        // SCI_GOTOPOS also drops any selection and scrolls the caret into view.
        editor().SendScintilla(Sci::SCI_GOTOPOS, at(byteOf(position)));
    }

    int characterCount() const override { return clampToInt(codeUnitCount(editor())); }

    QString text(int startOffset, int endOffset) const override {
        // A reversed or empty range gives no text; bytePosition moves each offset to a character's
        // start.
        if (endOffset <= startOffset) return {};
        return textOfBytes(editor().copyRange(byteOf(startOffset), byteOf(endOffset)));
    }
    using QAccessibleWidget::text;

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return textOf(unitAt(editor(), boundaryByte(offset), boundary), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        const ByteRange current = unitAt(editor(), boundaryByte(offset), boundary);
        // Nothing precedes the first unit, so an empty range at 0 is returned.
        if (current.start == 0) return textOf({0, 0}, startOffset, endOffset);
        // One unit back is in the unit before, whatever its kind.
        const int64_t before = bytePosition(editor(), codeUnitOffset(editor(), current.start) - 1);
        return textOf(unitAt(editor(), before, boundary), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        const ByteRange current = unitAt(editor(), boundaryByte(offset), boundary);
        const auto length = static_cast<int64_t>(editor().length());
        // At the last unit there is nothing after, so an empty range at the end is returned.
        if (current.end >= length) return textOf({length, length}, startOffset, endOffset);
        // current.end is where the next unit starts, which after a line's last unit is the next
        // line's start.
        return textOf(unitAt(editor(), current.end, boundary), startOffset, endOffset);
    }

    QRect characterRect(int offset) const override {
        const int64_t position = byteOf(offset);
        const ByteRange character = unitAt(editor(), position, QAccessible::CharBoundary);
        // Scintilla's points are relative to the viewport; they become global further down.
        const long x =
            editor().SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(position));
        const long y =
            editor().SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(position));
        const long nextX = editor().SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL,
                                                  static_cast<long>(character.end));
        const long nextY = editor().SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL,
                                                  static_cast<long>(character.end));
        const long line = editor().SendScintilla(Sci::SCI_LINEFROMPOSITION, at(position));
        // The height is that of the character's line.
        const long height = editor().SendScintilla(Sci::SCI_TEXTHEIGHT, at(line));
        // A line end, or a character at the end of a wrapped row, has no next x on its row.
        const long width =
            nextY == y && nextX > x
                ? nextX - x
                : editor().SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, " ");
        const QPoint topLeft =
            editor().viewport()->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y)));
        return {topLeft, QSize(static_cast<int>(width), static_cast<int>(height))};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = editor().viewport()->mapFromGlobal(point);
        const long position = editor().SendScintilla(Sci::SCI_CHARPOSITIONFROMPOINTCLOSE,
                                                     at(local.x()), static_cast<long>(local.y()));
        // SCI_CHARPOSITIONFROMPOINTCLOSE gives -1 when the point is not near any text, and Qt
        // receives -1 too.
        return position < 0 ? -1 : unitOf(position);
    }

    void scrollToSubstring(int startIndex, int endIndex) override {
        // Scintilla makes its second argument visible first, so when the range is taller than the
        // view, the start is what shows.
        editor().SendScintilla(Sci::SCI_SCROLLRANGE, at(byteOf(endIndex)),
                               static_cast<long>(byteOf(startIndex)));
    }

    // Plain text: no attributes, over the whole of it.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void deleteText(int startOffset, int endOffset) override {
        // Deleting, inserting and replacing all end in editAsUser, so each is one undoable step
        // announced to the change handler.
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        const int64_t start = byteOf(startOffset);
        // An end before the start becomes the start, turning the edit into an insertion there.
        const int64_t end = std::max(start, byteOf(endOffset));
        // Qt hands over UTF-16; the document takes UTF-8 bytes.
        const QByteArray bytes = text.toUtf8();
        editor().editAsUser(start, end, {bytes.constData(), static_cast<size_t>(bytes.size())});
    }

  private:
    // The widget is the ByteEditor given at construction.
    ByteEditor& editor() const { return *static_cast<ByteEditor*>(widget()); }
    int64_t byteOf(int offset) const { return bytePosition(editor(), offset); }
    // Qt passes -1 for the end of the text.
    int64_t boundaryByte(int offset) const {
        // Any negative offset, not only -1, maps to the end.
        return offset < 0 ? static_cast<int64_t>(editor().length()) : byteOf(offset);
    }
    int unitOf(int64_t position) const { return clampToInt(codeUnitOffset(editor(), position)); }

    QString textOf(ByteRange range, int* startOffset, int* endOffset) const {
        const std::string bytes = editor().copyRange(range.start, range.end);
        const int64_t start = codeUnitOffset(editor(), range.start);
        *startOffset = clampToInt(start);
        *endOffset = clampToInt(start + codeUnitsIn(bytes));
        return textOfBytes(bytes);
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    // Only the exact class name matches; any other object gets null, so Qt goes on to other
    // factories.
    if (className == QLatin1String(ByteEditor::staticMetaObject.className()))
        return new EditorAccessible(static_cast<ByteEditor*>(object));
    return nullptr;
}

// Follows Qt's word on assistive technology. Once none is left, nobody needs the
// code-unit indexes any more.
class ActivityObserver : public QAccessible::ActivationObserver {
  public:
    // Turning on builds nothing here; dropping releases each editor's index, which the next query
    // would rebuild.
    void accessibilityActiveChanged(bool nowActive) override {
        setAssistiveTechnologyActive(nowActive);
        if (nowActive) return;  // each editor makes its index when first asked
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* editor = qobject_cast<ByteEditor*>(widget)) dropCodeUnitIndex(*editor);
        }
    }
};

}  // namespace

void installEditorAccessibility() {
    // A static local runs its initializer once, so repeated calls install the factory and observer
    // only once; the observer lives for the whole program.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        // The observer reports only later changes, so the state at install time is set here.
        setAssistiveTechnologyActive(QAccessible::isActive());
        static ActivityObserver observer;
        QAccessible::installActivationObserver(&observer);
        return true;
    }();
    (void)installed;
}

}  // namespace quillet::app
