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

    void SetAllDeviceState(int online) override;
    void SetDeviceState(int model, int linkKind, int online) override;
    void SetDeviceVersion(int model, std::uint32_t releaseNumber) override;
    void SetDeviceBattery(int model, int charging, int level) override;
    void SetSelectDevice(int model) override;
    void ShowDeviceList(bool shown) override;
    void SetBatteryInfo(int level, int charging) override;
    void SetStateText(int textNumber, const std::string& text) override;
    void ShowDeviceView() override;
    void ShowNoDeviceView() override;
    void ShowNoDevicePanels(bool shown) override;
    void SelectPageTab(int index) override;
    void ClosePopups() override;
    void HideDpiPopup() override;
    void ShowCurrentDevice(int model, const CurrentDevice& device) override;
    void ShowPage(device::Page page, int profile) override;
    void ShowProfileName(int profile, const std::string& name) override;
    void ShowSensor(int sensorCode, const device::SensorLimits& limits) override;
    void ShowReportRateLevel(int level) override;
    void ShowDpiCount(int count) override;
    void ShowDpiStage(int index) override;
    void ShowReceiverVersion(const std::string& label, const std::string& note) override;
    void ShowFirmwareVersion(int connectionKind, const std::string& label,
                             const std::string& note) override;
    void CloseUpgradeProgress() override;

  private:
    template <class Call>
    void Post(Call call);

    DeviceMainDlg* window_;
    std::shared_ptr<DUI::UiTaskQueue> queue_;
};

}  // namespace pointrix::ui
