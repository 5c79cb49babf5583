/*
 * Maps byte positions in a Scintilla document to UTF-16 code-unit offsets and back, and turns
 * bytes into QString text of matching length. Each position query first makes sure Scintilla's
 * per-line UTF-16 index exists. It then reads the line's byte start and first unit from that index
 * and decodes only that line's bytes. Every walk counts units through unitsOf, so codeUnitsIn,
 * textOfBytes and the offset queries agree on every count.
 */
#include "app/editor/code_units.h"

#include <algorithm>
#include <string>

#include "app/editor/scintilla_text.h"
#include "base/utf8.h"

namespace quillet::app {

namespace {

constexpr unsigned long kUtf16 = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;

// A valid 4-byte sequence lies outside the Basic Multilingual Plane and becomes a surrogate pair.
// Every other step, including an invalid one, is one unit, matching the single U+FFFD that
// textOfBytes writes for it.
int64_t unitsOf(const Utf8Step& step) {
    return step.valid && step.length == 4 ? 2 : 1;
}

// start and firstUnit come from Scintilla; end is the next line's start, so the span takes in the
// line's line end bytes.
struct LineSpan {
    int64_t line;
    int64_t start;  // bytes
    int64_t end;
    int64_t firstUnit;
};

LineSpan lineSpan(const QsciScintillaBase& editor, int64_t line) {
    const auto at = static_cast<unsigned long>(line);
    return {line, editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, at),
            editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, at + 1),
            editor.SendScintilla(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, at,
                                 static_cast<long>(kUtf16))};
}

}  // namespace

void keepCodeUnitIndex(const QsciScintillaBase& editor) {
    // Scintilla counts allocations; ours is one at most, and a new document has none.
    if ((editor.SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX) & kUtf16) != 0) return;
    editor.SendScintilla(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX, kUtf16);
}

// One release matches the single allocation keepCodeUnitIndex makes; the flag check makes a second
// drop do nothing.
void dropCodeUnitIndex(const QsciScintillaBase& editor) {
    if ((editor.SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX) & kUtf16) == 0) return;
    editor.SendScintilla(QsciScintillaBase::SCI_RELEASELINECHARACTERINDEX, kUtf16);
}

// For example, "a", "é" (2 bytes) and an emoji (4 bytes) give 1 + 1 + 2 = 4 units.
int64_t codeUnitsIn(std::string_view bytes) {
    int64_t units = 0;
    for (size_t at = 0; at < bytes.size();) {
        const Utf8Step step = decodeUtf8(bytes, at);
        units += unitsOf(step);
        at += step.length;
    }
    return units;
}

QString textOfBytes(std::string_view bytes) {
    QString text;
    // One unit per byte is always enough, since no step yields more units than it has bytes.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t at = 0; at < bytes.size();) {
        const Utf8Step step = decodeUtf8(bytes, at);
        if (!step.valid) {
            text.append(QChar::ReplacementCharacter);
        } else if (step.length == 4) {
            text.append(QChar::highSurrogate(step.codePoint));
            text.append(QChar::lowSurrogate(step.codePoint));
        } else {
            // A valid step of 1 to 3 bytes has a code point no higher than 0xFFFF, so it fits one
            // char16_t.
            text.append(QChar(static_cast<char16_t>(step.codePoint)));
        }
        at += step.length;
    }
    return text;
}

int64_t codeUnitCount(const QsciScintillaBase& editor) {
    keepCodeUnitIndex(editor);
    // Only the last line is decoded; the index already gives how many units come before it.
    const LineSpan last = lineSpan(editor, lineTotal(editor) - 1);
    return last.firstUnit + codeUnitsIn(copyRange(editor, last.start, last.end));
}

int64_t codeUnitOffset(const QsciScintillaBase& editor, int64_t position) {
    keepCodeUnitIndex(editor);
    position = std::clamp<int64_t>(position, 0, textLength(editor));
    const LineSpan span =
        lineSpan(editor, editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                              static_cast<unsigned long>(position)));
    // A character cut by `position` is read whole: it runs at most 3 bytes past it.
    const std::string line = copyRange(editor, span.start, std::min(span.end, position + 3));
    const auto before = static_cast<size_t>(position - span.start);
    int64_t units = 0;
    for (size_t at = 0; at < before;) {
        const Utf8Step step = decodeUtf8(line, at);
        units += unitsOf(step);
        at += step.length;
    }
    return span.firstUnit + units;
}

int64_t bytePosition(const QsciScintillaBase& editor, int64_t offset) {
    keepCodeUnitIndex(editor);
    // Zero and negative offsets map to the document's start without a lookup.
    if (offset <= 0) return 0;
    const LineSpan span =
        lineSpan(editor, editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION,
                                              static_cast<unsigned long>(offset),
                                              static_cast<long>(kUtf16)));
    const std::string line = copyRange(editor, span.start, span.end);
    int64_t units = span.firstUnit;
    size_t at = 0;
    // Example: for a line "a😀b" starting at unit 0, offset 2 lies between the emoji's halves. 'a'
    // brings units to 1; the emoji would make 3 > 2, so the walk stops at byte 1, the emoji's
    // start. An offset past the line's units runs the walk to span.end.
    while (at < line.size()) {
        const Utf8Step step = decodeUtf8(line, at);
        if (units + unitsOf(step) > offset) break;
        units += unitsOf(step);
        at += step.length;
    }
    return span.start + static_cast<int64_t>(at);
}

}  // namespace quillet::app
