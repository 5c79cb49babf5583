#pragma once

#include <string_view>

// Edit > Find… and Edit > Replace…, on the tab that is active when the dialog opens.
namespace quillet::app {

struct editorState;
struct documentTab;

void showFind(editorState& state);
void showReplace(editorState& state);

// One search step from the tab's find position; reports in the status line.
void findNext(editorState& state, documentTab& tab, std::string_view needle);

// Replaces the occurrence findNext would find next.
void replaceNext(editorState& state, documentTab& tab, std::string_view needle,
                 std::string_view replacement);

// Replaces every occurrence.
void replaceAll(editorState& state, documentTab& tab, std::string_view needle,
                std::string_view replacement);

}  // namespace quillet::app
