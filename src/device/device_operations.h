#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device_manager.h"
#include "protocol/frames.h"
#include "protocol/macro_encoding.h"

namespace pointrix::device {

// The operations of the command protocol, sent to the registry's current
// device. Writes return whether the mouse confirmed; a false result is the
// caller's cue for its offline handling (the values stay stored).

// The sensor the values are encoded for and its DPI range.
struct SensorContext {
    int sensorCode = 0;
    SensorLimits limits = LookupSensorLimits(0, SensorTableVariant::kRefresh);
};

// A macro changed for one button, sent before the button map.
struct PendingMacro {
    int buttonCode = -1;
    std::vector<MacroStep> steps;
};

// A button bound to a macro with more entries than the mouse takes: it is
// left out of the button map, so it keeps its own function on the mouse.
struct OversizedMacroButton {
    int buttonCode = 0;
    int macroId = 0;
    std::size_t entries = 0;
    bool operator==(const OversizedMacroButton&) const = default;
};
// "button 3 keeps its own function on the mouse: macro 2 has 120 entries,
// the mouse takes at most 101"
std::string OversizedMacroText(const OversizedMacroButton& button);
// Every one of them, joined by "; ".
std::string OversizedMacroText(std::span<const OversizedMacroButton> buttons);

// True when the macro's steps fit the mouse; `entries` gets their count.
bool MacroFitsTheMouse(std::span<const MacroStep> steps, std::size_t* entries = nullptr);

// What a full write sends.
struct DeviceSettings {
    std::vector<ButtonRow> buttons;
    std::vector<OversizedMacroButton> leftOut;  // not in `buttons`
    std::optional<LightingRow> lighting;        // the row of the active mode; none: nothing sent
    DpiStages dpi;
    DpiColours dpiColours;
    int reportRate = 0;
    SensorOptions sensor;
    PowerOptions power;
};

bool WriteReportRate(DeviceManager& devices, int reportRate);
bool WriteDpiStages(DeviceManager& devices, const DpiStages& stages, const SensorContext& sensor);
bool WriteDpiColours(DeviceManager& devices, const DpiColours& colours);
// Sends nothing (and reports success) without a lighting row.
bool WriteLighting(DeviceManager& devices, const std::optional<LightingRow>& row);
bool WriteSensorOptions(DeviceManager& devices, const SensorOptions& options);
bool WritePowerOptions(DeviceManager& devices, const PowerOptions& options);
// Each part is its own transaction, sent one after another; false when a
// part is not confirmed or the macro is too long for the part byte.
bool WriteMacro(DeviceManager& devices, int buttonCode, std::span<const MacroStep> steps);
// Sends the pending macro first (once), then the button map.
bool WriteButtonMap(DeviceManager& devices, std::span<const ButtonRow> rows,
                    const std::optional<PendingMacro>& pendingMacro = std::nullopt);
// The mouse goes back to its factory settings; the outcome is only reported.
bool RestoreDeviceDefaults(DeviceManager& devices);

// Button map, lighting (when the model has lighting), DPI stages, DPI
// colours, report rate, sensor options, power options. Every write is sent
// even after one failed; the result says whether all were confirmed.
bool WriteAllSettings(DeviceManager& devices, const DeviceSettings& settings, bool withLighting,
                      const SensorContext& sensor,
                      const std::optional<PendingMacro>& pendingMacro = std::nullopt);

// Reads: nullopt when the mouse did not confirm or the reply was too short.
std::optional<int> ReadReportRate(DeviceManager& devices);
std::optional<DpiStagesReading> ReadDpiStages(DeviceManager& devices, int sensorCode);
std::optional<DpiColours> ReadDpiColours(DeviceManager& devices);
std::optional<LightingState> ReadLightingState(DeviceManager& devices);
std::optional<SensorReading> ReadSensorOptions(DeviceManager& devices);
std::optional<PowerOptions> ReadPowerOptions(DeviceManager& devices);
std::optional<std::string> ReadReceiverVersion(DeviceManager& devices);
// The firmware version of the current device as the firmware server writes it ("108"): a
// receiver's own version, else the interface's release number; empty without a device.
std::string CurrentFirmwareVersion(DeviceManager& devices);
// The preparation frame (outcome ignored), a pause, then the lighting state.
std::optional<LightingState> ReadLighting(DeviceManager& devices, int pauseMs = 100);
// The current device's stored device-information reply, decoded.
std::optional<DeviceInfo> CurrentDeviceInfo(DeviceManager& devices);

struct DeviceSettingsReading {
    std::optional<int> reportRate;
    std::optional<DpiStagesReading> dpi;
    std::optional<DpiColours> dpiColours;
    std::optional<LightingState> lighting;
    std::optional<SensorReading> sensor;
    std::optional<PowerOptions> power;
    std::optional<std::string> receiverVersion;
    // The mouse answered at least one settings group (the receiver's version is not one).
    bool AnySetting() const {
        return reportRate || dpi || dpiColours || lighting || sensor || power;
    }
};

// The start frame (outcome ignored), then every read in protocol order;
// the receiver version too when asked.
DeviceSettingsReading ReadDeviceSettings(DeviceManager& devices, int sensorCode,
                                         bool withReceiverVersion);

}  // namespace pointrix::device
