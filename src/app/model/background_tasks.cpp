#include "app/model/background_tasks.h"

namespace quillet::app {

void BackgroundTasks::start(std::function<void(std::stop_token)> work) {
    std::erase_if(tasks_, [](const Task& task) { return task.finished->load(); });
    auto finished = std::make_shared<std::atomic<bool>>(false);
    tasks_.push_back(
        {finished, std::jthread([work = std::move(work), finished](std::stop_token stop) {
             // An exception leaving a thread ends the process, and every unsaved
             // tab with it.
             try {
                 work(stop);
             } catch (...) {
             }
             finished->store(true);
         })});
}

void BackgroundTasks::stopAll() {
    for (Task& task : tasks_)
        task.thread.request_stop();
    tasks_.clear();  // joins
}

}  // namespace quillet::app
