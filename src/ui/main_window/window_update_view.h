// The update tasks' view of the main window: each call is queued to the UI
// thread (on the window's own queue, in order with the device view's calls)
// and made there on the window's controls and update windows.
#pragma once

#include <memory>
#include <string>

#include "worker/update_view.h"

namespace DUI {
class UiTaskQueue;
}

namespace pointrix::ui {

class DeviceMainDlg;

class WindowUpdateView final : public update::UpdateView {
  public:
    explicit WindowUpdateView(DeviceMainDlg& window);

    void ShowSoftwareStatus(const std::string& label, bool checkEnabled) override;
    void ShowSoftwareCheckFailed(const std::string& label) override;
    void ShowFirmwareCheckFailed(const std::string& label) override;
    void ShowFirmwareStatus(const std::string& label, bool checkEnabled) override;
    void EndDownload(int textNumber) override;
    void ShowUpgradeProgress(int percent, const std::string& label) override;

  private:
    template <class Call>
    void Post(Call call);

    DeviceMainDlg* window_;
    std::shared_ptr<DUI::UiTaskQueue> queue_;
};

}  // namespace pointrix::ui
