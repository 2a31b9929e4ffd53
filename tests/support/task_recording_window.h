#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "device/task_codes.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/shell/background_worker.h"

namespace pointrix::test {

// The tasks a window gave its worker, by number, in order. The worker it makes only
// records them; it shares the list, so a worker thread that outlives the
// window's members still writes to a live list.
class TaskLog {
  public:
    std::unique_ptr<gui::BackgroundWorker> MakeWorker();
    // Safe from any thread while the worker runs.
    std::vector<int> Tasks() const;
    bool Has(int task) const;
    void Clear();

  private:
    struct Shared {
        std::mutex mutex;
        std::vector<int> tasks;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// The real main window with a worker that only records the tasks it is
// given, so a test sees what the window asked of the mouse.
class TaskRecordingWindow : public ui::DeviceMainDlg {
  public:
    TaskRecordingWindow(ui::MainWindowSetup setup, ui::FeaturePages pages);
    std::vector<int> Tasks() { return log_.Tasks(); }
    bool HasTask(int task) { return log_.Has(task); }
    void ClearTasks() { log_.Clear(); }

  private:
    TaskLog log_;
};

}  // namespace pointrix::test
