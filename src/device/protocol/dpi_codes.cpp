/*
 * Converts between DPI values and the sensor-dependent codes the mouse stores, and supplies the
 * DPI range of each sensor. When stages are written, ClampDpi first limits the value to the range
 * from LookupSensorLimits, then EncodeDpi scales it; DecodeDpi handles codes read back. All
 * functions depend on their arguments alone.
 */
#include "dpi_codes.h"

#include <algorithm>

namespace pointrix::device {

namespace {
// Keeps the code within the two bytes a frame has for it. On the default scale a DPI below 50
// would give -1, which becomes 0 here.
int ClampCode(int code) {
    return std::clamp(code, 0, 0xFFFF);
}
}  // namespace

// Several sensors use a fine step up to a threshold and a coarser one above it, with an offset
// that continues the codes. For sensor 5, 6400 gives 128 and 6500 gives 129. Division drops the
// remainder, so 6450 also gives 128.
int EncodeDpi(int sensorCode, int dpi) {
    int code = 0;
    switch (sensorCode) {
        case 4:
        case 16:
        case 18:
        case 53:
            code = dpi / 100;
            break;
        case 5:
            code = dpi <= 6400 ? dpi / 50 : (dpi - 6400) / 100 + 128;
            break;
        case 17:
            code = dpi <= 10000 ? dpi / 50 : (dpi - 10000) / 100 + 200;
            break;
        case 25:
            code = dpi <= 16000 ? dpi / 100 : (dpi - 16000) / 1000 + 160;
            break;
        case 37:
            code = dpi <= 5000 ? dpi / 100 : (dpi - 5000) / 500 + 50;
            break;
        case 38:
            code = dpi <= 5000 ? dpi / 100 - 1 : (dpi - 5000) / 500 + 50;
            break;
        default:  // 149 and every other sensor
            code = dpi / 50 - 1;
            break;
    }
    return ClampCode(code);
}

int DecodeDpi(int sensorCode, int code) {
    switch (sensorCode) {
        case 4:
        case 16:
        case 18:
        case 53:
            return code * 100;
        case 5:
            // Code 128 still belongs to the fine scale and gives 6400; 129 gives (129 - 64) * 100
            // = 6500.
            return code < 129 ? code * 50 : (code - 64) * 100;
        case 17:
            return code < 200 ? code * 50 : (code - 100) * 100;
        case 25:
            return code < 160 ? code * 100 : (code - 144) * 1000;
        case 37:
            return code < 50 ? code * 100 : (code - 40) * 500;
        case 38:
            return code < 50 ? code * 100 : (code - 39) * 500;
        case 149:
            return code * 50;
        default:
            return code * 50 + 50;
    }
}

// The variant matters only for sensors 5, 17 and 149. For sensor 5 it changes the slider positions
// alone, for 17 the DPI range too, and for 149 only the lowest DPI.
SensorLimits LookupSensorLimits(int sensorCode, SensorTableVariant variant) {
    const bool linked = variant == SensorTableVariant::kLinked;
    switch (sensorCode) {
        case 4:
            return {100, 8000, 80};
        case 5:
            return {50, 12000, linked ? 184 : 183};
        case 16:
        case 18:
            return {100, 4800, 48};
        case 17:
            return linked ? SensorLimits{50, 24000, 232} : SensorLimits{100, 12000, 220};
        case 25:
            return {100, 24000, 167};
        case 37:
            return {100, 10000, 60};
        case 38:
            return {200, 10000, 59};
        case 53:
            return {100, 16000, 160};
        case 149:
            return linked ? SensorLimits{50, 26000, 520} : SensorLimits{100, 26000, 520};
        default:
            return {50, 26000, 520};
    }
}

// Limits left at their default of zero would turn every value into 0, so pass limits that have
// been looked up.
int ClampDpi(int dpi, const SensorLimits& limits) {
    if (dpi < limits.lowestDpi) {
        return limits.lowestDpi;
    }
    if (dpi > limits.highestDpi) {
        return limits.highestDpi;
    }
    return dpi;
}

}  // namespace pointrix::device
