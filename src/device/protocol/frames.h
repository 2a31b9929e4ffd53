#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "button_codes.h"
#include "dpi_codes.h"
#include "frame.h"
#include "setting_values.h"

namespace pointrix::device {

// Frame builders: values in, the exact bytes of the command out (checksum
// applied). They need no device.
Frame BuildReportRateFrame(int reportRate);
Frame BuildDpiStagesFrame(const DpiStages& stages, int sensorCode, const SensorLimits& limits);
Frame BuildDpiColoursFrame(const DpiColours& colours);
Frame BuildLightingFrame(const LightingRow& row);
Frame BuildSensorOptionsFrame(const SensorOptions& options);
Frame BuildPowerOptionsFrame(const PowerOptions& options);
Frame BuildButtonMapFrame(std::span<const ButtonRow> rows);
Frame BuildRestoreDefaultsFrame();
Frame BuildPrepareLightingReadFrame();
// Reads and the device-information query: header only, 33 bytes.
Frame BuildReadFrame(std::uint8_t code);

// Colour bytes on the wire: R, G, B.
std::array<std::uint8_t, 3> ColourBytes(std::uint32_t rgb);
std::uint32_t ColourFromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Reply decoders. Each reads only what the reply holds: a reply too short
// for the fields gives nullopt.
std::optional<int> DecodeReportRate(std::span<const std::uint8_t> reply);

struct DpiStagesReading {
    int index = 0;
    int count = 0;
    // Decoded stages; nullopt where the value is below the lowest stored DPI.
    std::array<std::optional<int>, kSentDpiStages> dpi{};
    bool operator==(const DpiStagesReading&) const = default;
};
std::optional<DpiStagesReading> DecodeDpiStages(std::span<const std::uint8_t> reply,
                                                int sensorCode);
std::optional<DpiColours> DecodeDpiColours(std::span<const std::uint8_t> reply);
std::optional<LightingState> DecodeLightingState(std::span<const std::uint8_t> reply);

struct SensorReading {
    int liftoffHeight = 0;
    bool switchA = false;  // value 8 of sensor_flag
    bool switchB = false;  // value 4 of sensor_flag
    bool operator==(const SensorReading&) const = default;
};
std::optional<SensorReading> DecodeSensorOptions(std::span<const std::uint8_t> reply);
// The stored flag with the two switches the mouse reports; other bits kept.
int MergeSensorFlag(int storedFlag, const SensorReading& reading);

std::optional<PowerOptions> DecodePowerOptions(std::span<const std::uint8_t> reply);
// "%X%02X" of the two version bytes.
std::optional<std::string> DecodeReceiverVersion(std::span<const std::uint8_t> reply);
std::optional<DeviceInfo> DecodeDeviceInfo(std::span<const std::uint8_t> reply);

// Report-rate capability byte to level 4..7.
int RateCapabilityLevel(int capabilityByte);

// Unsolicited reports.
struct LinkReport {
    bool linked = false;
    int batteryLevel = 0;  // 0: no battery information in this report
    int chargingState = 0;
    bool operator==(const LinkReport&) const = default;
};
struct DpiStageReport {
    int index = 0;
    int count = 0;
    bool operator==(const DpiStageReport&) const = default;
};
using Notification = std::variant<std::monostate, LinkReport, DpiStageReport>;
// monostate for unknown codes and reports too short to decode.
Notification DecodeNotification(std::span<const std::uint8_t> report);

// Lower-case two-digit hex separated by single spaces.
std::string HexBytes(std::span<const std::uint8_t> bytes);

}  // namespace pointrix::device
