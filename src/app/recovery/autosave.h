#pragma once

#include <chrono>

#include "app/model/background_tasks.h"
#include "app/model/ui_thread_queue.h"
#include "app/recovery/recovery.h"

// The autosave task: every period, the UI thread copies out what changed and the task
// writes it to the recovery files.
namespace quillet::app {

inline constexpr std::chrono::milliseconds kAutosavePeriod{3000};

// Starts the autosave task. It ends, without a final pass, when the tasks are stopped, and
// never waits for a UI thread that has stopped running. `recovery` and `ui` must outlive
// the task.
void startAutosave(BackgroundTasks& tasks, UiThreadQueue& ui, Recovery& recovery,
                   std::chrono::milliseconds period = kAutosavePeriod);

// File > Quit: stops the background tasks and writes the snapshot of every unsaved
// document now, so nothing typed since the last tick is lost.
void writeFinalSnapshots(BackgroundTasks& tasks, Recovery& recovery);

}  // namespace quillet::app
