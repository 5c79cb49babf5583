#include "app/recovery.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>

#include "app/editor_state.h"
#include "app/tab_strip.h"
#include "atomicfile/atomic_file.h"
#include "base/base64.h"
#include "base/file_read.h"
#include "base/paths.h"
#include "base/utf8.h"

namespace quillet::app {

namespace {

constexpr mode_t kRecoveryMode = 0600;
constexpr std::string_view kSuffix = ".recovery";
constexpr std::string_view kHeader = "path=";

struct SnapshotRead {
    std::shared_ptr<const std::string> text;
    std::string path;
    uint64_t version = 0;
    bool needed = false;
};

SnapshotRead readSnapshot(const documentTab& tab) {
    const std::shared_lock lock(tab.recoveryMu);
    return {tab.recoveryText, tab.path, tab.recoveryVersion, tab.recoveryNeeded};
}

// Runs takeSnapshots on the UI thread and waits for it, giving up when stop is
// requested: the UI thread may never run the job once its event loop has ended.
std::optional<std::vector<TabHandle>> tabsFromUiThread(editorState& state, UiThreadQueue* ui,
                                                       std::stop_token stop) {
    auto promise = std::make_shared<std::promise<std::vector<TabHandle>>>();
    std::future<std::vector<TabHandle>> result = promise->get_future();
    ui->post([&state, promise] { promise->set_value(takeSnapshots(state)); });
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (stop.stop_requested()) return std::nullopt;
    }
    return result.get();
}

void autosaveLoop(std::stop_token stop, editorState& state, UiThreadQueue* ui,
                  std::string recoveryDir, std::chrono::milliseconds period) {
    SnapshotWriter writer(std::move(recoveryDir));
    std::mutex mutex;
    std::condition_variable_any tick;
    auto next = std::chrono::steady_clock::now() + period;
    for (;;) {
        {
            // Sleeps until the next tick; a stop request wakes it at once.
            std::unique_lock lock(mutex);
            tick.wait_until(lock, stop, next, [] { return false; });
            if (stop.stop_requested()) return;
        }
        next += period;
        const std::optional<std::vector<TabHandle>> tabs = tabsFromUiThread(state, ui, stop);
        if (!tabs) return;
        writer.write(*tabs);
    }
}

struct HeaderLine {
    std::string text;
    bool complete = false;
};

// Gathers a recovery file's header line from the front of what is read; returns what
// follows it in `chunk` (nothing while the line goes on).
std::string_view takeHeader(HeaderLine& header, std::string_view chunk) {
    if (header.complete) return chunk;
    const size_t feed = chunk.find('\n');
    header.text.append(chunk.substr(0, feed));
    if (feed == std::string_view::npos) return {};
    header.complete = true;
    return chunk.substr(feed + 1);
}

// The tab a recovery file describes, or nothing when the file can't be used (it stays).
// The text goes from the file into the tab's document in chunks.
TabHandle restoreTab(editorState& state, const std::string& file) {
    Result<ChunkedReader> reader = ChunkedReader::open(file);
    if (!reader) return nullptr;
    HeaderLine header;
    Result<TabHandle> tab =
        makeDocument(state, "", reader->sizeHint(), [&](DocumentBuilder& built) -> Status {
            Status read = reader->readAll(
                std::numeric_limits<size_t>::max(),
                [&](std::string_view chunk) { return built.append(takeHeader(header, chunk)); });
            if (read && !header.complete) return fail("no header line in " + file);
            return read;
        });
    if (!tab) return nullptr;

    std::string_view path = header.text;
    if (path.starts_with(kHeader)) path.remove_prefix(kHeader.size());
    // A header that is not valid base64 names no file: the tab comes back untitled, so it
    // can never be saved over a file nobody meant.
    setTabPath(**tab, decodeBase64(path).value_or(""));
    std::string name = baseName(file);
    name.resize(name.size() - kSuffix.size());
    (*tab)->id = std::move(name);
    (*tab)->dirty = true;
    {
        const std::unique_lock lock((*tab)->recoveryMu);
        (*tab)->recoveryNeeded = true;
        ++(*tab)->recoveryVersion;
    }
    return std::move(*tab);
}

std::vector<std::string> recoveryFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= kSuffix.size() && name.ends_with(kSuffix) && !it->is_directory()) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> files;
    for (const std::string& name : names)
        files.push_back(joinPath({folder, name}));
    return files;
}

}  // namespace

