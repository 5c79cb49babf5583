#pragma once

#include <cstdint>
#include <string_view>

#include <Qsci/qsciscintillabase.h>

class QAccessibleEvent;

// What assistive technology is told of an editor's changes and caret moves, with offsets
// in UTF-16 code units (see code_units.h). Each announcement costs a lookup of the line
// and a walk along it, and nothing at all while no assistive technology is active.
namespace quillet::app {

// Whether assistive technology is active, as Qt last announced it to its observers.
bool assistiveTechnologyActive();
void setAssistiveTechnologyActive(bool active);

// Where the announcements below go: Qt's accessibility, or a listener of a test's (Qt
// delivers nothing where its platform has no accessibility, as offscreen).
using AnnouncementSink = void (*)(QAccessibleEvent* event);
void setAnnouncementSink(AnnouncementSink sink);

// Tells assistive technology of bytes about to go in at `position`.
void announceInsertion(QsciScintillaBase& editor, int64_t position, std::string_view bytes);
// Tells assistive technology of `length` bytes about to go at `position`.
void announceRemoval(QsciScintillaBase& editor, int64_t position, int64_t length);
// Tells assistive technology where the caret is, and of the selection when there is one
// or was one at the last call (`hadSelection` keeps that between calls).
void announceCaret(QsciScintillaBase& editor, bool& hadSelection);

}  // namespace quillet::app
