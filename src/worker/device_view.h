#pragma once

#include <cstdint>
#include <string>

#include "app/device_description.h"
#include "device/protocol/dpi_codes.h"

namespace pointrix::device {

// The pages whose content comes from the active profile.
enum class Page { kProfile, kButtons, kMacros, kReportRate, kLighting, kDpi };

const char* PageName(Page page);

// Everything the device worker changes in the main window, as plain calls
// made on the worker thread. A window implementation hands each call to its
// own thread; the worker never reads anything back.
class DeviceView {
  public:
    virtual ~DeviceView() = default;

    // Device list rows, by model number.
    virtual void SetAllDeviceState(int online) = 0;
    virtual void SetDeviceState(int model, int linkKind, int online) = 0;
    virtual void SetDeviceVersion(int model, std::uint32_t releaseNumber) = 0;
    virtual void SetDeviceBattery(int model, int charging, int level) = 0;
    virtual void SetSelectDevice(int model) = 0;
    virtual void ShowDeviceList(bool shown) = 0;

    // Frame: battery indicator, link-state label (text 50, 51 or 52).
    virtual void SetBatteryInfo(int level, int charging) = 0;
    virtual void SetStateText(int textNumber, const std::string& text) = 0;
    // The pages of a connected device, or the no-device picture and text.
    virtual void ShowDeviceView() = 0;
    virtual void ShowNoDeviceView() = 0;
    virtual void ShowNoDevicePanels(bool shown) = 0;
    virtual void SelectPageTab(int index) = 0;
    virtual void ClosePopups() = 0;
    virtual void HideDpiPopup() = 0;

    // The selected model changed: its description (picture, flags, buttons).
    virtual void ShowCurrentDevice(int model, const CurrentDevice& device) = 0;
    // The display part of a page reload; the store part ran before.
    virtual void ShowPage(Page page, int profile) = 0;
    virtual void ShowProfileName(int profile, const std::string& name) = 0;
    // What the device-information reply says about the sensor and rates.
    virtual void ShowSensor(int sensorCode, const SensorLimits& limits) = 0;
    virtual void ShowReportRateLevel(int level) = 0;
    // The mouse switched DPI stage or stage count itself.
    virtual void ShowDpiCount(int count) = 0;
    virtual void ShowDpiStage(int index) = 0;
    // Version labels: the receiver's version, or the device's release.
    virtual void ShowReceiverVersion(const std::string& label, const std::string& note) = 0;
    virtual void ShowFirmwareVersion(int connectionKind, const std::string& label,
                                     const std::string& note) = 0;
    // The firmware upgrade window, when it exists, closes with its OK result.
    virtual void CloseUpgradeProgress() = 0;
};

}  // namespace pointrix::device
