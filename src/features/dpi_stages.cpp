/*
 * Converts, checks and stores the DPI stages of a profile: their count, the selected stage, and a
 * value and a colour per stage. The conversions between slider position, typed number and DPI
 * depend on the sensor code alone and touch no store. The setters check the stage against the
 * stored count, write the config keys and return a FeatureChange whose task names the device write
 * still due. Stage reports take the other direction and only bring the store up to date.
 */
#include "dpi_stages.h"

#include <algorithm>
#include <cstdio>

#include "store/config_keys.h"
#include "store/settings_database.h"

namespace pointrix::features {

namespace {

// Stages count from 0 here. The fixed maximum is tested as well, so the check does not rely on the
// caller having limited `count`.
bool ValidStage(int stage, int count) {
    return stage >= 0 && stage < count && stage < kMaxDpiStages;
}

// Integer division drops the remainder: 1234 with step 100 gives 12 * 100 = 1200.
int RoundDown(int value, int step) {
    return value / step * step;
}

// The message counts stages from 1, unlike the code: stage 3 with a count of 3 is reported as
// "stage 4 is not in use (1-3)".
FeatureChange StageOutOfRange(int stage, int count) {
    return FeatureChange::Invalid("stage " + std::to_string(stage + 1) + " is not in use (1-" +
                                  std::to_string(count) + ")");
}

// A stored count outside the limits is pulled to the nearest one, so callers can use the result as
// a loop or index bound.
int StageCount(const store::SettingsDatabase& db, int profile) {
    return std::clamp(db.GetConfigInt(profile, "dpi_count"), kMinDpiStages, kMaxDpiStages);
}

FeatureChange StoreResult(bool ok, device::Task task) {
    return ok ? FeatureChange::Stored(task)
              : FeatureChange::StoreFailed("the settings store did not take the value");
}

}  // namespace

SensorDpiRange SensorDpi(int sensorCode, device::SensorTableVariant variant) {
    SensorDpiRange range;
    range.limits = device::LookupSensorLimits(sensorCode, variant);
    // The only combination that replaces the default slider minimum; the flag is raised together
    // with it.
    if (sensorCode == 149 && variant == device::SensorTableVariant::kRefresh) {
        range.sliderMin = 2;
        range.setsSliderMin = true;
    }
    range.lowText = std::to_string(range.limits.lowestDpi);
    range.highText = std::to_string(range.limits.highestDpi);
    return range;
}

int DpiToSliderPosition(int sensorCode, int d) {
    switch (sensorCode) {
        case 4:
        case 16:
        case 18:
        case 53:
            return d / 100;
        case 5:
            // Steps of 50 up to 6400, which is position 128, then steps of 100: 6500 gives 100 /
            // 100 + 128 = 129.
            return d <= 6400 ? d / 50 : (d - 6400) / 100 + 128;
        case 17:
            // Both branches agree at the joint: 10000 is position 200, and 10100 is 201.
            return d < 10000 ? d / 50 : (d - 10000) / 100 + 200;
        case 25:
            return d <= 16000 ? d / 100 : (d - 16000) / 1000 + 160;
        case 37:
            return d <= 5000 ? d / 100 : (d - 5000) / 500 + 50;
        case 38:
            return d <= 5000 ? d / 100 - 1 : (d - 5000) / 500 + 50;
        case 149:
            return d / 50 - 1;
        default:
            return d / 50;
    }
}

int SliderPositionToDpi(int sensorCode, int p) {
    int dpi = 0;
    int cap = 26000;
    switch (sensorCode) {
        case 4:
            dpi = 100 * p;
            cap = 8000;
            break;
        case 5:
            // Reverses the 6400 joint of DpiToSliderPosition: position 128 gives 6400 and 129
            // gives 100 * 65 = 6500. Change both functions together.
            dpi = p <= 128 ? 50 * p : 100 * (p - 64);
            cap = 12000;
            break;
        case 16:
        case 18:
            dpi = 100 * p;
            cap = 4800;
            break;
        case 17:
            dpi = 50 * p < 10000 ? 50 * p : 100 * (p - 100);
            cap = 12000;
            break;
        case 25:
            dpi = 100 * p < 16000 ? 100 * (p + 1) : 1000 * (p - 143);
            cap = 24000;
            break;
        case 37:
            // Position 50 is 5000; from there a position is worth 500, so 51 gives 500 * 11 =
            // 5500.
            dpi = 100 * p <= 5000 ? 100 * p : 500 * (p - 40);
            cap = 10000;
            break;
        case 38:
            dpi = 100 * p < 5000 ? 100 * (p + 1) : 500 * (p - 39);
            cap = 10000;
            break;
        case 53:
            dpi = 100 * p;
            cap = 16000;
            break;
        default:
            dpi = 50 * p;
            break;
    }
    // Only the upper end is limited here. With the default sensor, position 600 would be 30000 and
    // becomes 26000.
    return std::min(dpi, cap);
}

DpiRange TypedDpiRange(int sensorCode) {
    switch (sensorCode) {
        case 4:
            return {100, 8000};
        case 5:
            return {50, 12000};
        case 16:
        case 18:
            return {100, 4800};
        case 17:
            return {50, 12000};
        case 25:
            return {100, 24000};
        case 37:
            return {100, 10000};
        case 38:
            return {200, 10000};
        case 53:
            return {100, 16000};
        default:
            return {50, 26000};
    }
}

// Rounds down to the sensor's step first and limits afterwards, so a number below the first step
// still ends at the lower limit. For sensor 5, 1234 becomes 1200, 30 becomes 0 and then 50, and
// 99999 ends at 12000.
int TypedDpiValue(int sensorCode, int v) {
    const DpiRange range = TypedDpiRange(sensorCode);
    int stepped = 0;
    switch (sensorCode) {
        case 5:
            stepped = RoundDown(v, 50);
            break;
        case 17:
            stepped = v <= 10000 ? RoundDown(v, 50) : RoundDown(v, 100);
            break;
        case 37:
            stepped = v <= 5000 ? RoundDown(v, 100) : 5000 + RoundDown(v - 5000, 1000);
            break;
        case 4:
        case 16:
        case 18:
        case 25:
        case 38:
        case 53:
            stepped = RoundDown(v, 100);
            break;
        default:
            stepped = RoundDown(v, 50);
            break;
    }
    return std::clamp(stepped, range.low, range.high);
}

int TypedDpiValue(int sensorCode, std::string_view text) {
    // Leading digits only: a sign or any other character ends the number.
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Held at 1000000000 on every digit, so a very long entry can overflow neither the sum nor
        // the cast to int; the range limit then applies. Text without a leading digit leaves 0,
        // which becomes the sensor's lowest value.
        v = std::min<long long>(v * 10 + (c - '0'), 1000000000LL);
    }
    return TypedDpiValue(sensorCode, static_cast<int>(v));
}

