#pragma once

#include <cstdint>
#include <string_view>

class QAccessibleEvent;

// What assistive technology (a screen reader through AT-SPI) sees of an editor: its text,
// caret and selection, edits made through it, and the changes it is told of. Offsets are
// UTF-16 code units (see code_units.h); each query and each announcement costs a lookup of
// the line and a walk along it, and nothing at all while no assistive technology is active.
namespace quillet::app {

class ByteEditor;

// Gives editors this interface instead of QScintilla's own, which counts characters from
// the start of the document at every change (Qt asks about the editor's own class before
// QScintilla's), and the status line its role. Call before the widgets are made: Qt keeps
// the interface it first made for a widget.
void installEditorAccessibility();

// Whether assistive technology is active, as Qt last announced it to its observers.
bool assistiveTechnologyActive();

// Where the announcements below go: Qt's accessibility, or a listener of a test's (Qt
// delivers nothing where its platform has no accessibility, as offscreen).
using AnnouncementSink = void (*)(QAccessibleEvent* event);
void setAnnouncementSink(AnnouncementSink sink);

// Tells assistive technology of bytes about to go in at `position`.
void announceInsertion(ByteEditor& editor, int64_t position, std::string_view bytes);
// Tells assistive technology of `length` bytes about to go at `position`.
void announceRemoval(ByteEditor& editor, int64_t position, int64_t length);
// Tells assistive technology where the caret is, and of the selection when there is one
// or was one at the last call (`hadSelection` keeps that between calls).
void announceCaret(ByteEditor& editor, bool& hadSelection);

}  // namespace quillet::app
