/*
 * Reads a Scintilla editor's length, line count and byte ranges by sending it messages, and
 * returns plain integers and string copies.
 */
#include "app/editor/scintilla_text.h"

namespace quillet::app {

int64_t textLength(const QsciScintillaBase& editor) {
    return editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
}

int64_t lineTotal(const QsciScintillaBase& editor) {
    return editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
}

std::string copyRange(const QsciScintillaBase& editor, int64_t start, int64_t end) {
    std::string out;
    if (end <= start) return out;
    // Scintilla writes a terminating NUL after the bytes.
    out.resize(static_cast<size_t>(end - start) + 1);
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, static_cast<long>(start),
                         static_cast<long>(end), out.data());
    // Drops the NUL that Scintilla wrote, so exactly end - start bytes remain: for [10, 14) the
    // buffer holds 5 bytes and the result holds 4.
    out.pop_back();
    return out;
}

}  // namespace quillet::app
