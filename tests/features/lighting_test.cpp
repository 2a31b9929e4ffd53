#include <gtest/gtest.h>

#include "device/protocol/frames.h"
#include "features/device_values.h"
#include "features/lighting.h"
#include "features_fixture.h"
#include "worker/feature_seams.h"

namespace pointrix::features {
namespace {

using test::FeaturesTest;

constexpr std::array<bool, 6> kAllModes = {true, true, true, true, true, true};

class LightingTest : public FeaturesTest {
  protected:
    store::LightSetting Light(int mode) {
        store::LightSetting row;
        EXPECT_TRUE(db_.GetLight(kProfile, mode, row));
        return row;
    }
};

TEST_F(LightingTest, FreshProfileGetsOneRowPerEnabledModeWithModeOneActive) {
    ASSERT_TRUE(EnsureLightRows(db_, kProfile, kAllModes));
    std::vector<store::LightSetting> rows;
    ASSERT_EQ(db_.LoadLights(kProfile, rows), 6);
    const int order[] = {1, 2, 3, 4, 5, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].mode, order[i]);
        EXPECT_EQ(rows[i].brightness, 4);
        EXPECT_EQ(rows[i].speed, 2);
        EXPECT_EQ(rows[i].colorful, 1);
        EXPECT_EQ(rows[i].reserved, 280 + static_cast<int>(i));
        EXPECT_EQ(rows[i].color_value[0], 0x0000FF);
        EXPECT_EQ(rows[i].color_value[6], 0xFFFFFF);
        EXPECT_EQ(rows[i].status, rows[i].mode == 1 ? 1 : 0);
    }
    EXPECT_EQ(rows[1].name, "呼吸");
    EXPECT_EQ(rows[1].config_func, 0x813);
    EXPECT_EQ(BrightnessText("Brightness", rows[0].brightness), "Brightness: 100%");
    EXPECT_EQ(BrightnessText("B", 1), "B: 25%");
    // Rows exist now: nothing is added a second time.
    ASSERT_TRUE(EnsureLightRows(db_, kProfile, kAllModes));
    EXPECT_EQ(db_.CountLights(kProfile), 6);
    EXPECT_EQ(db_.CountLights(2), 0);
}

TEST_F(LightingTest, OnlyTheDescriptionsModes) {
    const DeviceDescription d = FixtureDescription();
    std::array<bool, 6> enabled{};
    for (std::size_t m = 0; m < enabled.size(); ++m) {
        enabled[m] = d.lightModes[m].value_or(false);
    }
    ASSERT_TRUE(EnsureLightRows(db_, kProfile, enabled));
    EXPECT_EQ(db_.CountLights(kProfile), 4);
    store::LightSetting row;
    EXPECT_FALSE(db_.GetLight(kProfile, 4, row));
    EXPECT_EQ(SelectLightMode(db_, kProfile, 4).status, ChangeStatus::kInvalid);
    EXPECT_EQ(db_.GetActiveLightMode(kProfile), 1);
    EXPECT_EQ(LightModeCaption(Light(0).reserved), "Off");
}

