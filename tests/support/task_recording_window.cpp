/*
 * Gives a main window a worker that appends each task number to a list under a mutex, and lets a
 * test query that list from its own thread.
 */
#include "support/task_recording_window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "support/loop_worker.h"

namespace pointrix::test {

std::unique_ptr<gui::BackgroundWorker> TaskLog::MakeWorker() {
    return std::make_unique<gui::LoopWorker>([shared = shared_](std::optional<int> task) {
        // A call without a task adds nothing to the list.
        if (task) {
            std::lock_guard lock(shared->mutex);
            shared->tasks.push_back(*task);
        }
        return false;
    });
}

// Returns a copy made under the lock, so later tasks do not change it.
std::vector<int> TaskLog::Tasks() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->tasks;
}

bool TaskLog::Has(int task) const {
    std::lock_guard lock(shared_->mutex);
    return std::find(shared_->tasks.begin(), shared_->tasks.end(), task) != shared_->tasks.end();
}

void TaskLog::Clear() {
    std::lock_guard lock(shared_->mutex);
    shared_->tasks.clear();
}

TaskRecordingWindow::TaskRecordingWindow(ui::MainWindowSetup setup, ui::FeaturePages pages)
    : DeviceMainDlg(std::move(setup), std::move(pages)) {
    // Done in the body because log_ does not exist until the base window has been constructed.
    SetWorker(log_.MakeWorker());
}

}  // namespace pointrix::test
