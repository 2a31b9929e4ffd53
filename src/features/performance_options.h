#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/device_description.h"
#include "feature_change.h"

namespace pointrix::store {
class SettingsDatabase;
}

namespace pointrix::features {

// One item of the report-rate control.
struct ReportRateItem {
    std::string_view caption;  // "125Hz" ...
    int hertz = 0;
    int code = 0;    // report_rate
    int colour = 0;  // 0x00BBGGRR
};
// The items offered for a rate level of the device information (4 to 7):
// all seven for level 7, otherwise the first four.
std::span<const ReportRateItem> OfferedReportRates(int rateLevel);
std::span<const ReportRateItem> AllReportRates();
const ReportRateItem* FindReportRateByCode(int code);
const ReportRateItem* FindReportRateByHertz(int hertz);

// report_rate and report_rate_wireless together; the code must be among the
// offered items. Task 11.
FeatureChange SetReportRate(store::SettingsDatabase& db, int profile, int code, int rateLevel = 7);
// The description's default rate, without asking; when the description
// gives none only the write is asked for. Task 11.
FeatureChange ResetReportRate(store::SettingsDatabase& db, int profile, const DeviceDescription& d);

// Lift-off distance: 1 (1.0 mm) or 2 (2.0 mm). Task 12.
inline constexpr int kLiftOffLow = 1;
inline constexpr int kLiftOffHigh = 2;
FeatureChange SetLiftOffHeight(store::SettingsDatabase& db, int profile, int height);
// The distance shown for a stored value: "2" is 2.0 mm, anything else 1.0 mm.
int ShownLiftOffHeight(const store::SettingsDatabase& db, int profile);

// The three sensor switches, as bits of sensor_flag.
inline constexpr int kSensorAngleSnapping = 0x04;
inline constexpr int kSensorRippleControl = 0x08;
inline constexpr int kSensorMotionSync = 0x10;
struct SensorSwitch {
    int bit = 0;
    int text = 0;  // its caption
    std::string_view cliName;
};
std::span<const SensorSwitch> SensorSwitches();
const SensorSwitch* FindSensorSwitch(std::string_view cliName);
// The flag is the sum of the switches that are on; other bits are dropped,
// as the panel writes them. Task 12.
FeatureChange SetSensorSwitches(store::SettingsDatabase& db, int profile, bool angleSnapping,
                                bool rippleControl, bool motionSync);
// One switch changed, the others as stored.
FeatureChange SetSensorSwitch(store::SettingsDatabase& db, int profile, int bit, bool on);

// Button response time, 0-20.
inline constexpr int kResponseTimeMax = 20;
struct ResponseEntry {
    int value = 0;
    bool rewrite = false;
};
// Leaving the edit: leading digits (0 when none) limited to 0-20.
ResponseEntry ClampResponseTime(std::string_view text);
// Stores the edit's text as it stands; task 13 when asked (the edit's
// confirm event), none when it only lost focus.
FeatureChange StoreResponseTimeText(store::SettingsDatabase& db, int profile, std::string_view text,
                                    bool write);
// A number from the command line: 0-20, else refused. Task 13.
FeatureChange SetResponseTime(store::SettingsDatabase& db, int profile, int value);

// Sleep times: code in units of 10 seconds.
struct SleepItem {
    int amount = 0;    // the number in the caption
    int unitText = 0;  // 538 seconds, 537 minutes
    int code = 0;
};
std::span<const SleepItem> SleepItems();
const SleepItem* FindSleepItem(int code);
// "10 sec", "6 min" in the current language.
std::string SleepCaption(const SleepItem& item);
// The code must be one of the items. Task 13.
FeatureChange SetSleepTime(store::SettingsDatabase& db, int profile, int code);
FeatureChange SetWakeOnMove(store::SettingsDatabase& db, int profile, bool on);
FeatureChange SetLightOffOnMove(store::SettingsDatabase& db, int profile, bool on);

// The options as the panel shows them.
struct PerformanceOptions {
    int reportRate = 0;
    int liftoffHeight = 1;  // as shown: 1 or 2
    int sensorFlag = 0;
    std::string responseTime;  // as stored
    int sleepLight = 0;
    bool wakeOnMove = false;
    bool lightOffOnMove = false;
};
PerformanceOptions ReadPerformanceOptions(const store::SettingsDatabase& db, int profile);

}  // namespace pointrix::features
