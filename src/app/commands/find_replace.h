#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/commands/dialogs.h"
#include "app/model/status_message.h"
#include "app/model/workspace.h"

// Edit > Find… and Edit > Replace…, on the document that is active when the dialog opens,
// and Find Next again (F3) on the active one.
namespace quillet::app {

class Search {
  public:
    Search(const Workspace& workspace, Dialogs& dialogs, StatusMessage& status)
        : workspace_(workspace), dialogs_(dialogs), status_(status) {}

    void showFind();
    void showReplace();
    // Find Next with the text the dialogs last looked for; the Find dialog when they have
    // looked for nothing yet. That text is kept in memory only, and the dialogs open empty.
    void findAgain();

  private:
    // Find Next from a dialog, remembered for findAgain.
    void find(Document& document, std::string needle);

    const Workspace& workspace_;
    Dialogs& dialogs_;
    StatusMessage& status_;
    std::optional<std::string> lastNeedle_;
};

// One search step from the document's find position; reports in the status line.
void findNext(Document& document, StatusMessage& status, std::string_view needle);

// Replaces the occurrence findNext would find next.
void replaceNext(Document& document, StatusMessage& status, std::string_view needle,
                 std::string_view replacement);

// Replaces every occurrence; a result over the read limit is refused with an error.
void replaceAll(Document& document, StatusMessage& status, Dialogs& dialogs,
                std::string_view needle, std::string_view replacement);

}  // namespace quillet::app
