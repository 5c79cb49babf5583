/*
 * Opens files into tabs and saves tabs to disk, on the UI thread and through the state's dialogs.
 * Each way of opening a file ends in readAndOpen, which streams the file into a new document.
 * openLoaded then places the tab, in place of a pristine untitled tab where there is one, records
 * it in recent files, saves settings and rebuilds the menus. Each way of saving ends in
 * saveDocumentTo, which resolves symbolic links, keeps permission bits and writes atomically, then
 * marks the tab clean and refreshes recent files, tabs, title and status. Dialog answers arrive
 * later through callbacks, so those callbacks capture tab handles rather than raw pointers.
 */
#include "app/files.h"

#include <QLineEdit>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/disk_changes.h"
#include "app/editor_state.h"
#include "app/menus.h"
#include "app/tab_strip.h"
#include "atomicfile/atomic_file.h"
#include "base/file_mode.h"
#include "base/file_read.h"
#include "base/link_target.h"
#include "base/paths.h"
#include "base/utf8.h"

namespace quillet::app {

namespace {

// Permission bits for a file that does not exist yet; a target that already exists keeps its own
// bits through permissionBitsOr.
constexpr mode_t kNewFileMode = 0644;

// Exactly one tab, and that one as start-up made it.
bool isPristine(const editorState& state) {
    return state.docs.size() == 1 && isUntouched(*state.docs.front());
}

// A new tab goes at the end of the strip, or in place of the pristine untitled tab, and
// becomes the active one.
void addTab(editorState& state, TabHandle tab) {
    if (isPristine(state)) {
        // The untitled tab's recovery data is cleared and its editor is taken out of the stack
        // before its handle is overwritten, which drops the old tab.
        clearRecovery(state, *state.docs.front());
        state.host->removeWidget(state.docs.front()->editor);
        state.docs.front() = std::move(tab);
    } else {
        state.docs.push_back(std::move(tab));
    }
    // The new tab is always the last one, whether it replaced the only tab (index 0) or was
    // appended.
    selectTab(state, static_cast<int64_t>(state.docs.size()) - 1);
}

// The file goes from disk into the new tab's document in chunks, never held twice.
void readAndOpen(editorState& state, const std::string& path) {
    // Refused here when over the limit, before the document's buffer is sized from it.
    Result<ChunkedReader> reader = ChunkedReader::open(path, kReadLimit);
    if (!reader) {
        state.dialogs->error(reader.error());
        return;
    }
    Result<TabHandle> tab = makeDocument(state, path, reader->sizeHint(), fillFrom(*reader));
    if (!tab) {
        state.dialogs->error(tab.error());
        return;
    }
    (*tab)->diskStamp = diskStampOf(path);
    openLoaded(state, std::move(*tab));
}

// Saves to `target` once the user has agreed to replace another file there.
void saveAfterAsking(editorState& state, const TabHandle& tab, const std::string& target) {
    struct stat info {};
    // lstat counts a dangling symbolic link at the target as a file to ask about; saving over the
    // tab's own path never asks.
    const bool replacesAnother =
        ::lstat(target.c_str(), &info) == 0 && !samePath(target, tab->path);
    // Captures the handle by value, so the tab lives until the confirmation is answered, even if
    // it is closed meanwhile.
    auto write = [&state, tab, target] {
        if (Status saved = saveDocumentTo(state, *tab, target); !saved)
            state.dialogs->error(saved.error());
    };
    if (!replacesAnother) {
        write();
        return;
    }
    state.dialogs->confirm(
        "Replace file?", QString::fromUtf8(target) + " already exists. Do you want to replace it?",
        [write](bool yes) {
            if (yes) write();
        });
}

}  // namespace

void openDocument(editorState& state) {
    state.dialogs->openFile([&state](const FileChoice& choice) {
        if (choice.error) {
            state.dialogs->error(*choice.error);
            return;
        }
        // A cancelled dialog opens nothing and reports nothing.
        if (choice.chosen()) readAndOpen(state, cleanPath(choice.path));
    });
}

void openPath(editorState& state, std::string_view path) {
    const std::string cleaned = cleanPath(path);
    for (size_t i = 0; i < state.docs.size(); ++i) {
        const std::string& open = state.docs[i]->path;
        // Untitled tabs have empty paths, so they never match.
        if (!open.empty() && samePath(open, cleaned)) {
            selectTab(state, static_cast<int64_t>(i));
            return;
        }
    }
    readAndOpen(state, cleaned);
}

void openPaths(editorState& state, const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        openPath(state, path);
}

void openLoaded(editorState& state, TabHandle tab) {
    const std::string path = tab->path;
    addTab(state, std::move(tab));
    state.cfg.AddRecent(path);
    saveConfig(state);
    installMenus(state);
    setStatus(state, "Opened: " + path);
}

void openFromCommandLine(editorState& state, std::string_view path) {
    std::string absolute = cleanPath(path);
    if (!isAbsolutePath(absolute)) {
        std::error_code error;
        // A relative name is taken against the working folder.
        absolute = joinPath({std::filesystem::current_path(error).string(), absolute});
    }
    struct stat info {};
    // Anything but a clear "does not exist" goes to openPath, so an unreadable or blocked path
    // shows the read error instead of becoming a new tab.
    if (::stat(absolute.c_str(), &info) == 0 || errno != ENOENT) {
        openPath(state, absolute);
        return;
    }
    for (const TabHandle& open : state.docs) {
        // A tab already bound to this missing path is left as it is, not doubled.
        if (samePath(open->path, absolute)) return;
    }
    // Nothing is added to recent files here; saveDocumentTo does that on the first save.
    TabHandle tab = makeEmptyDocument(state);
    setTabPath(*tab, absolute);
    addTab(state, std::move(tab));
}

void save(editorState& state) {
    documentTab* tab = activeDoc(state);
    if (tab == nullptr) return;
    if (tab->path.empty()) {
        saveAs(state);
        return;
    }
    const auto write = [&state](documentTab& target) {
        if (Status saved = saveDocumentTo(state, target, target.path); !saved)
            state.dialogs->error(saved.error());
    };
    if (!changedOnDisk(*tab)) {
        write(*tab);
        return;
    }
    // Another program wrote the file since: its changes are not overwritten unasked.
    const std::weak_ptr<documentTab> asked = state.docs[static_cast<size_t>(state.active)];
    state.dialogs->confirm("File changed on disk",
                           QString::fromUtf8(tab->path) +
                               " was changed by another program since it was opened here. "
                               "Overwrite it?",
                           [asked, write](bool yes) {
                               if (const TabHandle target = asked.lock(); yes && target)
                                   write(*target);
                           });
}

void saveAs(editorState& state) {
    if (activeDoc(state) == nullptr) return;
    // Held as a shared handle because the folder dialog and the form answer after this function
    // returns.
    const TabHandle tab = state.docs[static_cast<size_t>(state.active)];
    state.dialogs->openFolder([&state, tab](const FileChoice& folder) {
        if (folder.error) {
            state.dialogs->error(*folder.error);
            return;
        }
        if (!folder.chosen()) return;
        auto* name = new QLineEdit;
        const std::string shown = tab->displayName();
        // Untitled tabs, and any tab whose display name is exactly "Untitled", start with
        // untitled.txt.
        name->setText(tab->path.empty() || shown == "Untitled" ? QString("untitled.txt")
                                                               : QString::fromUtf8(shown));
        const std::string folderPath = cleanPath(folder.path);
        state.dialogs->form("Save As", "Save", "Cancel", {{"File name", name}}, {},
                            [&state, tab, name, folderPath](bool yes) {
                                if (!yes) return;
                                const QByteArray typed = name->text().toUtf8();
                                const std::string trimmed(trimWhiteSpace(
                                    {typed.constData(), static_cast<size_t>(typed.size())}));
                                // Rejects blank names and any name with a folder part, so a name
                                // such as "a/b" or ".." cannot leave the chosen folder.
                                if (trimmed.empty() || trimmed != baseName(trimmed) ||
                                    trimmed.find(kPathSeparator) != std::string::npos ||
                                    trimmed == "." || trimmed == "..") {
                                    state.dialogs->error(
                                        Error{"enter a valid file name without folder separators"});
                                    return;
                                }
                                saveAfterAsking(state, tab, joinPath({folderPath, trimmed}));
                            });
    });
}

Status saveDocumentTo(editorState& state, documentTab& tab, std::string_view path) {
    if (path.empty()) return fail("invalid save path");
    // Through a symbolic link, the link's target is replaced and the link stays.
    const Result<std::string> resolved = finalTarget(path);
    // If the chain of links cannot be resolved, nothing is written.
    if (!resolved) return fail("atomic save failed: " + resolved.error().message);
    const std::string& target = *resolved;
    const mode_t perm = permissionBitsOr(target, kNewFileMode);
    // Written from either side of the editor's gap, so saving never moves the text.
    const std::array<std::string_view, 2> text = tab.editor->pieces();
    if (Status written = atomicfile::Write(target, text, perm); !written) {
        return fail("atomic save failed: " + written.error().message);
    }
    // The tab takes the path as given, not the resolved target, so it keeps showing the link's
    // name.
    setTabPath(tab, cleanPath(path));
    tab.diskStamp = diskStampOf(target);
    tab.dirty = false;
    tab.findFrom = 0;
    // Recovery data is dropped only after the atomic write has succeeded; on any earlier failure
    // it stays.
    clearRecovery(state, tab);
    state.cfg.AddRecent(tab.path);
    saveConfig(state);
    installMenus(state);
    refreshTabs(state);
    refreshTitle(state);
    setStatus(state, "Saved atomically: " + tab.path);
    return {};
}

}  // namespace quillet::app
