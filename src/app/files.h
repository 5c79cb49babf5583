#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

// Opening and saving documents.
namespace quillet::app {

struct editorState;
struct documentTab;

// Files are read whole, up to this many bytes; a larger file is refused.
inline constexpr size_t kReadLimit = size_t{256} << 20;

// File > Open…: the open dialog, then the chosen file in a new tab.
void openDocument(editorState& state);

// File > Recent Files: selects the tab that already shows the file, or opens it.
void openPath(editorState& state, std::string_view path);

// Files dropped on the window: each as openPath, in order.
void openPaths(editorState& state, const std::vector<std::string>& paths);

// Shows a freshly loaded tab, replacing the pristine untitled tab if that is all there is.
void openLoaded(editorState& state, std::shared_ptr<documentTab> tab);

// A file named on the command line (relative to the working folder): opened as openPath
// does, or, when nothing exists there yet, a new clean tab bound to that path, which the
// first save creates.
void openFromCommandLine(editorState& state, std::string_view path);

// File > Save: writes the active tab to its path, or runs Save As for an untitled one.
void save(editorState& state);

// File > Save As…: a folder, then a file name.
void saveAs(editorState& state);

// Writes the tab to `path` atomically, keeping the file's permission bits, then marks it
// clean under that path.
Status saveDocumentTo(editorState& state, documentTab& tab, std::string_view path);

}  // namespace quillet::app
