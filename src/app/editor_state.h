#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs.h"
#include "app/document_tab.h"
#include "app/main_window.h"
#include "app/ui_thread_queue.h"
#include "config/config.h"

// The one record every UI operation works on. It belongs to the UI thread; background
// tasks read only `recoveryDir` and `updatePub`, which never change after start-up.
namespace quillet::app {

struct BackgroundTask {
    std::shared_ptr<std::atomic<bool>> finished;
    std::jthread thread;
};

struct editorState {
    MainWindow* window = nullptr;
    QLabel* status = nullptr;
    QWidget* tabBar = nullptr;
    QScrollArea* tabScroll = nullptr;
    QStackedWidget* host = nullptr;
    std::vector<TabHandle> docs;
    int64_t active = -1;
    config::Config cfg;
    std::string cfgPath;
    // Why the settings file failed to load, until it has been set aside: it must not be
    // overwritten with the defaults the editor fell back to.
    std::optional<Error> cfgUnreadable;
    std::string recoveryDir;
    std::string updatePub;

    std::unique_ptr<Dialogs> dialogs;
    // Where background tasks post their results; lives as long as the window.
    UiThreadQueue* uiQueue = nullptr;
    // The autosave loop, update checks and downloads; stopped and joined before the
    // window goes.
    std::vector<BackgroundTask> tasks;

    editorState() = default;
    editorState(const editorState&) = delete;
    editorState& operator=(const editorState&) = delete;
    ~editorState();
};

// The active tab, or null.
documentTab* activeDoc(const editorState& state);

// Writes the live settings; a failure shows in the status line. A settings file that
// could not be read is first set aside under a name of its own, and the status line says
// so once.
void saveConfig(editorState& state);

// The editor wraps long lines when WordWrap is on.
void applyWrap(const editorState& state, ByteEditor& editor);

void setStatus(editorState& state, const QString& text);
void setStatus(editorState& state, std::string_view text);

// Runs `work` on a background thread, dropping the handles of tasks that have finished.
void startBackgroundTask(editorState& state, std::function<void(std::stop_token)> work);

// Stops the background tasks and waits for them; they end at their next progress check.
void stopTasks(editorState& state);

}  // namespace quillet::app
