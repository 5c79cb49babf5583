#pragma once

#include <cstdint>
#include <string>

#include <Qsci/qsciscintillabase.h>

// Reading a Scintilla widget's bytes through its messages, for code that needs the text
// but not the rest of the editor.
namespace quillet::app {

// Bytes in the document.
int64_t textLength(const QsciScintillaBase& editor);

// Lines: line feeds plus one, as Scintilla counts them itself.
int64_t lineTotal(const QsciScintillaBase& editor);

// A copy of bytes [start, end), without moving the gap.
std::string copyRange(const QsciScintillaBase& editor, int64_t start, int64_t end);

}  // namespace quillet::app
