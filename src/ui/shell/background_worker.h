// The seam between the main window and its worker thread: the window starts
// it, appends tasks and stops it (bounded) in teardown.
#pragma once

#include <chrono>

#include "device/task_codes.h"

namespace pointrix::gui {

class BackgroundWorker {
  public:
    virtual ~BackgroundWorker() = default;
    // Starts the thread unless it runs. false when it could not be started.
    virtual bool Start() = 0;
    // Asks it to end and waits at most timeout; true when it ended in time.
    virtual bool Stop(std::chrono::milliseconds timeout) = 0;
    virtual bool IsRunning() const = 0;
    // Appends a task (UI thread); wakes the worker.
    virtual void PushTask(device::Task task) = 0;
    // The same unless that task already waits (it will see the newest state
    // when it runs); true when appended.
    virtual bool PushTaskUnlessWaiting(device::Task task) {
        PushTask(task);
        return true;
    }
    // Wakes an idle worker (hot-plug).
    virtual void Wake() = 0;
};

}  // namespace pointrix::gui
