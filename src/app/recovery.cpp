#include "app/recovery.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include "app/editor_state.h"
#include "app/files.h"
#include "app/recovery_lock.h"
#include "app/tab_strip.h"
#include "atomicfile/atomic_file.h"
#include "base/base64.h"
#include "base/file_read.h"
#include "base/paths.h"
#include "base/utf8.h"

namespace quillet::app {

namespace {

constexpr mode_t kRecoveryMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr std::string_view kSuffix = ".recovery";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kHeader = "path=";
// The header holds a path in base64: a few KiB at most for any path the system accepts.
constexpr size_t kMaxHeaderLine = size_t{64} << 10;
// A recovery file holds a document read under kReadLimit plus its header line.
constexpr size_t kMaxRecoveryFile = kReadLimit + kMaxHeaderLine;

struct SnapshotRead {
    std::shared_ptr<const std::string> text;
    std::string path;
    uint64_t version = 0;
    bool needed = false;
    bool owned = false;  // this editor holds the file's lock
};

SnapshotRead readSnapshot(const documentTab& tab) {
    const std::shared_lock lock(tab.recoveryMu);
    return {tab.recoveryText, tab.path, tab.recoveryVersion, tab.recoveryNeeded,
            tab.recoveryLock != nullptr};
}

std::string lockFilePath(const std::string& folder, const std::string& id) {
    return joinPath({folder, id + std::string(kLockSuffix)});
}

// Creates `path` and its missing parents with mode 0700 (as the file-creation mask
// allows); failures show later, when the folder is used.
void makeRecoveryFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return;
    const std::string parent = dirName(path);
    if (parent != path) makeRecoveryFolder(parent);
    ::mkdir(path.c_str(), kFolderMode);
}

// A regular file stands under the name: a link, a FIFO or a folder there is no snapshot
// of ours, and the next write replaces it.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Takes the lock of a tab whose snapshot is needed, before its first recovery file is
// written; takes it again if the folder was removed and the lock file went with it.
void holdRecoveryLock(const editorState& state, documentTab& tab) {
    if (state.recoveryDir.empty()) return;
    {
        const std::shared_lock lock(tab.recoveryMu);
        if (tab.recoveryLock && tab.recoveryLock->inPlace()) return;
    }
    makeRecoveryFolder(state.recoveryDir);
    std::unique_ptr<RecoveryLock> held =
        RecoveryLock::acquire(lockFilePath(state.recoveryDir, tab.id));
    const std::unique_lock lock(tab.recoveryMu);
    tab.recoveryLock = std::move(held);
}

// Runs takeSnapshots on the UI thread and waits for it, giving up when stop is
// requested: the UI thread may never run the job once its event loop has ended.
std::optional<std::vector<TabHandle>> tabsFromUiThread(editorState& state, UiThreadQueue* ui,
                                                       std::stop_token stop) {
    auto promise = std::make_shared<std::promise<std::vector<TabHandle>>>();
    std::future<std::vector<TabHandle>> result = promise->get_future();
    ui->post([&state, promise] {
        // An exception must not leave a Qt event handler; it goes to the waiting thread.
        try {
            promise->set_value(takeSnapshots(state));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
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
        // A failed tick (out of memory, say) is tried again at the next one; it must never
        // end the editor, which would lose every tab.
        try {
            const std::optional<std::vector<TabHandle>> tabs = tabsFromUiThread(state, ui, stop);
            if (!tabs) return;
            writer.write(*tabs);
        } catch (const std::exception&) {
        }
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

// A recovery file this editor may offer: a regular file whose lock it now holds.
struct OfferedFile {
    std::string path;
    std::string id;
    std::unique_ptr<RecoveryLock> lock;
};

// The tab a recovery file describes, or why it can't be used (the file then stays). The
// text goes from the file into the tab's document in chunks, under the read limit.
Result<TabHandle> restoreTab(editorState& state, OfferedFile& offered) {
    Result<ChunkedReader> reader = ChunkedReader::open(offered.path, kMaxRecoveryFile);
    if (!reader) return std::unexpected(reader.error());
    HeaderLine header;
    Result<TabHandle> tab =
        makeDocument(state, "", reader->sizeHint(), [&](DocumentBuilder& built) -> Status {
            Status read = reader->readAll([&](std::string_view chunk) -> Status {
                chunk = takeHeader(header, chunk);
                if (!header.complete && header.text.size() > kMaxHeaderLine)
                    return fail("no header line in " + offered.path);
                return built.append(chunk);
            });
            if (read && !header.complete) return fail("no header line in " + offered.path);
            return read;
        });
    if (!tab) return tab;

    std::string_view path = header.text;
    if (path.starts_with(kHeader)) path.remove_prefix(kHeader.size());
    // A header that is not valid base64 names no file: the tab comes back untitled, so it
    // can never be saved over a file nobody meant.
    setTabPath(**tab, decodeBase64(path).value_or(""));
    (*tab)->id = offered.id;
    (*tab)->dirty = true;
    {
        const std::unique_lock lock((*tab)->recoveryMu);
        (*tab)->recoveryNeeded = true;
        ++(*tab)->recoveryVersion;
        (*tab)->recoveryLock = std::move(offered.lock);
    }
    return tab;
}

// The recovery files no running editor owns, in name order, each now locked by this one.
// Anything but a regular file under a recovery name is not ours and stays untouched.
std::vector<OfferedFile> unownedRecoveryFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.ends_with(kSuffix)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    std::vector<OfferedFile> files;
    for (const std::string& name : names) {
        std::string path = joinPath({folder, name});
        if (!isRegularFile(path)) continue;
        std::string id = name.substr(0, name.size() - kSuffix.size());
        std::unique_ptr<RecoveryLock> lock = RecoveryLock::acquire(lockFilePath(folder, id));
        if (!lock) continue;  // a running editor's, or not ours to judge
        files.push_back({std::move(path), std::move(id), std::move(lock)});
    }
    return files;
}

// Yes to the recovery question: each file becomes a dirty tab, replacing the untouched
// start-up tab, and the last one is selected. A file that can't be used stays for another
// start, and the status line says why.
void restoreOffered(editorState& state, std::vector<OfferedFile>& files) {
    std::optional<Error> failed;
    for (OfferedFile& file : files) {
        if (Result<TabHandle> tab = restoreTab(state, file)) {
            state.docs.push_back(std::move(*tab));
        } else {
            failed = tab.error();
        }
    }
    if (state.docs.size() > 1) {
        const documentTab& first = *state.docs.front();
        if (isUntouched(first)) {
            state.host->removeWidget(first.editor);
            state.docs.erase(state.docs.begin());
        }
    }
    if (!state.docs.empty()) selectTab(state, static_cast<int64_t>(state.docs.size()) - 1);
    if (failed) setStatus(state, "Could not recover a tab: " + failed->message);
}

}  // namespace

std::string recoveryFileHeader(std::string_view path) {
    std::string header(kHeader);
    header.append(encodeBase64(path)).push_back('\n');
    return header;
}

std::vector<TabHandle> takeSnapshots(editorState& state) {
    for (const TabHandle& tab : state.docs) {
        bool needed = false;
        bool copyNeeded = false;
        {
            const std::shared_lock lock(tab->recoveryMu);
            needed = tab->recoveryNeeded;
            copyNeeded = tab->recoveryStale && needed;
        }
        if (needed) holdRecoveryLock(state, *tab);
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
    if (recoveryDir_.empty()) return;
    for (const TabHandle& tab : tabs) {
        const SnapshotRead first = readSnapshot(*tab);
        if (!first.needed || !first.owned || !first.text || trimWhiteSpace(*first.text).empty())
            continue;
        const std::string file = joinPath({recoveryDir_, tab->id + std::string(kSuffix)});
        const auto written = writtenVersions_.find(tab->id);
        // An unchanged snapshot whose file is in place costs nothing.
        if (written != writtenVersions_.end() && written->second == first.version &&
            isRegularFile(file)) {
            continue;
        }
        const SnapshotRead second = readSnapshot(*tab);
        if (second.version != first.version || !second.needed) continue;

        // The folder may have been removed meanwhile; the writer alone would make it 0755.
        makeRecoveryFolder(recoveryDir_);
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

void writeFinalSnapshots(editorState& state) {
    // The autosave task must not write an older snapshot over these afterwards.
    stopTasks(state);
    SnapshotWriter(state.recoveryDir).write(takeSnapshots(state));
}

Status prepareRecoveryFolder(const std::string& path) {
    makeRecoveryFolder(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::unexpected(osError("stat", path, errno));
    if (!S_ISDIR(info.st_mode)) return fail(path + " is not a folder");
    // Snapshots of unsaved work are as private as the documents: nobody else may own or
    // read the folder.
    if (info.st_uid != ::geteuid()) return fail(path + " belongs to another user");
    if ((info.st_mode & 07777) != kFolderMode && ::chmod(path.c_str(), kFolderMode) != 0)
        return std::unexpected(osError("chmod", path, errno));
    return {};
}

void restoreRecovery(editorState& state, std::function<void()> then) {
    auto files = std::make_shared<std::vector<OfferedFile>>();
    if (!state.recoveryDir.empty()) *files = unownedRecoveryFiles(state.recoveryDir);
    if (files->empty()) {
        if (then) then();
        return;
    }
    state.dialogs->confirm(
        "Recover unsaved tabs?",
        QString("Quillet found %1 unsaved recovery tab(s) from a previous session. Recover them?")
            .arg(files->size()),
        [&state, files, then = std::move(then)](bool yes) {
            if (yes) {
                restoreOffered(state, *files);
            } else {
                for (const OfferedFile& file : *files)
                    std::remove(file.path.c_str());
            }
            files->clear();  // and with them the locks no restored tab took over
            if (then) then();
        });
}

}  // namespace quillet::app
