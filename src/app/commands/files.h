#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/dialogs.h"
#include "app/model/settings.h"
#include "app/model/status_message.h"
#include "app/model/workspace.h"

namespace quillet::app {

// Opening and saving documents: File > Open…, Recent Files, dropped files, the command
// line, File > Save and Save As…
class Files {
  public:
    Files(Workspace& workspace, Settings& settings, Dialogs& dialogs, StatusMessage& status)
        : workspace_(workspace), settings_(settings), dialogs_(dialogs), status_(status) {}

    // File > Open…: the open dialog, then the chosen file in a new tab.
    void open();

    // File > Recent Files: selects the tab that already shows the file, or opens it.
    void openPath(std::string_view path);

    // Files dropped on the window: each as openPath, in order.
    void openPaths(const std::vector<std::string>& paths);

    // A file named on the command line (relative to the working folder): opened as
    // openPath does, or, when nothing exists there yet, a new clean tab bound to that
    // path, which the first save creates.
    void openFromCommandLine(std::string_view path);

    // File > Save: writes the active document to its path, or runs Save As for an
    // untitled one.
    void save();

    // File > Save As…: a folder, then a file name.
    void saveAs();

    // Writes the document to `path` atomically, keeping the file's permission bits, then
    // marks it saved under that path.
    Status saveTo(Document& document, std::string_view path);

  private:
    void readAndOpen(const std::string& path);
    void saveAfterAsking(Document& document, const std::string& target);
    void saveUnlessProtected(Document& document, const std::string& target);

    Workspace& workspace_;
    Settings& settings_;
    Dialogs& dialogs_;
    StatusMessage& status_;
};

}  // namespace quillet::app
