#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "app/commands/dialogs.h"
#include "app/model/background_tasks.h"
#include "app/model/settings.h"
#include "app/model/status_message.h"
#include "app/model/ui_thread_queue.h"
#include "update/manifest.h"

// Help > Check for Signed Updates…: the manifest check and the verified download, each
// on a background task that reports back to the UI thread.
namespace quillet::app {

// The build's trusted update keys, 32 bytes each; none when it has none or an unusable one.
std::vector<std::string> parseUpdateKeys();

class Updates {
  public:
    // `keys`: the trusted update keys, 32 bytes each; none when the build has none.
    Updates(std::vector<std::string> keys, const Settings& settings, Dialogs& dialogs,
            StatusMessage& status, BackgroundTasks& tasks, UiThreadQueue& ui)
        : keys_(std::move(keys)),
          settings_(settings),
          dialogs_(dialogs),
          status_(status),
          tasks_(tasks),
          ui_(ui) {}

    // Checks for a newer release; while a download runs, offers to stop it instead.
    void check();

    // Offers a verified newer release and downloads it where the user chooses.
    void offerDownload(const update::Manifest& manifest, const update::Artifact& artifact);

  private:
    void startDownload(const update::Artifact& artifact, const std::string& path);

    const std::vector<std::string> keys_;
    // Stops the download in progress; null when none is.
    std::shared_ptr<std::stop_source> download_;
    const Settings& settings_;
    Dialogs& dialogs_;
    StatusMessage& status_;
    BackgroundTasks& tasks_;
    UiThreadQueue& ui_;
};

}  // namespace quillet::app
