#pragma once

#include <optional>
#include <vector>

#include "button_functions.h"
#include "device/device_manager.h"
#include "device/device_operations.h"
#include "features/profile_settings.h"

namespace pointrix::store {
class SettingsDatabase;
}

namespace pointrix::features {

// The macro of the hand-over's button, taken once: the hand-over is cleared
// whatever is found. None when nothing is pending or the button has no
// macro binding.
std::optional<device::PendingMacro> TakePendingMacro(const store::SettingsDatabase& db, int profile,
                                                     MacroHandOver& handOver);

// Runs one of the write tasks a feature change asks for (6, 8, 9, 10, 11,
// 12, 13) on the current device; false when the mouse did not confirm or
// the task is not a write. `leftOut`, when given, gets the buttons a button
// map leaves out (emptied for every other task).
bool RunWriteTask(device::Task task, device::DeviceManager& devices,
                  const store::SettingsDatabase& db, int profile,
                  const device::SensorContext& sensor, MacroHandOver* handOver = nullptr,
                  std::vector<device::OversizedMacroButton>* leftOut = nullptr);

// Task 18: the description's stages stored, then stages and colours sent.
// False when the store did not take them or the mouse did not confirm.
bool RunDpiResetTask(device::DeviceManager& devices, store::SettingsDatabase& db, int profile,
                     const DeviceDescription& description, const device::SensorContext& sensor);

// Task 17: the mouse returns to its lighting defaults and reports its mode,
// brightness and speed, which become the profile's active row (colours kept).
// False when the mouse did not answer or the profile has no row for the mode.
bool RunReadLightingTask(device::DeviceManager& devices, store::SettingsDatabase& db, int profile,
                         int pauseMs = 100);

}  // namespace pointrix::features
