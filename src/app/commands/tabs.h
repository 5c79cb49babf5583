#pragma once

#include "app/commands/dialogs.h"
#include "app/model/workspace.h"

// File > New Tab, closing tabs and moving between them.
namespace quillet::app {

// Adds an empty untitled document at the end and makes it active.
void newDocument(Workspace& workspace);

// Closes the document at `index`, as closeDocument does; an index outside the list is
// ignored.
void closeTab(Workspace& workspace, Dialogs& dialogs, int64_t index);

// Closes the document, asking first when it has unsaved changes. The last one closed
// leaves an empty untitled document in its place.
void closeDocument(Workspace& workspace, Dialogs& dialogs, Document& document);

// Makes the tab `step` places after the active one active (before it when negative),
// going round from the last to the first and back.
void activateNeighbour(Workspace& workspace, int64_t step);

}  // namespace quillet::app
