#pragma once

#include <string_view>

#include "app/commands/dialogs.h"
#include "app/model/status_message.h"
#include "app/model/workspace.h"

// Edit > Find… and Edit > Replace…, on the document that is active when the dialog opens.
namespace quillet::app {

void showFind(const Workspace& workspace, Dialogs& dialogs, StatusMessage& status);
void showReplace(const Workspace& workspace, Dialogs& dialogs, StatusMessage& status);

// One search step from the document's find position; reports in the status line.
void findNext(Document& document, StatusMessage& status, std::string_view needle);

// Replaces the occurrence findNext would find next.
void replaceNext(Document& document, StatusMessage& status, std::string_view needle,
                 std::string_view replacement);

// Replaces every occurrence; a result over the read limit is refused with an error.
void replaceAll(Document& document, StatusMessage& status, Dialogs& dialogs,
                std::string_view needle, std::string_view replacement);

}  // namespace quillet::app
