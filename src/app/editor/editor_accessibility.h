#pragma once

// What assistive technology (a screen reader through AT-SPI) sees of an editor: its text,
// caret and selection, and edits made through it. Offsets are UTF-16 code units (see
// code_units.h); each query costs a lookup of the line and a walk along it. What it is told
// of changes is in announcements.h.
namespace quillet::app {

// Gives editors this interface instead of QScintilla's own, which counts characters from
// the start of the document at every change (Qt asks about the editor's own class before
// QScintilla's), and follows whether assistive technology is active. Call before the
// editors are made: Qt keeps the interface it first made for a widget.
void installEditorAccessibility();

}  // namespace quillet::app
