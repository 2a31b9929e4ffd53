/*
 * Turns typed mouse settings into command frames and confirmed replies back into typed values.
 * Each write builds one frame, or several for a macro, and passes it through Send to the
 * registry's SendCommand, whose result says whether the mouse confirmed. Each settings read goes
 * through ReadAndDecode, which requests one command code and gives the reply to that code's
 * decoder. The functions keep no state of their own, so the target is whatever device the registry
 * currently selects. The full write and the full read at the end are sequences of these single
 * transactions.
 */
#include "device_operations.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "protocol/command_codes.h"

namespace pointrix::device {

namespace {

// The frame is taken by value because SendCommand overwrites the buffer with the reply; the
// caller's frame stays as built.
bool Send(DeviceManager& devices, Frame frame) {
    return devices.SendCommand(frame.Span());
}

// The confirmed reply of a read, when one came.
std::optional<Report> Read(DeviceManager& devices, std::uint8_t code) {
    // One buffer serves both directions: the request goes out in it and the confirmed reply comes
    // back in it, so the copy below takes the reply and not the request.
    Frame frame = BuildReadFrame(code);
    std::size_t length = 0;
    if (!devices.SendCommand(frame.Span(), &length)) {
        return std::nullopt;
    }
    Report report;
    std::copy_n(frame.bytes.begin(), length, report.bytes.begin());
    report.length = length;
    return report;
}

// The return type is the decoder's own, which must be an optional so that nullopt converts to it.
// Callers therefore see the same empty result for an unconfirmed read and for a reply the decoder
// rejects.
template <typename Decoder>
auto ReadAndDecode(DeviceManager& devices, std::uint8_t code, Decoder decode)
    -> decltype(decode(std::span<const std::uint8_t>())) {
    const auto reply = Read(devices, code);
    if (!reply) {
        return std::nullopt;
    }
    return decode(reply->View());
}

}  // namespace

bool WriteReportRate(DeviceManager& devices, int reportRate) {
    return Send(devices, BuildReportRateFrame(reportRate));
}

bool WriteDpiStages(DeviceManager& devices, const DpiStages& stages, const SensorContext& sensor) {
    return Send(devices, BuildDpiStagesFrame(stages, sensor.sensorCode, sensor.limits));
}

bool WriteDpiColours(DeviceManager& devices, const DpiColours& colours) {
    return Send(devices, BuildDpiColoursFrame(colours));
}

// A missing row counts as success so that it does not turn the combined result of WriteAllSettings
// false.
bool WriteLighting(DeviceManager& devices, const std::optional<LightingRow>& row) {
    if (!row) {
        return true;
    }
    return Send(devices, BuildLightingFrame(*row));
}

bool WriteSensorOptions(DeviceManager& devices, const SensorOptions& options) {
    return Send(devices, BuildSensorOptionsFrame(options));
}

bool WritePowerOptions(DeviceManager& devices, const PowerOptions& options) {
    return Send(devices, BuildPowerOptionsFrame(options));
}

bool WriteMacro(DeviceManager& devices, int buttonCode, std::span<const MacroStep> steps) {
    const auto entries = EncodeMacro(steps);
    const auto frames = BuildMacroFrames(buttonCode, entries);
    if (frames.empty()) {
        return false;
    }
    for (const auto& frame : frames) {
        // Stopping at the first unconfirmed part leaves the earlier parts already sent; nothing
        // here takes them back.
        if (!Send(devices, frame)) {
            return false;
        }
    }
    return true;
}

std::string OversizedMacroText(const OversizedMacroButton& button) {
    return "button " + std::to_string(button.buttonCode) +
           " keeps its own function on the mouse: macro " + std::to_string(button.macroId) +
           " has " + std::to_string(button.entries) + " entries, the mouse takes at most " +
           std::to_string(kMaxMacroEntries);
}

std::string OversizedMacroText(std::span<const OversizedMacroButton> buttons) {
    std::string text;
    for (const OversizedMacroButton& button : buttons) {
        text += (text.empty() ? "" : "; ") + OversizedMacroText(button);
    }
    return text;
}

// The limit applies to encoded entries, not to steps, so the macro is encoded just to count them.
// The count is stored even when the macro does not fit, and a count equal to kMaxMacroEntries
// still fits.
bool MacroFitsTheMouse(std::span<const MacroStep> steps, std::size_t* entries) {
    const std::size_t count = EncodeMacro(steps).size();
    if (entries != nullptr) {
        *entries = count;
    }
    return count <= kMaxMacroEntries;
}

bool WriteButtonMap(DeviceManager& devices, std::span<const ButtonRow> rows,
                    const std::optional<PendingMacro>& pendingMacro) {
    // Stays true when there is no macro to send, so a skipped macro does not make the result
    // false.
    bool ok = true;
    // A macro the mouse cannot take is not sent; its button is left out of
    // the rows by whoever loaded them.
    if (pendingMacro && pendingMacro->buttonCode >= 0 && MacroFitsTheMouse(pendingMacro->steps)) {
        ok = WriteMacro(devices, pendingMacro->buttonCode, pendingMacro->steps);
    }
    // Send stands left of the && so the map goes out even after a failed macro; swapped, a false
    // ok would skip it.
    return Send(devices, BuildButtonMapFrame(rows)) && ok;
}

bool RestoreDeviceDefaults(DeviceManager& devices) {
    return Send(devices, BuildRestoreDefaultsFrame());
}

bool WriteAllSettings(DeviceManager& devices, const DeviceSettings& settings, bool withLighting,
                      const SensorContext& sensor,
                      const std::optional<PendingMacro>& pendingMacro) {
    // The button map comes first because it may carry the pending macro. In each line below the
    // write stands before ok for the same reason as in WriteButtonMap: one failure must not
    // suppress the remaining writes.
    bool ok = WriteButtonMap(devices, settings.buttons, pendingMacro);
    if (withLighting) {
        ok = WriteLighting(devices, settings.lighting) && ok;
    }
    ok = WriteDpiStages(devices, settings.dpi, sensor) && ok;
    ok = WriteDpiColours(devices, settings.dpiColours) && ok;
    ok = WriteReportRate(devices, settings.reportRate) && ok;
    ok = WriteSensorOptions(devices, settings.sensor) && ok;
    ok = WritePowerOptions(devices, settings.power) && ok;
    return ok;
}

std::optional<int> ReadReportRate(DeviceManager& devices) {
    return ReadAndDecode(devices, kCmdReadReportRate, DecodeReportRate);
}

std::optional<DpiStagesReading> ReadDpiStages(DeviceManager& devices, int sensorCode) {
    return ReadAndDecode(devices, kCmdReadDpiStages,
                         [sensorCode](auto reply) { return DecodeDpiStages(reply, sensorCode); });
}

std::optional<DpiColours> ReadDpiColours(DeviceManager& devices) {
    return ReadAndDecode(devices, kCmdReadDpiColours, DecodeDpiColours);
}

std::optional<LightingState> ReadLightingState(DeviceManager& devices) {
    return ReadAndDecode(devices, kCmdReadLighting, DecodeLightingState);
}

std::optional<SensorReading> ReadSensorOptions(DeviceManager& devices) {
    return ReadAndDecode(devices, kCmdReadSensorOptions, DecodeSensorOptions);
}

std::optional<PowerOptions> ReadPowerOptions(DeviceManager& devices) {
    return ReadAndDecode(devices, kCmdReadPowerOptions, DecodePowerOptions);
}

std::optional<std::string> ReadReceiverVersion(DeviceManager& devices) {
    return ReadAndDecode(devices, kCmdReadReceiverVersion, DecodeReceiverVersion);
}

std::string CurrentFirmwareVersion(DeviceManager& devices) {
    const auto current = devices.CurrentDevice();
    if (!current) {
        return {};
    }
    // A receiver that gives no version falls through to the release number instead of returning an
    // empty string.
    if (current->connectionMode == ConnectionMode::kReceiver) {
        if (auto version = ReadReceiverVersion(devices)) {
            return *version;
        }
    }
    char text[16];
    // The release number is printed in hexadecimal without padding, so 0x0108 becomes "108". A
    // 32-bit value needs at most 8 digits and a terminator, which fits the 16 bytes.
    std::snprintf(text, sizeof text, "%X", current->releaseNumber);
    return text;
}

std::optional<LightingState> ReadLighting(DeviceManager& devices, int pauseMs) {
    Send(devices, BuildPrepareLightingReadFrame());
    if (pauseMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return ReadLightingState(devices);
}

std::optional<DeviceInfo> CurrentDeviceInfo(DeviceManager& devices) {
    std::array<std::uint8_t, kInformationLength> information{};
    if (!devices.QueryDeviceInfo(information)) {
        return std::nullopt;
    }
    // A successful query only means that a record was there; its bytes count as a reply only when
    // they begin with the device-information code.
    if (information[0] != kCmdDeviceInfo) {
        return std::nullopt;  // no reply was ever kept
    }
    return DecodeDeviceInfo(information);
}

DeviceSettingsReading ReadDeviceSettings(DeviceManager& devices, int sensorCode,
                                         bool withReceiverVersion) {
    DeviceSettingsReading reading;
    Send(devices, BuildReadFrame(kCmdStartSettingsRead));
    // Each read stands alone: one that fails leaves its field empty and the next still runs, so a
    // partial reading is a normal result. AnySetting tells it apart from a silent mouse.
    reading.reportRate = ReadReportRate(devices);
    reading.dpi = ReadDpiStages(devices, sensorCode);
    reading.dpiColours = ReadDpiColours(devices);
    // This calls the plain state read, so the preparation frame and the pause of ReadLighting are
    // not part of this sequence.
    reading.lighting = ReadLightingState(devices);
    reading.sensor = ReadSensorOptions(devices);
    reading.power = ReadPowerOptions(devices);
    if (withReceiverVersion) {
        reading.receiverVersion = ReadReceiverVersion(devices);
    }
    return reading;
}

}  // namespace pointrix::device
