#include "app/recovery/autosave.h"

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>

#include "app/recovery/snapshot_writer.h"

namespace quillet::app {

namespace {

using Entries = std::vector<std::shared_ptr<RecoveryEntry>>;

// Runs the UI thread's share of the tick and waits for it, giving up when stop is
// requested: the UI thread may never run the job once its event loop has ended.
std::optional<Entries> snapshotsFromUiThread(Recovery& recovery, UiThreadQueue& ui,
                                             std::stop_token stop) {
    auto promise = std::make_shared<std::promise<Entries>>();
    std::future<Entries> result = promise->get_future();
    ui.post([&recovery, promise] {
        // An exception must not leave a Qt event handler; it goes to the waiting thread.
        try {
            promise->set_value(recovery.takeSnapshots());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (stop.stop_requested()) return std::nullopt;
    }
    return result.get();
}

void autosaveLoop(std::stop_token stop, Recovery& recovery, UiThreadQueue& ui, std::string folder,
                  std::chrono::milliseconds period) {
    SnapshotWriter writer(std::move(folder));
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
            const std::optional<Entries> entries = snapshotsFromUiThread(recovery, ui, stop);
            if (!entries) return;
            ui.post([&recovery, outcomes = writer.write(*entries)] {
                recovery.noteOutcomes(outcomes);
            });
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

void startAutosave(BackgroundTasks& tasks, UiThreadQueue& ui, Recovery& recovery,
                   std::chrono::milliseconds period) {
    tasks.start([&recovery, &ui, folder = recovery.folder(), period](std::stop_token stop) {
        autosaveLoop(stop, recovery, ui, folder, period);
    });
}

void writeFinalSnapshots(BackgroundTasks& tasks, Recovery& recovery) {
    // The autosave task must not write an older snapshot over these afterwards.
    tasks.stopAll();
    recovery.noteOutcomes(SnapshotWriter(recovery.folder()).write(recovery.takeSnapshots()));
}

}  // namespace quillet::app
