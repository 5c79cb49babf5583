#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/commands/dialogs.h"
#include "app/commands/files.h"
#include "app/commands/find_replace.h"
#include "app/commands/updates.h"
#include "app/model/background_tasks.h"
#include "app/model/notices.h"
#include "app/model/settings.h"
#include "app/model/status_message.h"
#include "app/model/ui_thread_queue.h"
#include "app/model/workspace.h"
#include "app/recovery/recovery.h"
#include "app/window/main_window.h"
#include "app/window/window_view.h"
#include "config/config.h"

namespace quillet::app {

// The running editor: made at start-up, gone at exit. It owns the settings, the
// documents, recovery, the background tasks and the window, and connects them once; from
// then on each piece follows the others' signals.
class Session {
  public:
    // Builds the window around the loaded settings (their defaults and the error, when the
    // file could not be read), opens the first tab, arms the close guard and starts the
    // autosave task. `dialogs` empty: real dialogs over the window.
    Session(std::string settingsPath, std::vector<std::string> updateKeys, config::Loaded settings,
            std::unique_ptr<Dialogs> dialogs);
    // Stops the background tasks before anything they report to goes.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Shows the window and offers the recovery files of an earlier run; the files given on
    // the command line open once that question is answered.
    void start(std::vector<std::string> files);

    Settings& settings() { return settings_; }
    Workspace& workspace() { return workspace_; }
    Recovery& recovery() { return *recovery_; }
    StatusMessage& status() { return status_; }
    Notices& notices() { return notices_; }
    BackgroundTasks& tasks() { return tasks_; }
    Dialogs& dialogs() { return *dialogs_; }
    Files& files() { return *files_; }
    Search& search() { return search_; }
    Updates& updates() { return *updates_; }
    MainWindow& window() { return *window_; }
    WindowView& view() { return *view_; }
    UiThreadQueue& uiQueue() { return *ui_; }

  private:
    void connectSignals();

    BackgroundTasks tasks_;
    Settings settings_;
    StatusMessage status_;
    Notices notices_;
    Workspace workspace_;
    std::unique_ptr<Recovery> recovery_;
    // Owns every widget, the view and the queue; deleted first.
    MainWindow* window_;
    UiThreadQueue* ui_;
    std::unique_ptr<Dialogs> dialogs_;
    Search search_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Updates> updates_;
    WindowView* view_ = nullptr;
    Status recoveryReady_;
};

}  // namespace quillet::app