// Each mode with the parameters its config_func names, and its frame.
TEST_F(LightingTest, EachModeTakesItsParametersOnly) {
    ASSERT_TRUE(EnsureLightRows(db_, kProfile, kAllModes));
    struct Case {
        int mode;
        bool brightness, speed, colour, slots;
        std::size_t lengthByte;
    };
    const Case cases[] = {
        {1, true, true, false, false, 3}, {2, true, true, true, true, 24},
        {3, true, false, true, false, 5}, {4, true, true, false, false, 2},
        {5, true, true, false, false, 2}, {0, false, false, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LightChange b;
        b.brightness = 1;
        EXPECT_EQ(ChangeLightMode(db_, kProfile, c.mode, b).Accepted(), c.brightness);
        LightChange s;
        s.speed = 3;
        EXPECT_EQ(ChangeLightMode(db_, kProfile, c.mode, s).Accepted(), c.speed);
        LightChange one;
        one.colours = {{1, 0x123456}};
        EXPECT_EQ(ChangeLightMode(db_, kProfile, c.mode, one).Accepted(), c.colour || c.slots);
        LightChange seventh;
        seventh.colours = {{7, 0x654321}};
        EXPECT_EQ(ChangeLightMode(db_, kProfile, c.mode, seventh).Accepted(), c.slots);

        ASSERT_TRUE(SelectLightMode(db_, kProfile, c.mode).Accepted());
        EXPECT_EQ(db_.GetActiveLightMode(kProfile), c.mode);
        const auto lighting = device::LoadActiveLighting(db_, kProfile);
        ASSERT_TRUE(lighting);
        const device::Frame frame = device::BuildLightingFrame(*lighting);
        EXPECT_EQ(frame.bytes[4], c.lengthByte);
        EXPECT_EQ(frame.bytes[5], c.mode);
        const int level = ((c.brightness ? 1 : 4) << 4) | (c.speed ? 3 : 2);
        EXPECT_EQ(frame.bytes[6], level);
        if (c.mode == 3) {
            EXPECT_EQ(frame.bytes[7], 0x56);  // colour 1, red first
            EXPECT_EQ(frame.bytes[8], 0x34);
            EXPECT_EQ(frame.bytes[9], 0x12);
        }
        if (c.mode == 2) {
            EXPECT_EQ(frame.bytes[7], 7);
            EXPECT_EQ(frame.bytes[8 + 18], 0x21);  // slot 7
        }
    }
}

TEST_F(LightingTest, RejectedChangesStoreNothing) {
    ASSERT_TRUE(EnsureLightRows(db_, kProfile, kAllModes));
    LightChange change;
    change.brightness = 2;
    change.speed = 5;  // out of range: the brightness is not stored either
    const FeatureChange c = ChangeLightMode(db_, kProfile, 2, change);
    EXPECT_EQ(c.status, ChangeStatus::kInvalid);
    EXPECT_EQ(Light(2).brightness, 4);
    change = {};
    change.colours = {{8, 0}};
    EXPECT_EQ(ChangeLightMode(db_, kProfile, 2, change).status, ChangeStatus::kInvalid);
    change.colours = {{1, 0x1000000}};
    EXPECT_EQ(ChangeLightMode(db_, kProfile, 2, change).status, ChangeStatus::kInvalid);
    EXPECT_EQ(ChangeLightMode(db_, kProfile, 4, LightChange{}).Accepted(), true);
    EXPECT_EQ(db_.GetActiveLightMode(kProfile), 4);
}

TEST_F(LightingTest, SwatchColourGoesToTheSlotThatIsOn) {
    ASSERT_TRUE(EnsureLightRows(db_, kProfile, kAllModes));
    const FeatureChange c = ApplyLightColour(db_, kProfile, 2, 0xFF0000, 3);
    EXPECT_EQ(c.task, Task::kWriteLighting);
    const store::LightSetting row = Light(2);
    EXPECT_EQ(row.color_value[2], 0xFF0000);
    EXPECT_EQ(row.color_value[0], 0x0000FF) << "colour 1 stays slot 1's";
    ASSERT_TRUE(ApplyLightColour(db_, kProfile, 2, 0x00FF00, 1).Accepted());
    EXPECT_EQ(Light(2).color_value[0], 0x00FF00) << "slot 1 on: colour 1 follows it";
    ASSERT_TRUE(ApplyLightColour(db_, kProfile, 2, 0x123456, 0).Accepted());
    EXPECT_EQ(Light(2).color_value[0], 0x00FF00) << "no slot on: no slot changes";
    EXPECT_EQ(Light(2).color_value[2], 0xFF0000);
    // A one-colour mode has no slots.
    ASSERT_TRUE(ApplyLightColour(db_, kProfile, 3, 0x00FF00, 3).Accepted());
    EXPECT_EQ(Light(3).color_value[0], 0x00FF00);
    EXPECT_EQ(Light(3).color_value[2], 0xFF0000);
}

TEST_F(LightingTest, ReadBackKeepsColours) {
    ASSERT_TRUE(EnsureLightRows(db_, kProfile, kAllModes));
    ASSERT_TRUE(ApplyLightColour(db_, kProfile, 3, 0x00FF00).Accepted());
    EXPECT_EQ(ResetLighting().task, Task::kReadLighting);
    ASSERT_TRUE(StoreLightingReadBack(db_, kProfile, 3, 1, 0));
    EXPECT_EQ(db_.GetActiveLightMode(kProfile), 3);
    EXPECT_EQ(Light(3).brightness, 1);
    EXPECT_EQ(Light(3).speed, 0);
    EXPECT_EQ(Light(3).color_value[0], 0x00FF00);
}

TEST_F(LightingTest, ProfileWithoutActiveRowSendsNothing) {
    EXPECT_FALSE(device::LoadActiveLighting(db_, kProfile));
}

TEST_F(LightingTest, WithoutModeOneNoRowIsActiveAndNothingIsSent) {
    // Off (mode 0) and breathing only: the default active mode 1 has no row.
    ASSERT_TRUE(EnsureLightRows(db_, kProfile, {true, false, true, false, false, false}));
    EXPECT_EQ(db_.CountLights(kProfile), 2);
    EXPECT_FALSE(device::LoadActiveLighting(db_, kProfile));
    ASSERT_TRUE(SelectLightMode(db_, kProfile, 0).Accepted());
    const auto row = device::LoadActiveLighting(db_, kProfile);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->mode, 0);
}

TEST_F(LightingTest, PageReloadCreatesTheRowsOfTheOfferedModes) {
    // The worker's reloader; the fixture's store is borrowed, not owned.
    const auto reloader = device::MakeFeaturePageReloader(
        std::shared_ptr<store::SettingsDatabase>(std::shared_ptr<void>(), &db_));
    CurrentDevice device;
    reloader->ReloadLighting(kProfile, device);
    EXPECT_EQ(db_.CountLights(kProfile), 0);  // no lighting: nothing
    device.lighting = true;
    device.lightModes = {false, true, true, true, false, false};
    reloader->ReloadLighting(kProfile, device);
    EXPECT_EQ(db_.CountLights(kProfile), 3);
    EXPECT_EQ(db_.GetActiveLightMode(kProfile), 1);
}

}  // namespace
}  // namespace pointrix::features
