#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

#include <Qsci/qsciscintillabase.h>

// Offsets as assistive technology counts them: UTF-16 code units over the document's bytes.
// A well-formed character is one unit, two outside the Basic Multilingual Plane; a stray
// byte (invalid UTF-8) is one unit of its own, shown as U+FFFD, just as the editor shows it
// as one mark. Scintilla's per-line index counts the same way, so a query costs a lookup of
// the line and a walk along it, never a walk from the start of the document.
namespace quillet::app {

// Scintilla's per-line count of UTF-16 code units, which the queries below need. It costs
// one pass over the document and some bytes a line, and is kept up to date at every change
// after that, so it is made on first use only and dropped when no assistive technology is
// left to ask. A new document starts without.
void keepCodeUnitIndex(const QsciScintillaBase& editor);
void dropCodeUnitIndex(const QsciScintillaBase& editor);

// Code units the bytes make up.
int64_t codeUnitsIn(std::string_view bytes);

// The bytes as text of exactly codeUnitsIn(bytes) units.
QString textOfBytes(std::string_view bytes);

// Code units in the whole document.
int64_t codeUnitCount(const QsciScintillaBase& editor);

// Code units before byte `position`; a position inside a character counts the whole
// character as before it.
int64_t codeUnitOffset(const QsciScintillaBase& editor, int64_t position);

// The byte position of code unit `offset`, clamped to the document. An offset between the
// two halves of a surrogate pair maps to the start of their character.
int64_t bytePosition(const QsciScintillaBase& editor, int64_t offset);

}  // namespace quillet::app
