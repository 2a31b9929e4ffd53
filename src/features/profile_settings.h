#pragma once

#include <optional>
#include <vector>

#include "device/device_operations.h"
#include "store/settings_database.h"

namespace pointrix::device {

// The active profile's stored values, taken over into the frames' value
// structs, and what a read from the mouse stores back.

// A button whose macro does not fit the mouse is left out (see
// OversizedMacroButton) and named in `leftOut`.
std::vector<ButtonRow> LoadButtonRows(const store::SettingsDatabase& db, int profile,
                                      std::vector<OversizedMacroButton>* leftOut = nullptr);
// The row of the profile's active lighting mode; none when it has none.
std::optional<LightingRow> LoadActiveLighting(const store::SettingsDatabase& db, int profile);
DpiStages LoadDpiStages(const store::SettingsDatabase& db, int profile);
DpiColours LoadDpiColours(const store::SettingsDatabase& db, int profile);
int LoadReportRate(const store::SettingsDatabase& db, int profile);
SensorOptions LoadSensorOptions(const store::SettingsDatabase& db, int profile);
PowerOptions LoadPowerOptions(const store::SettingsDatabase& db, int profile);
DeviceSettings LoadDeviceSettings(const store::SettingsDatabase& db, int profile);

// The steps of the macro bound to a button; none when the button has no
// macro or the macro is gone.
std::optional<PendingMacro> LoadButtonMacro(const store::SettingsDatabase& db, int profile,
                                            int buttonCode);
// Every macro bound to a button of the profile.
std::vector<PendingMacro> LoadBoundMacros(const store::SettingsDatabase& db, int profile);

// Stores the groups the mouse confirmed, in one transaction; groups it did
// not answer keep their stored values. False when the store refused.
bool StoreDeviceSettings(store::SettingsDatabase& db, int profile,
                         const DeviceSettingsReading& reading);

// ReadDeviceSettings, then what the mouse confirmed into the profile. The
// result says what was read; stored is false when the store refused.
DeviceSettingsReading ReadDeviceSettingsIntoProfile(DeviceManager& devices,
                                                    store::SettingsDatabase& db, int profile,
                                                    int sensorCode, bool withReceiverVersion,
                                                    bool* stored = nullptr);

// WriteAllSettings with the profile's values; `leftOut`, when given, gets the buttons left out
// of the button map.
bool WriteAllSettingsFromProfile(DeviceManager& devices, const store::SettingsDatabase& db,
                                 int profile, bool withLighting, const SensorContext& sensor,
                                 const std::optional<PendingMacro>& pendingMacro = std::nullopt,
                                 std::vector<OversizedMacroButton>* leftOut = nullptr);

}  // namespace pointrix::device
