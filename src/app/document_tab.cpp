#include "app/document_tab.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include <sys/random.h>

#include "app/editor_state.h"
#include "app/files.h"
#include "app/tab_strip.h"
#include "base/base64.h"
#include "base/paths.h"

namespace quillet::app {

namespace {

// The change handler: runs once after each edit through the editor.
void onEdited(editorState& state, documentTab& tab) {
    if (tab.loading) return;
    tab.dirty = true;
    tab.findFrom = 0;
    recoverySnapshotStep(tab);
    refreshTabs(state);
    refreshTitle(state);
    updateCursorStatus(state, &tab);
}

}  // namespace

documentTab::~documentTab() {
    if (editor) editor->deleteLater();
}

std::string documentTab::displayName() const {
    return path.empty() ? "Untitled" : baseName(path);
}

TabHandle makeEmptyDocument(editorState& state) {
    auto tab = std::make_shared<documentTab>();
    tab->id = randomID();
    tab->editor = new ByteEditor;
    applyWrap(state, *tab->editor);
    tab->editor->setLineNumbersVisible(state.cfg.ShowLineNumbers);
    // The snapshot of the initial text is taken by the autosave tick if it is ever
    // needed (a restored tab), so opening a file does not hold a second copy of it.
    tab->recoveryStale = true;

    // The handlers hold the tab weakly: the editor may outlive it until deleteLater runs.
    const std::weak_ptr<documentTab> weak = tab;
    tab->editor->onChanged = [&state, weak] {
        if (const TabHandle handle = weak.lock()) onEdited(state, *handle);
    };
    tab->editor->onCursorMoved = [&state, weak] {
        if (const TabHandle handle = weak.lock()) updateCursorStatus(state, handle.get());
    };
    tab->editor->onFilesDropped = [&state](const std::vector<std::string>& files) {
        openPaths(state, files);
    };
    return tab;
}

Result<TabHandle> makeDocument(editorState& state, std::string_view path, size_t sizeHint,
                               const DocumentFill& fill) {
    TabHandle tab = makeEmptyDocument(state);
    tab->path = std::string(path);
    if (Status filled = refill(*tab, sizeHint, fill); !filled)
        return std::unexpected(filled.error());
    return tab;
}

Status refill(documentTab& tab, size_t sizeHint, const DocumentFill& fill,
              std::optional<int64_t> caret) {
    DocumentBuilder built(*tab.editor, sizeHint);
    if (Status filled = fill(built); !filled) return filled;
    tab.loading = true;
    const Status adopted = tab.editor->adopt(built, caret);
    tab.loading = false;
    if (!adopted) return adopted;
    tab.editor->setLineEnding(built.firstLineEnding().value_or(textops::LineEnding::Lf));
    return {};
}

DocumentFill fillFrom(ChunkedReader& reader) {
    return [&reader](DocumentBuilder& built) { return built.appendFrom(reader); };
}

std::string randomID() {
    unsigned char bytes[12];
    // The kernel's source directly: starting the crypto library's generator for this
    // would cost the first tab milliseconds at start-up.
    if (::getrandom(bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes)) {
        return encodeBase64({reinterpret_cast<const char*>(bytes), sizeof bytes},
                            Base64Alphabet::UrlSafe);
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

bool isUntouched(const documentTab& tab) {
    return tab.path.empty() && !tab.dirty && tab.editor && tab.editor->length() == 0;
}

int64_t lineCount(std::string_view text) {
    return static_cast<int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void recoverySnapshotStep(documentTab& tab) {
    const std::unique_lock lock(tab.recoveryMu);
    tab.recoveryStale = true;
    ++tab.recoveryVersion;
    tab.recoveryNeeded = true;
}

std::string recoveryFilePath(const editorState& state, const documentTab& tab) {
    if (state.recoveryDir.empty()) return {};
    return joinPath({state.recoveryDir, tab.id + ".recovery"});
}

void clearRecovery(const editorState& state, documentTab& tab) {
    {
        const std::unique_lock lock(tab.recoveryMu);
        ++tab.recoveryVersion;
        tab.recoveryNeeded = false;
    }
    // A missing file is the normal case.
    if (const std::string file = recoveryFilePath(state, tab); !file.empty())
        std::remove(file.c_str());
}

void setTabPath(documentTab& tab, std::string_view path) {
    const std::unique_lock lock(tab.recoveryMu);
    tab.path = std::string(path);
}

}  // namespace quillet::app
