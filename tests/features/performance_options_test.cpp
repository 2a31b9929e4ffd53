/*
 * Drives the setters for report rate, sensor switches, lift-off height and power options against
 * the fixture's database, then checks the stored keys. A setter returns a FeatureChange: its
 * status says whether the value was accepted and its task names the device write to do next.
 * Several tests go on from the keys through the device loaders to the frame builders, so a key
 * name or byte position on which two layers disagree shows up as a failure. Frames are built and
 * inspected here, not sent.
 */
#include <gtest/gtest.h>

#include "device/protocol/frames.h"
#include "features/device_values.h"
#include "features/performance_options.h"
#include "features_fixture.h"

namespace pointrix::features {
namespace {

using test::FeaturesTest;

class PerformanceOptionsTest : public FeaturesTest {
  protected:
    // Widens the bytes to int so that they compare with plain number lists and print as numbers on
    // failure. The caller keeps kPayloadOffset + n within the frame's bytes.
    std::vector<int> Payload(const device::Frame& frame, std::size_t n) {
        std::vector<int> out;
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(frame.bytes[device::kPayloadOffset + i]);
        }
        return out;
    }
};

TEST(ReportRates, OfferedByCapability) {
    // The argument is a capability level, not a count: levels 4 and 6 both give four rates, and
    // level 7 gives seven.
    EXPECT_EQ(OfferedReportRates(4).size(), 4U);
    EXPECT_EQ(OfferedReportRates(6).size(), 4U);  // six rates: still only 125-1000 Hz
    EXPECT_EQ(OfferedReportRates(7).size(), 7U);
    EXPECT_EQ(OfferedReportRates(6).back().hertz, 1000);
    // Codes do not follow the order of the rates: 125 Hz has code 8 and 2000 Hz has code 16.
    // Search by hertz or by code, and do not compare codes to rank rates.
    EXPECT_EQ(FindReportRateByHertz(2000)->code, 16);
    EXPECT_EQ(FindReportRateByCode(8)->caption, "125Hz");
    EXPECT_EQ(FindReportRateByHertz(300), nullptr);
}

TEST_F(PerformanceOptionsTest, ReportRateStoredTwiceAndSent) {
    // The third argument is the rate code and the fourth the capability level; here both happen to
    // be 4.
    const FeatureChange c = SetReportRate(db_, kProfile, 4, 4);
    EXPECT_EQ(c.task, Task::kWriteReportRate);
    EXPECT_EQ(Key("report_rate"), "4");
    EXPECT_EQ(Key("report_rate_wireless"), "4");
    // The frame is built from a fresh load of the profile, so it shows that the stored key, not
    // the returned change, decides what the mouse gets.
    const device::Frame frame = device::BuildReportRateFrame(device::LoadReportRate(db_, kProfile));
    EXPECT_EQ(frame.bytes[1], 0x02);
    EXPECT_EQ(frame.bytes[5], 4);
    // 2000 Hz is not offered below level 7.
    EXPECT_EQ(SetReportRate(db_, kProfile, 16, 6).status, ChangeStatus::kInvalid);
    // Code 3 is refused even at level 7, because it belongs to no rate in the table.
    EXPECT_EQ(SetReportRate(db_, kProfile, 3, 7).status, ChangeStatus::kInvalid);
    // Both refused calls leave the earlier code in place.
    EXPECT_EQ(Key("report_rate"), "4");
    EXPECT_TRUE(SetReportRate(db_, kProfile, 16, 7).Accepted());
    EXPECT_EQ(Key("report_rate_wireless"), "16");
}

TEST_F(PerformanceOptionsTest, ReportRateResetTakesTheDescriptionsDefault) {
    // Starts from a code other than the default 4, so that the reset has something to change.
    ASSERT_TRUE(SetReportRate(db_, kProfile, 1).Accepted());
    FeatureChange c = ResetReportRate(db_, kProfile, FixtureDescription());
    EXPECT_EQ(c.task, Task::kWriteReportRate);
    EXPECT_EQ(Key("report_rate"), "4");
    EXPECT_EQ(Key("report_rate_wireless"), "4");
    // Without a default only the write is asked for.
    ASSERT_TRUE(SetReportRate(db_, kProfile, 1).Accepted());
    // This description leaves the stored code 1 alone, yet the reset still returns the write task.
    c = ResetReportRate(db_, kProfile, FixtureDescription("no_rate"));
    EXPECT_EQ(c.task, Task::kWriteReportRate);
    EXPECT_EQ(Key("report_rate"), "1");
}

// Stored key ↔ value ↔ frame for the sensor and power options.
TEST_F(PerformanceOptionsTest, SensorOptionsToKeysAndFrame) {
    struct Case {
        bool a, b, c;
        int flag;
        int switchA, switchB;  // bytes 6 and 7: value 8, value 4
    };
    // The rows show the flag as a sum: a adds 4, b adds 8 and c adds 16, so all three give 28. In
    // the payload b comes before a. The last row sets only c, and both switch bytes stay 0.
    for (const Case k : {Case{false, true, false, 8, 1, 0}, Case{true, true, true, 28, 1, 1},
                         Case{true, false, false, 4, 0, 1}, Case{false, false, true, 16, 0, 0}}) {
        ASSERT_TRUE(SetSensorSwitches(db_, kProfile, k.a, k.b, k.c).Accepted());
        EXPECT_EQ(Key("sensor_flag"), std::to_string(k.flag));
        // Sets the height in each round so that the first payload byte is known to be 2.
        ASSERT_TRUE(SetLiftOffHeight(db_, kProfile, 2).Accepted());
        const auto frame =
            device::BuildSensorOptionsFrame(device::LoadSensorOptions(db_, kProfile));
        EXPECT_EQ(Payload(frame, 5), (std::vector<int>{2, k.switchA, k.switchB, 0, 0}));
    }
    // One switch at a time keeps the others; other bits of an old flag go.
    ASSERT_TRUE(db_.SetConfigValue(kProfile, "sensor_flag", "53"));
    // 53 is 32 + 16 + 4 + 1. Switching on 8 keeps the known bits 16 and 4 and drops 32 and 1,
    // which gives 28.
    FeatureChange c = SetSensorSwitch(db_, kProfile, kSensorRippleControl, true);
    EXPECT_EQ(c.task, Task::kWriteSensorOptions);
    EXPECT_EQ(Key("sensor_flag"), "28");
    // 0x20 is a single bit but none of the known switches, so it is refused.
    EXPECT_EQ(SetSensorSwitch(db_, kProfile, 0x20, true).status, ChangeStatus::kInvalid);
    EXPECT_EQ(FindSensorSwitch("motion-sync")->bit, kSensorMotionSync);
}

TEST_F(PerformanceOptionsTest, LiftOffShownAndStored) {
    ASSERT_TRUE(db_.SetConfigValue(kProfile, "liftoff_height", "3"));
    // The 3 was put straight into the database because the setter refuses it. StoreDeviceSettings
    // can leave such a value there after a reading, and it is then shown as 1.
    EXPECT_EQ(ShownLiftOffHeight(db_, kProfile), 1);
    EXPECT_EQ(SetLiftOffHeight(db_, kProfile, 3).status, ChangeStatus::kInvalid);
    EXPECT_EQ(SetLiftOffHeight(db_, kProfile, 1).task, Task::kWriteSensorOptions);
    EXPECT_EQ(Key("liftoff_height"), "1");
}

TEST_F(PerformanceOptionsTest, PowerOptionsToKeysAndFrame) {
    // The four setters write separate keys but ask for the same task, since one power frame
    // carries all four values.
    EXPECT_EQ(SetSleepTime(db_, kProfile, 36).task, Task::kWritePowerOptions);
    EXPECT_EQ(SetWakeOnMove(db_, kProfile, false).task, Task::kWritePowerOptions);
    EXPECT_EQ(SetLightOffOnMove(db_, kProfile, true).task, Task::kWritePowerOptions);
    EXPECT_EQ(SetResponseTime(db_, kProfile, 12).task, Task::kWritePowerOptions);
    EXPECT_EQ(Key("sleep_light"), "36");
    EXPECT_EQ(Key("move_wakeup"), "0");
    EXPECT_EQ(Key("move_closelight"), "1");
    EXPECT_EQ(Key("button_respondtime"), "12");
    const auto frame = device::BuildPowerOptionsFrame(device::LoadPowerOptions(db_, kProfile));
    EXPECT_EQ(frame.bytes[1], 0x07);
    // The payload order is sleep time, wake on move, light off on move, response time.
    EXPECT_EQ(Payload(frame, 4), (std::vector<int>{36, 0, 1, 12}));

    // Sleep times must be listed items, not just lie within a range: 2 is refused although 1 and 3
    // are items.
    for (int bad : {0, 2, 37, 181}) {
        EXPECT_EQ(SetSleepTime(db_, kProfile, bad).status, ChangeStatus::kInvalid) << bad;
    }
    // Response times run from 0 to 20, so 21 and -1 are the nearest values outside.
    EXPECT_EQ(SetResponseTime(db_, kProfile, 21).status, ChangeStatus::kInvalid);
    EXPECT_EQ(SetResponseTime(db_, kProfile, -1).status, ChangeStatus::kInvalid);
    EXPECT_EQ(Key("sleep_light"), "36");
    EXPECT_EQ(Key("button_respondtime"), "12");
    const PerformanceOptions shown = ReadPerformanceOptions(db_, kProfile);
    EXPECT_EQ(shown.sleepLight, 36);
    EXPECT_FALSE(shown.wakeOnMove);
    EXPECT_TRUE(shown.lightOffOnMove);
}

TEST_F(PerformanceOptionsTest, ResponseEditClampsWhenLeftAndStoresTheText) {
    struct Case {
        const char* text;
        int value;
        bool rewrite;
    };
    // Only a number outside 0 to 20 asks for the text to be rewritten. The letter x counts as 0
    // but stays as typed.
    for (const Case c :
         {Case{"35", 20, true}, Case{"-3", 0, true}, Case{"7", 7, false}, Case{"x", 0, false}}) {
        const ResponseEntry e = ClampResponseTime(c.text);
        EXPECT_EQ(e.value, c.value) << c.text;
        EXPECT_EQ(e.rewrite, c.rewrite) << c.text;
    }
    // With false the text is stored as typed, letters included, and no write is asked for.
    EXPECT_EQ(StoreResponseTimeText(db_, kProfile, "abc", false).task, Task::kNone);
    EXPECT_EQ(Key("button_respondtime"), "abc");
    EXPECT_EQ(device::LoadPowerOptions(db_, kProfile).buttonRespondTime, 0);  // sent as 0
    EXPECT_EQ(StoreResponseTimeText(db_, kProfile, "9", true).task, Task::kWritePowerOptions);
}

TEST_F(PerformanceOptionsTest, SleepCaptionsInTheLanguage) {
    // An item's value counts steps of ten seconds: 36 is 360 seconds, shown as 6 min, and 3 is 30
    // sec.
    EXPECT_EQ(SleepCaption(*FindSleepItem(36)), "6 min");
    EXPECT_EQ(SleepCaption(*FindSleepItem(3)), "30 sec");
    // Captions follow the current language, which is global, so the English checks have to come
    // before this switch.
    SetCurrentLanguage(2052);
    EXPECT_EQ(SleepCaption(*FindSleepItem(1)), "10 秒");
    EXPECT_EQ(SleepItems().size(), 8U);
}

}  // namespace
}  // namespace pointrix::features
