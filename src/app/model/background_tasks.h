#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

namespace quillet::app {

// The editor's background threads (the autosave task, update checks and downloads). They
// are stopped and joined before anything they report to goes.
class BackgroundTasks {
  public:
    BackgroundTasks() = default;
    BackgroundTasks(const BackgroundTasks&) = delete;
    BackgroundTasks& operator=(const BackgroundTasks&) = delete;
    ~BackgroundTasks() { stopAll(); }

    // Runs `work` on a thread of its own, dropping the handles of tasks that have finished.
    void start(std::function<void(std::stop_token)> work);

    // Asks every task to stop and waits for them; they end at their next progress check.
    void stopAll();

    // Tasks started and not yet seen to finish.
    size_t count() const { return tasks_.size(); }

  private:
    struct Task {
        std::shared_ptr<std::atomic<bool>> finished;
        std::jthread thread;
    };
    std::vector<Task> tasks_;
};

}  // namespace quillet::app
