/*
 * Tells assistive technology of insertions, removals, caret moves and selections in a Scintilla
 * editor, doing nothing while the active flag is off. Byte positions become UTF-16 code-unit
 * offsets, clamped to int because Qt's text events take int. Each event goes to a replaceable
 * sink, Qt's accessibility by default.
 */
#include "app/editor/announcements.h"

#include <QAccessible>
#include <algorithm>
#include <climits>

#include "app/editor/code_units.h"
#include "app/editor/scintilla_text.h"

namespace quillet::app {

namespace {

using Sci = QsciScintillaBase;

// Negative offsets become 0 and those past INT_MAX become INT_MAX.
int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

bool active = false;
AnnouncementSink sink = QAccessible::updateAccessibility;

}  // namespace

bool assistiveTechnologyActive() {
    return active;
}

void setAssistiveTechnologyActive(bool nowActive) {
    active = nowActive;
}

void setAnnouncementSink(AnnouncementSink newSink) {
    // A null sink puts Qt's own delivery back.
    sink = newSink != nullptr ? newSink : QAccessible::updateAccessibility;
}

void announceInsertion(QsciScintillaBase& editor, int64_t position, std::string_view bytes) {
    if (!active) return;
    QAccessibleTextInsertEvent event(&editor, clampToInt(codeUnitOffset(editor, position)),
                                     textOfBytes(bytes));
    sink(&event);
}

void announceRemoval(QsciScintillaBase& editor, int64_t position, int64_t length) {
    if (!active) return;
    // The removed text is read from the editor, so this must run before the bytes go.
    QAccessibleTextRemoveEvent event(&editor, clampToInt(codeUnitOffset(editor, position)),
                                     textOfBytes(copyRange(editor, position, position + length)));
    sink(&event);
}

void announceCaret(QsciScintillaBase& editor, bool& hadSelection) {
    if (!active) return;
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const int caretOffset = clampToInt(codeUnitOffset(editor, caret));
    const bool selected = editor.SendScintilla(Sci::SCI_GETSELECTIONEMPTY) == 0;
    // A selection event also goes out the first time after a selection vanished, so its clearing
    // is told once.
    if (selected || hadSelection) {
        const long start = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
        const long end = editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
        // An end at the caret reuses the caret's offset, saving a second walk along the line.
        const int startOffset =
            start == caret ? caretOffset : clampToInt(codeUnitOffset(editor, start));
        const int endOffset = end == caret ? caretOffset : clampToInt(codeUnitOffset(editor, end));
        QAccessibleTextSelectionEvent event(&editor, startOffset, endOffset);
        event.setCursorPosition(caretOffset);
        sink(&event);
        hadSelection = selected;
    }
    QAccessibleTextCursorEvent event(&editor, caretOffset);
    sink(&event);
}

}  // namespace quillet::app
