#pragma once

#include <optional>
#include <vector>

#include "button_functions.h"
#include "device/device_manager.h"
#include "device/device_operations.h"

namespace pointrix::store {
class SettingsDatabase;
}

namespace pointrix::features {

// What each write sends, read from the active profile's rows and keys.
std::vector<device::ButtonRow> StoredButtonRows(const store::SettingsDatabase& db, int profile);
device::DpiStages StoredDpiStages(const store::SettingsDatabase& db, int profile);
device::DpiColours StoredDpiColours(const store::SettingsDatabase& db, int profile);
int StoredReportRate(const store::SettingsDatabase& db, int profile);
device::SensorOptions StoredSensorOptions(const store::SettingsDatabase& db, int profile);
device::PowerOptions StoredPowerOptions(const store::SettingsDatabase& db, int profile);
// The row of the active mode; none when the profile has no active row.
std::optional<device::LightingRow> StoredLighting(const store::SettingsDatabase& db, int profile);
device::DeviceSettings StoredDeviceSettings(const store::SettingsDatabase& db, int profile);

// The macro of the hand-over's button, taken once: the hand-over is cleared
// whatever is found. None when nothing is pending or the button has no
// macro binding.
std::optional<device::PendingMacro> TakePendingMacro(const store::SettingsDatabase& db, int profile,
                                                     MacroHandOver& handOver);

// Runs one of the write tasks a feature change asks for (6, 8, 9, 10, 11,
// 12, 13) on the current device; false when the mouse did not confirm or
// the task is not a write.
bool RunWriteTask(int task, device::DeviceManager& devices, const store::SettingsDatabase& db,
                  int profile, const device::SensorContext& sensor,
                  MacroHandOver* handOver = nullptr);

}  // namespace pointrix::features
