#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace quillet::app {

// Hands jobs from background tasks to the UI thread without waiting. The jobs pass
// through a mutex of ours, so the hand-over is visible to ThreadSanitizer as well as
// correct; Qt only carries a wake-up with no data.
class UiThreadQueue : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // Any thread: runs `job` on the thread this object lives on, later.
    void post(std::function<void()> job);

  private slots:
    void drain();

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
};

}  // namespace quillet::app
