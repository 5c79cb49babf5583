#include "app/model/ui_thread_queue.h"

#include <QMetaObject>

namespace quillet::app {

void UiThreadQueue::post(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    // By name, so that nothing crosses threads but Qt's own event.
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void UiThreadQueue::drain() {
    std::deque<std::function<void()>> ready;
    {
        const std::lock_guard lock(mutex_);
        ready.swap(jobs_);
    }
    for (std::function<void()>& job : ready)
        job();
}

}  // namespace quillet::app
