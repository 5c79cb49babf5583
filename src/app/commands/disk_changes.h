#pragma once

#include "app/model/status_message.h"
#include "app/model/workspace.h"

// Noticing what other programs do to an open file: a save asks before overwriting their
// changes, and a tab without edits of its own follows them.
namespace quillet::app {

// The document's file was changed by someone else since this editor read or wrote it. A
// file that is gone counts as unchanged: saving simply creates it again.
bool changedOnDisk(const Document& document);

// When the user comes back to the window: every document without unsaved edits whose file
// changed reads it again, as a step Undo takes back, caret kept on its line; documents
// with edits are left alone until they are saved. A document whose file was deleted is
// marked so and keeps its text as unsaved changes. Every failure shows, together.
void reloadChangedDocuments(const Workspace& workspace, StatusMessage& status);

}  // namespace quillet::app
