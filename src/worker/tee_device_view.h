#pragma once

#include <memory>

#include "device_view.h"

namespace pointrix::device {

// Hands every call to two views in turn: the window and one more listener.
class TeeDeviceView final : public DeviceView {
  public:
    TeeDeviceView(std::shared_ptr<DeviceView> first, std::shared_ptr<DeviceView> second)
        : first_(std::move(first)), second_(std::move(second)) {}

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
    void ShowPage(Page page, int profile) override;
    void ShowProfileName(int profile, const std::string& name) override;
    void ShowSensor(int sensorCode, const SensorLimits& limits) override;
    void ShowReportRateLevel(int level) override;
    void ShowDpiCount(int count) override;
    void ShowDpiStage(int index) override;
    void ShowReceiverVersion(const std::string& label, const std::string& note) override;
    void ShowFirmwareVersion(int connectionKind, const std::string& label,
                             const std::string& note) override;
    void CloseUpgradeProgress() override;

  private:
    std::shared_ptr<DeviceView> first_;
    std::shared_ptr<DeviceView> second_;
};

}  // namespace pointrix::device
