// The worker's view of the main window: each call is queued to the UI
// thread and made there on the window, in the order the worker made them.
// Calls that arrive after the window went are dropped.
#pragma once

#include <memory>

#include "worker/device_view.h"

namespace DUI {
class UiTaskQueue;
}

namespace pointrix::ui {

class DeviceMainDlg;

class QueuedDeviceView final : public device::DeviceView {
  public:
    // The window's own queue (DeviceMainDlg::ViewQueue) closes with it.
    explicit QueuedDeviceView(DeviceMainDlg& window);

    POINTRIX_DEVICE_VIEW_CALLS(POINTRIX_DEVICE_VIEW_OVERRIDE)

  private:
    template <class Call>
    void Post(Call call);

    DeviceMainDlg* window_;
    std::shared_ptr<DUI::UiTaskQueue> queue_;
};

}  // namespace pointrix::ui
