/*
 * Checks and stores the report rate, sensor, response time, sleep and movement options of a
 * profile, and reads them back for display. Fixed tables hold the choices, their codes and
 * captions; the setters check codes against them or against constants before touching the store. A
 * setter does not write to the mouse itself: it returns a FeatureChange that carries the task to
 * run next, or the reason for a refusal. The stored keys are shared with the code that loads a
 * profile for the mouse, so key names and codes must stay the same on both sides.
 */
#include "performance_options.h"

#include <array>

#include "feature_texts.h"
#include "store/config_keys.h"
#include "store/settings_database.h"

namespace pointrix::features {

namespace {

// The order matters: OfferedReportRates hands out a prefix of this table. Codes up to 1000Hz are
// 1000 / hertz (250Hz gives 4), but the faster rates break that rule with 16, 32 and 64, so codes
// are looked up, not computed. A colour such as 0x0108F1 reads as blue 01, green 08, red F1.
constexpr std::array kRates = std::to_array<ReportRateItem>({
    {"125Hz", 125, 8, 0x0108F1},
    {"250Hz", 250, 4, 0xED6B00},
    {"500Hz", 500, 2, 0x4DF600},
    {"1000Hz", 1000, 1, 0x20A3FF},
    {"2000Hz", 2000, 16, 0xC9012B},
    {"4000Hz", 4000, 32, 0xFFFF00},
    {"8000Hz", 8000, 64, 0xFFFFFF},
});
// Counts the leading entries of kRates, 125Hz to 1000Hz; it must not exceed the table's size,
// since span::first does not allow that.
constexpr std::size_t kAlwaysOfferedRates = 4;

constexpr std::array kSwitches = std::to_array<SensorSwitch>({
    {kSensorAngleSnapping, 515, "angle-snapping"},
    {kSensorRippleControl, 516, "ripple-control"},
    {kSensorMotionSync, 517, "motion-sync"},
});

// The code is the time divided by 10 seconds: 6 minutes are 360 seconds, hence 36. Amounts repeat
// (10 seconds is code 1, 10 minutes is code 60), so the code alone identifies an item.
constexpr std::array kSleepItems = std::to_array<SleepItem>({
    {10, 538, 1},
    {30, 538, 3},
    {1, 537, 6},
    {2, 537, 12},
    {6, 537, 36},
    {10, 537, 60},
    {20, 537, 120},
    {30, 537, 180},
});

// Turns a store result into the setters' answer; the task is passed on just when the value was
// stored, so a failed store asks for no write to the mouse.
FeatureChange StoreResult(bool ok, device::Task task) {
    return ok ? FeatureChange::Stored(task)
              : FeatureChange::StoreFailed("the settings store did not take the value");
}

}  // namespace

// Level 7 is matched exactly; a value outside the documented range also gets the four basic rates.
std::span<const ReportRateItem> OfferedReportRates(int rateLevel) {
    if (rateLevel == 7) {
        return kRates;
    }
    return std::span<const ReportRateItem>(kRates).first(kAlwaysOfferedRates);
}

std::span<const ReportRateItem> AllReportRates() {
    return kRates;
}

// The pointer leads into the static table, so it stays valid and must not be freed; nullptr means
// an unknown code.
const ReportRateItem* FindReportRateByCode(int code) {
    for (const ReportRateItem& item : kRates) {
        if (item.code == code) {
            return &item;
        }
    }
    return nullptr;
}

const ReportRateItem* FindReportRateByHertz(int hertz) {
    for (const ReportRateItem& item : kRates) {
        if (item.hertz == hertz) {
            return &item;
        }
    }
    return nullptr;
}

// Checks against the rates of this level, not the whole table: code 16 (2000Hz) passes at level 7
// but is refused at level 4, where the codes are 8, 4, 2 and 1.
FeatureChange SetReportRate(store::SettingsDatabase& db, int profile, int code, int rateLevel) {
    bool offered = false;
    for (const ReportRateItem& item : OfferedReportRates(rateLevel)) {
        offered = offered || item.code == code;
    }
    if (!offered) {
        return FeatureChange::Invalid("report-rate code " + std::to_string(code) +
                                      " is not offered for this mouse");
    }
    // Both keys are written in one transaction so that the two rates stay equal; if the first
    // write fails, the second is not tried.
    const bool ok = db.RunInTransaction([&] {
        return db.SetConfigInt(profile, "report_rate", code) &&
               db.SetConfigInt(profile, "report_rate_wireless", code);
    });
    return StoreResult(ok, Task::kWriteReportRate);
}

// Does not check the values against the offered rates. With no values the loop is skipped and the
// transaction body still returns true, which is how the write is asked for without a change in the
// store.
FeatureChange ResetReportRate(store::SettingsDatabase& db, int profile,
                              const DeviceDescription& d) {
    const ConfigValues values = ReportRateResetValues(d);
    const bool ok = db.RunInTransaction([&] {
        for (const auto& [key, value] : values) {
            if (!db.SetConfigValue(profile, key, value)) {
                return false;
            }
        }
        return true;
    });
    return StoreResult(ok, Task::kWriteReportRate);
}

FeatureChange SetLiftOffHeight(store::SettingsDatabase& db, int profile, int height) {
    if (height != kLiftOffLow && height != kLiftOffHigh) {
        return FeatureChange::Invalid("the lift-off distance is 1 or 2 (mm)");
    }
    return StoreResult(db.SetConfigInt(profile, "liftoff_height", height),
                       Task::kWriteSensorOptions);
}

// Compares the text, not a number, so an empty value or "02" shows as the low distance.
int ShownLiftOffHeight(const store::SettingsDatabase& db, int profile) {
    std::string value;
    db.GetConfigValue(profile, "liftoff_height", value);
    return value == "2" ? kLiftOffHigh : kLiftOffLow;
}

std::span<const SensorSwitch> SensorSwitches() {
    return kSwitches;
}

const SensorSwitch* FindSensorSwitch(std::string_view cliName) {
    for (const SensorSwitch& s : kSwitches) {
        if (s.cliName == cliName) {
            return &s;
        }
    }
    return nullptr;
}

// Builds the flag from nothing instead of changing the stored one: angle snapping and motion sync
// give 0x04 + 0x10 = 0x14, stored as 20.
FeatureChange SetSensorSwitches(store::SettingsDatabase& db, int profile, bool angleSnapping,
                                bool rippleControl, bool motionSync) {
    const int flag = (angleSnapping ? kSensorAngleSnapping : 0) +
                     (rippleControl ? kSensorRippleControl : 0) +
                     (motionSync ? kSensorMotionSync : 0);
    return StoreResult(db.SetConfigInt(profile, "sensor_flag", flag), Task::kWriteSensorOptions);
}

// Reads the stored flag, replaces one bit and stores all three switches again. With 0x0C stored,
// turning on 0x10 gives 0x1C. The bit must be exactly one of the three; a combination such as 0x0C
// is refused before anything is stored.
FeatureChange SetSensorSwitch(store::SettingsDatabase& db, int profile, int bit, bool on) {
    const int flag = db.GetConfigInt(profile, "sensor_flag");
    auto state = [&](int b) { return b == bit ? on : (flag & b) != 0; };
    if (bit != kSensorAngleSnapping && bit != kSensorRippleControl && bit != kSensorMotionSync) {
        return FeatureChange::Invalid("no sensor switch " + std::to_string(bit));
    }
    return SetSensorSwitches(db, profile, state(kSensorAngleSnapping), state(kSensorRippleControl),
                             state(kSensorMotionSync));
}

// Rewrite tells the caller that the number was out of range and the edit needs new text: "35"
// gives 20 with rewrite set, "7" gives 7 without it.
ResponseEntry ClampResponseTime(std::string_view text) {
    const int parsed = store::ConfigTextToInt(text);
    ResponseEntry entry;
    entry.value = parsed < 0 ? 0 : (parsed > kResponseTimeMax ? kResponseTimeMax : parsed);
    entry.rewrite = entry.value != parsed;
    return entry;
}

// Makes no range check; limiting the text is the job of ClampResponseTime, which the caller has to
// use separately.
FeatureChange StoreResponseTimeText(store::SettingsDatabase& db, int profile, std::string_view text,
                                    bool write) {
    return StoreResult(db.SetConfigValue(profile, "button_respondtime", text),
                       write ? Task::kWritePowerOptions : Task::kNone);
}

// Refuses a number out of range, where ClampResponseTime would move it to the nearest limit.
FeatureChange SetResponseTime(store::SettingsDatabase& db, int profile, int value) {
    if (value < 0 || value > kResponseTimeMax) {
        return FeatureChange::Invalid("the button response time is 0-20");
    }
    return StoreResult(db.SetConfigInt(profile, "button_respondtime", value),
                       Task::kWritePowerOptions);
}

std::span<const SleepItem> SleepItems() {
    return kSleepItems;
}

const SleepItem* FindSleepItem(int code) {
    for (const SleepItem& item : kSleepItems) {
        if (item.code == code) {
            return &item;
        }
    }
    return nullptr;
}

// Builds the text on each call, so captions must be fetched again after a change of language.
std::string SleepCaption(const SleepItem& item) {
    return std::to_string(item.amount) + " " + FeatureText(item.unitText);
}

// The code has to be in the table, not just within its range: 36 is accepted, 35 is refused.
FeatureChange SetSleepTime(store::SettingsDatabase& db, int profile, int code) {
    if (FindSleepItem(code) == nullptr) {
        return FeatureChange::Invalid("no sleep time with code " + std::to_string(code));
    }
    return StoreResult(db.SetConfigInt(profile, "sleep_light", code), Task::kWritePowerOptions);
}

FeatureChange SetWakeOnMove(store::SettingsDatabase& db, int profile, bool on) {
    return StoreResult(db.SetConfigInt(profile, "move_wakeup", on ? 1 : 0),
                       Task::kWritePowerOptions);
}

FeatureChange SetLightOffOnMove(store::SettingsDatabase& db, int profile, bool on) {
    return StoreResult(db.SetConfigInt(profile, "move_closelight", on ? 1 : 0),
                       Task::kWritePowerOptions);
}

// The response time stays text so that the edit shows what was stored, and the lift-off distance
// is already reduced to 1 or 2. The two movement options count as on for the value 1 alone, which
// is what their setters store.
PerformanceOptions ReadPerformanceOptions(const store::SettingsDatabase& db, int profile) {
    PerformanceOptions o;
    o.reportRate = db.GetConfigInt(profile, "report_rate");
    o.liftoffHeight = ShownLiftOffHeight(db, profile);
    o.sensorFlag = db.GetConfigInt(profile, "sensor_flag");
    db.GetConfigValue(profile, "button_respondtime", o.responseTime);
    o.sleepLight = db.GetConfigInt(profile, "sleep_light");
    o.wakeOnMove = db.GetConfigInt(profile, "move_wakeup") == 1;
    o.lightOffOnMove = db.GetConfigInt(profile, "move_closelight") == 1;
    return o;
}

}  // namespace pointrix::features
