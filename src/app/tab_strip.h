#pragma once

#include <cstdint>

// The tab strip, the active tab, the title and the cursor position in the status line.
namespace quillet::app {

struct editorState;
struct documentTab;

// Adds an empty untitled tab at the end and selects it.
void newDocument(editorState& state);

// Makes the tab at `index` active and shows it; an index outside the list is ignored.
void selectTab(editorState& state, int64_t index);

// Brings the strip up to date: "[name *]" for the active tab, "×" beside each.
void refreshTabs(editorState& state);

// Closes the tab at `index`, asking first when it has unsaved changes.
void closeTab(editorState& state, int64_t index);

// "name — Quillet", with " *" after a dirty name; "Quillet" without a tab.
void refreshTitle(editorState& state);

// "path   Ln r, Col c" for the active tab; nothing for another.
void updateCursorStatus(editorState& state, const documentTab* tab);

// The tab at `index` leaves the list without a question; the next active tab follows
// the closing rules.
void removeTab(editorState& state, int64_t index);

}  // namespace quillet::app
