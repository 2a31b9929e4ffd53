/*
 * Checks the way between a profile's rows in the settings database and the settings objects used
 * for the device, in both directions. Loading gathers configuration keys, lighting, buttons and
 * macros; storing writes back only what a reading contains. The last test joins both ways through
 * a simulated mouse, writing one profile to it and reading it back into another. Each test starts
 * with its own temporary database holding one profile.
 */
#include <gtest/gtest.h>

#include "features/profile_settings.h"
#include "store/profile_list.h"
#include "support/device_test_support.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

using namespace device;

class ProfileSettings : public testing::Test {
  protected:
    // A failed assertion here keeps the test body from running, so the tests can count on an open
    // database and a valid profile id.
    void SetUp() override {
        std::filesystem::create_directories(dir / "db");
        ASSERT_TRUE(db.OpenForDevice(dir.path(), "alpha"));
        const std::vector<std::string> names = {"Profile 1"};
        profile = store::InitializeProfileList(db, names, {});
        ASSERT_GT(profile, 0);
    }

    // Declared before db because members are destroyed in reverse order: the database goes first,
    // then the folder it lives in.
    TempDir dir;
    store::SettingsDatabase db;
    int profile = 0;
};

TEST_F(ProfileSettings, LoadsTheActiveProfile) {
    ASSERT_TRUE(db.SetConfigInt(profile, "dpi_index", 2));
    ASSERT_TRUE(db.SetConfigInt(profile, "dpi_group1_value", 1234));
    const int macro = db.CreateMacro("m");
    ASSERT_GT(macro, 0);
    store::MacroEvent down;
    down.macro_id = macro;
    down.type = 2;
    down.value = 0x41;
    // The copy carries the macro id over; only type, value and the place in the sequence differ.
    store::MacroEvent pause = down;
    pause.type = 1;
    pause.value = 30;
    pause.record_index = 1;
    ASSERT_EQ(db.SaveMacroEvents({down, pause}), 2);
    store::ButtonAssignment button;
    button.profile = profile;
    button.key_code = 4;
    button.macro_type = 4;
    // The button refers to the macro by its database id, which is why the macro has to be created
    // first.
    button.macro_value = macro;
    ASSERT_GT(db.SaveButtonAssignment(button), 0);

    const auto settings = LoadDeviceSettings(db, profile);
    EXPECT_EQ(settings.dpi.index, 2);
    EXPECT_EQ(settings.dpi.count, 6);  // the default configuration
    // Stages count from zero: the key dpi_group1_value fills dpi[1].
    EXPECT_EQ(settings.dpi.dpi[1], 1234);
    EXPECT_EQ(settings.dpiColours.rgb[0], 255u);
    EXPECT_EQ(settings.reportRate, 2);
    EXPECT_EQ(settings.sensor, (SensorOptions{1, 53}));
    EXPECT_EQ(settings.power, (PowerOptions{1, 1, 1, 8}));
    EXPECT_FALSE(settings.lighting);  // no lighting rows yet
    ASSERT_EQ(settings.buttons.size(), 1u);
    EXPECT_EQ(settings.buttons[0].macro, (MacroPlay{0, 1}));

    const auto bound = LoadBoundMacros(db, profile);
    ASSERT_EQ(bound.size(), 1u);
    // buttonCode is the key_code of the assignment row, not the position in the list.
    EXPECT_EQ(bound[0].buttonCode, 4);
    EXPECT_EQ(bound[0].steps, (std::vector<MacroStep>{{2, 0x41}, {1, 30}}));

    // With the macro gone the button is still loaded, but without a macro, and the list of bound
    // macros is empty.
    ASSERT_TRUE(db.DeleteMacro(macro));
    EXPECT_FALSE(LoadDeviceSettings(db, profile).buttons[0].macro);
    EXPECT_TRUE(LoadBoundMacros(db, profile).empty());
}

