/*
 * Holds the state every UI operation shares, and ends it in order: background threads stop, then
 * the tabs go, then the window goes with its widgets. Settings go through saveConfig, which first
 * moves aside a settings file that failed to load. Work off the UI thread runs as jthreads, each
 * with a finished flag that lets a later start drop its handle.
 */
#include "app/editor_state.h"

#include <cerrno>

#include "app/tab_strip.h"
#include "app/text_bytes.h"

namespace quillet::app {

editorState::~editorState() {
    // Tasks are joined first, while everything they could reach still exists.
    stopTasks(*this);
    docs.clear();
    delete window;  // and with it every widget of the window
}

documentTab* activeDoc(const editorState& state) {
    if (state.active < 0 || state.active >= static_cast<int64_t>(state.docs.size())) return nullptr;
    return state.docs[static_cast<size_t>(state.active)].get();
}

void saveConfig(editorState& state) {
    if (state.cfgPath.empty()) return;
    if (state.cfgUnreadable) {
        const Result<std::string> kept = config::SetAside(state.cfgPath);
        if (!kept && kept.error().osCode != ENOENT) {  // a file gone meanwhile needs no keeping
            setStatus(state, "Could not save settings: " + kept.error().message);
            return;
        }
        if (kept) {
            setStatus(state, "The settings file could not be read (" +
                                 state.cfgUnreadable->message + "); it was kept as " + *kept);
        }
        // Cleared once the file is set aside or already gone, so later saves go straight to
        // config::Save.
        state.cfgUnreadable.reset();
    }
    if (const Status saved = config::Save(state.cfgPath, state.cfg); !saved) {
        setStatus(state, "Could not save settings: " + saved.error().message);
    }
}

void applyWrap(const editorState& state, ByteEditor& editor) {
    editor.setWordWrap(state.cfg.WordWrap);
}

void setStatus(editorState& state, const QString& text) {
    // Does nothing before the status label exists, and skips setText when the text is unchanged.
    if (state.status != nullptr && state.status->text() != text) state.status->setText(text);
}

void setStatus(editorState& state, std::string_view text) {
    setStatus(state, fromUtf8Bytes(text));
}

void startBackgroundTask(editorState& state, std::function<void(std::stop_token)> work) {
    // Drops handles whose flag is set; a dropped jthread joins as it is destroyed, which waits
    // only for the last steps of a thread whose work has ended.
    std::erase_if(state.tasks, [](const BackgroundTask& task) { return task.finished->load(); });
    auto finished = std::make_shared<std::atomic<bool>>(false);
    state.tasks.push_back(
        {finished, std::jthread([work = std::move(work), finished](std::stop_token stop) {
             // An exception leaving a thread ends the process, and every unsaved tab with it.
             try {
                 work(stop);
             } catch (...) {
             }
             finished->store(true);
         })});
}

void stopTasks(editorState& state) {
    for (BackgroundTask& task : state.tasks)
        task.thread.request_stop();
    state.tasks.clear();  // joins
}

}  // namespace quillet::app