std::string recoveryFileHeader(std::string_view path) {
    std::string header(kHeader);
    header.append(encodeBase64(path)).push_back('\n');
    return header;
}

std::vector<TabHandle> takeSnapshots(editorState& state) {
    for (const TabHandle& tab : state.docs) {
        bool copyNeeded = false;
        {
            const std::shared_lock lock(tab->recoveryMu);
            copyNeeded = tab->recoveryStale && tab->recoveryNeeded;
        }
        if (!copyNeeded || !tab->editor) continue;
        std::shared_ptr<const std::string> previous;
        {
            const std::unique_lock lock(tab->recoveryMu);
            previous = std::move(tab->recoveryText);
        }
        // The writer runs after this job and lets go of its snapshots when done, so the
        // previous buffer is normally free again. Snapshots are created non-const.
        auto text = previous.use_count() == 1 ? std::const_pointer_cast<std::string>(previous)
                                              : std::make_shared<std::string>();
        previous.reset();
        tab->editor->copyBytes(*text);
        const std::unique_lock lock(tab->recoveryMu);
        tab->recoveryText = std::move(text);
        tab->recoveryStale = false;
    }
    return state.docs;
}

void SnapshotWriter::write(const std::vector<TabHandle>& tabs) {
    for (const TabHandle& tab : tabs) {
        const SnapshotRead first = readSnapshot(*tab);
        if (!first.needed || !first.text || trimWhiteSpace(*first.text).empty()) continue;
        const std::string file = joinPath({recoveryDir_, tab->id + std::string(kSuffix)});
        const auto written = writtenVersions_.find(tab->id);
        // An unchanged snapshot whose file is in place costs nothing.
        if (written != writtenVersions_.end() && written->second == first.version &&
            std::filesystem::exists(file)) {
            continue;
        }
        const SnapshotRead second = readSnapshot(*tab);
        if (second.version != first.version || !second.needed) continue;

        if (!atomicfile::Write(file, {recoveryFileHeader(first.path), *first.text}, kRecoveryMode))
            continue;
        writtenVersions_[tab->id] = first.version;
        // A save, close or discard may have cleared the snapshot while the file was being
        // written; the file must not outlive that.
        const SnapshotRead after = readSnapshot(*tab);
        if (after.version != first.version && !after.needed) std::remove(file.c_str());
    }
}

void startAutosave(editorState& state, std::chrono::milliseconds period) {
    UiThreadQueue* ui = state.uiQueue;
    startBackgroundTask(state,
                        [&state, ui, folder = state.recoveryDir, period](std::stop_token stop) {
                            autosaveLoop(stop, state, ui, folder, period);
                        });
}

void restoreRecovery(editorState& state) {
    const std::vector<std::string> files = recoveryFiles(state.recoveryDir);
    if (files.empty()) return;
    state.dialogs->confirm(
        "Recover unsaved tabs?",
        QString("Quillet found %1 unsaved recovery tab(s) from a previous session. Recover them?")
            .arg(files.size()),
        [&state, files](bool yes) {
            if (!yes) {
                for (const std::string& file : files)
                    std::remove(file.c_str());
                return;
            }
            for (const std::string& file : files) {
                if (TabHandle tab = restoreTab(state, file)) state.docs.push_back(std::move(tab));
            }
            if (state.docs.size() > 1) {
                const documentTab& first = *state.docs.front();
                if (isUntouched(first)) {
                    state.host->removeWidget(first.editor);
                    state.docs.erase(state.docs.begin());
                }
            }
            if (!state.docs.empty()) selectTab(state, static_cast<int64_t>(state.docs.size()) - 1);
        });
}

}  // namespace quillet::app
