#pragma once

#include <cstdint>
#include <string>

#include "app/connection_mode.h"
#include "app/device_description.h"
#include "device/protocol/dpi_codes.h"

namespace pointrix::device {

// The pages whose content comes from the active profile.
enum class Page { kProfile, kButtons, kMacros, kReportRate, kLighting, kDpi };

const char* PageName(Page page);

// Everything the device worker changes in the main window, as plain calls
// made on the worker thread. A window implementation hands each call to its
// own thread; the worker never reads anything back.
//
// The calls are listed once, as X(name, parameters, arguments), so a view
// that treats every call alike (passing it on, queueing it) writes it once.
// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are parameter lists.
#define POINTRIX_DEVICE_VIEW_CALLS(X)                                                              \
    /* Device list rows, by model number. */                                                       \
    X(SetAllDeviceState, (int online), (online))                                                   \
    X(SetDeviceState, (int model, ConnectionMode linkKind, int online), (model, linkKind, online)) \
    X(SetDeviceVersion, (int model, std::uint32_t releaseNumber), (model, releaseNumber))          \
    X(SetDeviceBattery, (int model, int charging, int level), (model, charging, level))            \
    X(SetSelectDevice, (int model), (model))                                                       \
    X(ShowDeviceList, (bool shown), (shown))                                                       \
    /* Frame: battery indicator, link-state label (text 50, 51 or 52). */                          \
    X(SetBatteryInfo, (int level, int charging), (level, charging))                                \
    X(SetStateText, (int textNumber, const std::string& text), (textNumber, text))                 \
    /* The pages of a connected device, or the no-device picture and text. */                      \
    X(ShowDeviceView, (), ())                                                                      \
    X(ShowNoDeviceView, (), ())                                                                    \
    X(ShowNoDevicePanels, (bool shown), (shown))                                                   \
    X(SelectPageTab, (int index), (index))                                                         \
    X(ClosePopups, (), ())                                                                         \
    X(HideDpiPopup, (), ())                                                                        \
    /* The selected model changed: its description (picture, flags, buttons). */                   \
    X(ShowCurrentDevice, (int model, const CurrentDevice& device), (model, device))                \
    /* The display part of a page reload; the store part ran before. */                            \
    X(ShowPage, (device::Page page, int profile), (page, profile))                                 \
    X(ShowProfileName, (int profile, const std::string& name), (profile, name))                    \
    /* What the device-information reply says about the sensor and rates. */                       \
    X(ShowSensor, (int sensorCode, const device::SensorLimits& limits), (sensorCode, limits))      \
    X(ShowReportRateLevel, (int level), (level))                                                   \
    /* The mouse switched DPI stage or stage count itself. */                                      \
    X(ShowDpiCount, (int count), (count))                                                          \
    X(ShowDpiStage, (int index), (index))                                                          \
    /* Version labels: the receiver's version, or the device's release. */                         \
    X(ShowReceiverVersion, (const std::string& label, const std::string& note), (label, note))     \
    X(ShowFirmwareVersion,                                                                         \
      (ConnectionMode connectionKind, const std::string& label, const std::string& note),          \
      (connectionKind, label, note))                                                               \
    /* The firmware upgrade window, when it exists, closes with its OK result. */                  \
    X(CloseUpgradeProgress, (), ())

// In a view's class: every call declared as an override.
#define POINTRIX_DEVICE_VIEW_OVERRIDE(name, parameters, arguments) void name parameters override;
// NOLINTEND(bugprone-macro-parentheses)

class DeviceView {
  public:
    virtual ~DeviceView() = default;

#define POINTRIX_DEVICE_VIEW_PURE(name, parameters, arguments) virtual void name parameters = 0;
    POINTRIX_DEVICE_VIEW_CALLS(POINTRIX_DEVICE_VIEW_PURE)
#undef POINTRIX_DEVICE_VIEW_PURE
};

}  // namespace pointrix::device