std::optional<int> ParseColourText(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') {
        return std::nullopt;
    }
    int rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        int byte = 0;
        for (int j = 0; j < 2; ++j) {
            // Skips the '#', then takes two digits per channel: i = 1 reads characters 3 and 4.
            const char c = text[1 + 2 * static_cast<std::size_t>(i) + static_cast<std::size_t>(j)];
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return std::nullopt;
            }
            byte = byte * 16 + digit;
        }
        rgb[i] = byte;
    }
    // Red is the lowest byte, the reverse of the text's reading order: "#ff8000" gives 255 + 256 *
    // 128 + 0 = 33023. FormatColourText relies on the same layout.
    return rgb[0] + 256 * rgb[1] + 65536 * rgb[2];
}

std::string FormatColourText(int colour) {
    // Exactly '#', six digits and the terminator; the masks keep each channel to two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

std::string DpiValueKey(int stage) {
    return "dpi_group" + std::to_string(stage) + "_value";
}

std::string DpiColourKey(int stage) {
    return "dpi_group" + std::to_string(stage) + "_rgb";
}

DpiProfile ReadDpiProfile(const store::SettingsDatabase& db, int profile) {
    DpiProfile p;
    p.count = StageCount(db, profile);
    p.index = db.GetConfigInt(profile, "dpi_index");
    // The count may have shrunk below a stored index, so an index outside it reads as the first
    // stage. The store itself is not corrected here.
    if (p.index < 0 || p.index >= p.count) {
        p.index = 0;
    }
    // Reads the stages beyond the count too, so their values are at hand if the count grows again.
    for (int i = 0; i < kMaxDpiStages; ++i) {
        p.values[static_cast<std::size_t>(i)] = db.GetConfigInt(profile, DpiValueKey(i));
        p.colours[static_cast<std::size_t>(i)] = db.GetConfigInt(profile, DpiColourKey(i));
    }
    return p;
}

FeatureChange SetDpiStageCount(store::SettingsDatabase& db, int profile, int count) {
    if (count < kMinDpiStages || count > kMaxDpiStages) {
        return FeatureChange::Invalid("the stage count is 1-6");
    }
    const int index = db.GetConfigInt(profile, "dpi_index");
    // Kept only when the transaction was: a store that is busy or closed runs none of it.
    const bool ok = db.RunInTransaction([&] {
        // The selected stage must stay below the count: with index 4, a new count of 3 also stores
        // index 2. An index that still fits is left alone.
        return db.SetConfigInt(profile, "dpi_count", count) &&
               (index < count || db.SetConfigInt(profile, "dpi_index", count - 1));
    });
    return StoreResult(ok, Task::kWriteDpiStages);
}

FeatureChange SelectDpiStage(store::SettingsDatabase& db, int profile, int stage,
                             int currentStage) {
    const int count = StageCount(db, profile);
    if (!ValidStage(stage, count)) {
        return StageOutOfRange(stage, count);
    }
    if (!db.SetConfigInt(profile, "dpi_index", stage)) {
        return FeatureChange::StoreFailed("the settings store did not take the value");
    }
    // The index is stored in either case, but the mouse is written only when the stage differs
    // from the one the caller says is current.
    return FeatureChange::Stored(stage != currentStage ? Task::kWriteDpiStages : Task::kNone);
}

FeatureChange EditDpiStageValue(store::SettingsDatabase& db, int profile, int stage,
                                std::string_view text, int sensorCode, int* storedValue) {
    const int count = StageCount(db, profile);
    if (!ValidStage(stage, count)) {
        return StageOutOfRange(stage, count);
    }
    const int value = TypedDpiValue(sensorCode, text);
    // Filled before the store is asked, so the caller gets the rounded and limited number to show;
    // a rejected stage leaves it untouched.
    if (storedValue != nullptr) {
        *storedValue = value;
    }
    return StoreResult(db.SetConfigInt(profile, DpiValueKey(stage), value), Task::kWriteDpiStages);
}

FeatureChange SlideDpiStage(store::SettingsDatabase& db, int profile, int stage, int position,
                            int sensorCode, bool released, int* storedValue) {
    const int count = StageCount(db, profile);
    if (!ValidStage(stage, count)) {
        return StageOutOfRange(stage, count);
    }
    const int value = SliderPositionToDpi(sensorCode, position);
    if (storedValue != nullptr) {
        *storedValue = value;
    }
    // While the slider is dragged each position is stored without a device task; only the release
    // asks for the write to the mouse.
    return StoreResult(db.SetConfigInt(profile, DpiValueKey(stage), value),
                       released ? Task::kWriteDpiStages : Task::kNone);
}

FeatureChange SetDpiStageColour(store::SettingsDatabase& db, int profile, int stage, int colour) {
    const int count = StageCount(db, profile);
    if (!ValidStage(stage, count)) {
        return StageOutOfRange(stage, count);
    }
    if (colour < 0 || colour > 0xFFFFFF) {
        return FeatureChange::Invalid("a colour has three bytes");
    }
    return StoreResult(db.SetConfigInt(profile, DpiColourKey(stage), colour),
                       Task::kWriteDpiColours);
}

bool ReloadDpiDefaults(store::SettingsDatabase& db, int profile, const DeviceDescription& d) {
    const ConfigValues values = FactoryDpiValues(d);
    // The first refused key ends the loop, and false marks the whole set as failed, so
    // RunDpiResetTask sends nothing.
    return db.RunInTransaction([&] {
        for (const auto& [key, value] : values) {
            if (!db.SetConfigValue(profile, key, value)) {
                return false;
            }
        }
        return true;
    });
}

DpiStageReportResult StoreDpiStageReport(store::SettingsDatabase& db, int profile, int index,
                                         int count) {
    DpiStageReportResult result;
    // A report the page could not show (no stage, more than six, an index
    // past the count) is not taken over.
    if (count < kMinDpiStages || count > kMaxDpiStages || index < 0 || index >= count) {
        return result;
    }
    // Writes only what differs. A flag is set only when the value differed and the store took it,
    // so a repeated report returns both flags false.
    if (count != db.GetConfigInt(profile, "dpi_count")) {
        result.countChanged = db.SetConfigInt(profile, "dpi_count", count);
    }
    if (index != db.GetConfigInt(profile, "dpi_index")) {
        result.indexChanged = db.SetConfigInt(profile, "dpi_index", index);
    }
    return result;
}

}  // namespace pointrix::features