TEST_F(ProfileSettings, StoresOnlyWhatTheMouseAnswered) {
    store::LightSetting light;
    light.profile = profile;
    light.mode = 1;
    ASSERT_GT(db.AddLight(light), 0);
    light.mode = 3;
    ASSERT_GT(db.AddLight(light), 0);
    // Mode 1 is made active so that taking over mode 3 from the reading is a visible change.
    ASSERT_TRUE(db.SetActiveLight(profile, 1));

    DeviceSettingsReading reading;
    reading.reportRate = 4;
    // The empty second stage stands for a value that was not answered, and its key keeps 1600
    // below. The 3 in front of the stages ends up in dpi_flag.
    reading.dpi = DpiStagesReading{1, 3, {400, std::nullopt, 900, 0, 0, 0}};
    reading.lighting = LightingState{3, 7, 2};
    reading.sensor = SensorReading{3, false, true};
    ASSERT_TRUE(StoreDeviceSettings(db, profile, reading));
    EXPECT_EQ(db.GetConfigInt(profile, "report_rate"), 4);
    // One rate in the reading fills both keys, the same pair that SetReportRate writes.
    EXPECT_EQ(db.GetConfigInt(profile, "report_rate_wireless"), 4);
    EXPECT_EQ(db.GetConfigInt(profile, "dpi_flag"), 3);
    EXPECT_EQ(db.GetConfigInt(profile, "dpi_group0_value"), 400);
    EXPECT_EQ(db.GetConfigInt(profile, "dpi_group1_value"), 1600);  // not taken over
    EXPECT_EQ(db.GetConfigInt(profile, "dpi_group2_value"), 900);
    EXPECT_EQ(db.GetConfigInt(profile, "liftoff_height"), 3);
    // The flag starts at 53, which is 32 + 16 + 4 + 1. The reading has false for 8 and true for 4,
    // so the sum stays 53; with the two swapped it would be 57.
    EXPECT_EQ(db.GetConfigInt(profile, "sensor_flag"), 53);  // value 4 set, others kept
    EXPECT_EQ(db.GetConfigInt(profile, "sleep_light"), 1);   // power not answered
    EXPECT_EQ(db.GetActiveLightMode(profile), 3);
    store::LightSetting stored;
    ASSERT_TRUE(db.GetLight(profile, 3, stored));
    // Brightness and speed go into the row of the mode that was read, here mode 3.
    EXPECT_EQ(stored.brightness, 7);
    EXPECT_EQ(stored.speed, 2);

    // A mode without a row keeps the active one.
    reading = {};
    reading.lighting = LightingState{5, 1, 1};
    // Storing still succeeds for mode 5, but its brightness of 1 is dropped and the row of mode 3
    // keeps 7.
    ASSERT_TRUE(StoreDeviceSettings(db, profile, reading));
    EXPECT_EQ(db.GetActiveLightMode(profile), 3);
    EXPECT_EQ(LoadActiveLighting(db, profile)->brightness, 7);
}

TEST_F(ProfileSettings, WrittenProfileReadsBackIntoAnother) {
    SimulatedRig rig;
    rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    const SensorContext sensor{17, LookupSensorLimits(17, SensorTableVariant::kRefresh)};
    // Moves the first profile away from its defaults, for example the report rate from 2 to 1.
    // Otherwise two untouched profiles could agree without anything having passed through the
    // mouse.
    ASSERT_TRUE(db.SetConfigInt(profile, "dpi_group2_value", 10500));
    ASSERT_TRUE(db.SetConfigInt(profile, "dpi_group4_rgb", 0x20A3FF));
    ASSERT_TRUE(db.SetConfigInt(profile, "report_rate", 1));
    ASSERT_TRUE(db.SetConfigInt(profile, "move_wakeup", 0));
    ASSERT_TRUE(WriteAllSettingsFromProfile(rig.devices, db, profile, true, sensor));

    store::ProfileInfo other;
    other.name = "Profile 2";
    const int second = db.AddProfile(other);
    ASSERT_GT(second, 0);
    bool stored = false;
    const auto reading =
        ReadDeviceSettingsIntoProfile(rig.devices, db, second, sensor.sensorCode, false, &stored);
    // The flag reports the database side separately from the returned reading, so both are
    // checked.
    EXPECT_TRUE(stored);
    EXPECT_TRUE(reading.power);
    // Covers the four changed keys and four left as they were.
    for (const char* key : {"dpi_group2_value", "dpi_group4_rgb", "report_rate", "move_wakeup",
                            "dpi_index", "dpi_count", "liftoff_height", "sleep_light"}) {
        EXPECT_EQ(db.GetConfigInt(second, key), db.GetConfigInt(profile, key)) << key;
    }
}

}  // namespace
}  // namespace pointrix::test
