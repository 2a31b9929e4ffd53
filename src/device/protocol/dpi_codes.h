#pragma once

namespace pointrix::device {

// The mouse stores each DPI stage as a 16-bit code whose scale depends on
// the sensor. Integer arithmetic throughout, as the firmware does it.
int EncodeDpi(int sensorCode, int dpi);
int DecodeDpi(int sensorCode, int code);

// Which of the two sensor tables applies: the one used by the read after a
// registry refresh, or the one used after the receiver reports a newly
// linked mouse.
enum class SensorTableVariant { kRefresh, kLinked };

struct SensorLimits {
    int lowestDpi = 0;
    int highestDpi = 0;
    int sliderPositions = 0;
    bool operator==(const SensorLimits&) const = default;
};

SensorLimits LookupSensorLimits(int sensorCode, SensorTableVariant variant);

// A stage value limited to the sensor's range.
int ClampDpi(int dpi, const SensorLimits& limits);

// Stages read back below this value are not taken over.
inline constexpr int kLowestStoredDpi = 50;

}  // namespace pointrix::device
