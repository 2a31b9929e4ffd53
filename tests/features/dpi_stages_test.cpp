#include <gtest/gtest.h>

#include "../store/raw_db.h"
#include "device/protocol/frames.h"
#include "features/device_values.h"
#include "features/dpi_stages.h"
#include "features_fixture.h"

namespace pointrix::features {
namespace {

using device::SensorTableVariant;
using test::FeaturesTest;

TEST(DpiTyped, StepsAndLimitsBySensor) {
    struct Case {
        int sensor;
        const char* text;
        int stored;
    };
    const Case cases[] = {
        {38, "150", 200},
        {38, "10099", 10000},
        {38, "5550", 5500},
        {17, "10050", 10000},
        {17, "10049", 10000},
        {17, "9999", 9950},
        {17, "30", 50},
        {17, "15000", 12000},
        {17, "10190", 10100},
        {37, "7800", 7000},
        {37, "99", 100},
        {37, "4999", 4900},
        {37, "12000", 10000},
        {4, "1650", 1600},
        {4, "9000", 8000},
        {4, "0", 100},
        {5, "75", 50},
        {5, "12345", 12000},
        {16, "5000", 4800},
        {18, "150", 100},
        {25, "23999", 23900},
        {53, "16001", 16000},
        {149, "75", 50},
        {149, "26010", 26000},
        {0, "26010", 26000},
        {0, "abc", 50},
        {0, "-300", 50},
        {0, "1234x5", 1200},
        {0, "99999999999999", 26000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypedDpiValue(c.sensor, c.text), c.stored) << c.sensor << " " << c.text;
    }
}

TEST(DpiSlider, PositionsAtEndsAndMiddle) {
    struct Case {
        int sensor;
        int dpi;
        int position;
    };
    // DPI to position, as shown.
    for (const Case c :
         {Case{4, 100, 1}, Case{4, 8000, 80}, Case{5, 6400, 128}, Case{5, 12000, 184},
          Case{17, 9950, 199}, Case{17, 10000, 200}, Case{17, 12000, 220}, Case{25, 16000, 160},
          Case{25, 24000, 168}, Case{37, 5000, 50}, Case{37, 10000, 60}, Case{38, 200, 1},
          Case{38, 10000, 60}, Case{53, 16000, 160}, Case{149, 100, 1}, Case{149, 26000, 519},
          Case{0, 50, 1}, Case{0, 26000, 520}}) {
        EXPECT_EQ(DpiToSliderPosition(c.sensor, c.dpi), c.position) << c.sensor << " " << c.dpi;
    }
    // Position to DPI, capped.
    for (const Case c :
         {Case{4, 1, 100},       Case{4, 80, 8000},    Case{4, 81, 8000},    Case{5, 128, 6400},
          Case{5, 129, 6500},    Case{5, 183, 11900},  Case{5, 200, 12000},  Case{16, 48, 4800},
          Case{17, 199, 9950},   Case{17, 200, 10000}, Case{17, 220, 12000}, Case{17, 232, 12000},
          Case{25, 0, 100},      Case{25, 159, 16000}, Case{25, 160, 17000}, Case{25, 167, 24000},
          Case{37, 50, 5000},    Case{37, 51, 5500},   Case{37, 60, 10000},  Case{38, 49, 5000},
          Case{38, 50, 5500},    Case{38, 59, 10000},  Case{53, 160, 16000}, Case{149, 2, 100},
          Case{149, 520, 26000}, Case{0, 260, 13000},  Case{0, 600, 26000}}) {
        EXPECT_EQ(SliderPositionToDpi(c.sensor, c.dpi), c.position) << c.sensor << " " << c.dpi;
    }
}

TEST(DpiSensorTable, BothVariants) {
    struct Case {
        int sensor;
        SensorTableVariant variant;
        int low, high, positions, sliderMin;
        bool setsMin;
    };
    const Case cases[] = {
        {17, SensorTableVariant::kRefresh, 100, 12000, 220, 0, false},
        {17, SensorTableVariant::kLinked, 50, 24000, 232, 0, false},
        {5, SensorTableVariant::kRefresh, 50, 12000, 183, 0, false},
        {5, SensorTableVariant::kLinked, 50, 12000, 184, 0, false},
        {149, SensorTableVariant::kRefresh, 100, 26000, 520, 2, true},
        {149, SensorTableVariant::kLinked, 50, 26000, 520, 0, false},
        {38, SensorTableVariant::kLinked, 200, 10000, 59, 0, false},
        {99, SensorTableVariant::kRefresh, 50, 26000, 520, 0, false},
    };
    for (const Case& c : cases) {
        const SensorDpiRange r = SensorDpi(c.sensor, c.variant);
        EXPECT_EQ(r.limits.lowestDpi, c.low) << c.sensor;
        EXPECT_EQ(r.limits.highestDpi, c.high) << c.sensor;
        EXPECT_EQ(r.limits.sliderPositions, c.positions) << c.sensor;
        EXPECT_EQ(r.sliderMin, c.sliderMin) << c.sensor;
        EXPECT_EQ(r.setsSliderMin, c.setsMin) << c.sensor;
        EXPECT_EQ(r.lowText, std::to_string(c.low));
        EXPECT_EQ(r.highText, std::to_string(c.high));
    }
}

TEST(DpiColours, ParseAndFormat) {
    EXPECT_EQ(ParseColourText("#FF8000"), 33023);
    EXPECT_EQ(ParseColourText("#ff0000"), 255);
    EXPECT_EQ(ParseColourText("#0000fF"), 0xFF0000);
    EXPECT_EQ(ParseColourText("#000000"), 0);
    for (const char* bad :
         {"", "#", "FF8000", "#FF800", "#FF80000", "#GG0000", "#12 456", "0xFF8000"}) {
        EXPECT_FALSE(ParseColourText(bad)) << bad;
    }
    EXPECT_EQ(FormatColourText(33023), "#ff8000");
    EXPECT_EQ(ParseColourText(FormatColourText(0x123456)), 0x123456);
}

class DpiStages : public FeaturesTest {};

TEST_F(DpiStages, LoweringTheCountMovesTheCurrentStage) {
    ASSERT_TRUE(SetDpiStageCount(db_, kProfile, 5).Accepted());
    ASSERT_TRUE(SelectDpiStage(db_, kProfile, 4, 1).Accepted());
    const FeatureChange change = SetDpiStageCount(db_, kProfile, 3);
    EXPECT_TRUE(change.Accepted());
    EXPECT_EQ(change.task, Task::kWriteDpiStages);
    EXPECT_EQ(Key("dpi_count"), "3");
    EXPECT_EQ(Key("dpi_index"), "2");
    for (int bad : {0, 7, -1}) {
        EXPECT_EQ(SetDpiStageCount(db_, kProfile, bad).status, ChangeStatus::kInvalid);
    }
    EXPECT_EQ(Key("dpi_count"), "3");
}

// Another program keeps the file's write lock past the busy timeout: the
// transaction never starts, so nothing may be reported as stored.
TEST_F(DpiStages, ACountTheStoreCouldNotTakeIsAFailure) {
    const std::string before = Key("dpi_count");
    test::RawDb other(store::SettingsDatabase::DatabasePath(dir_.path(), "fixture_mouse"));
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    const FeatureChange change = SetDpiStageCount(db_, kProfile, before == "3" ? 4 : 3);
    EXPECT_EQ(change.status, ChangeStatus::kStoreFailed);
    EXPECT_FALSE(change.Accepted());
    ASSERT_TRUE(other.Exec("ROLLBACK"));
    EXPECT_EQ(Key("dpi_count"), before);
}

TEST_F(DpiStages, ChoosingTheCurrentStageWritesNothing) {
    EXPECT_EQ(SelectDpiStage(db_, kProfile, 1, 1).task, Task::kNone);
    const FeatureChange other = SelectDpiStage(db_, kProfile, 3, 1);
    EXPECT_EQ(other.task, Task::kWriteDpiStages);
    EXPECT_EQ(Key("dpi_index"), "3");
    EXPECT_EQ(SelectDpiStage(db_, kProfile, 6, 1).status, ChangeStatus::kInvalid);
    EXPECT_EQ(Key("dpi_index"), "3");
}

TEST_F(DpiStages, TypedValuesAndSliderAreStoredPerStage) {
    int stored = 0;
    FeatureChange c = EditDpiStageValue(db_, kProfile, 2, "10049", 17, &stored);
    EXPECT_EQ(c.task, Task::kWriteDpiStages);
    EXPECT_EQ(stored, 10000);
    EXPECT_EQ(Key("dpi_group2_value"), "10000");
    // Every slider step is stored; the write comes when the slider is let go.
    c = SlideDpiStage(db_, kProfile, 2, 50, 38, false, &stored);
    EXPECT_EQ(c.task, Task::kNone);
    EXPECT_EQ(Key("dpi_group2_value"), "5500");
    c = SlideDpiStage(db_, kProfile, 2, 59, 38, true, &stored);
    EXPECT_EQ(c.task, Task::kWriteDpiStages);
    EXPECT_EQ(stored, 10000);
    // Only the stages in use.
    ASSERT_TRUE(SetDpiStageCount(db_, kProfile, 2).Accepted());
    EXPECT_EQ(EditDpiStageValue(db_, kProfile, 2, "800", 17).status, ChangeStatus::kInvalid);
    EXPECT_EQ(Key("dpi_group2_value"), "10000");
}

TEST_F(DpiStages, ColoursAndStageIndexReadBack) {
    const FeatureChange c = SetDpiStageColour(db_, kProfile, 0, *ParseColourText("#FF8000"));
    EXPECT_EQ(c.task, Task::kWriteDpiColours);
    EXPECT_EQ(Key("dpi_group0_rgb"), "33023");
    EXPECT_EQ(SetDpiStageColour(db_, kProfile, 0, 0x1000000).status, ChangeStatus::kInvalid);
    ASSERT_TRUE(db_.SetConfigValue(kProfile, "dpi_index", "9"));
    const DpiProfile p = ReadDpiProfile(db_, kProfile);
    EXPECT_EQ(p.count, 6);
    EXPECT_EQ(p.index, 0);  // not below the count
    EXPECT_EQ(p.values[0], 800);
    EXPECT_EQ(p.colours[0], 33023);
}

TEST_F(DpiStages, ResetReloadsTheDescriptionsStages) {
    EXPECT_EQ(ResetDpiStages().task, Task::kDpiFactoryReset);
    ASSERT_TRUE(ReloadDpiDefaults(db_, kProfile, FixtureDescription()));
    EXPECT_EQ(Key("dpi_index"), "2");
    EXPECT_EQ(Key("dpi_count"), "4");
    EXPECT_EQ(Key("dpi_flag"), "4");
    EXPECT_EQ(Key("dpi_group0_value"), "400");
    EXPECT_EQ(Key("dpi_group0_rgb"), "33023");
    EXPECT_EQ(Key("dpi_group3_rgb"), "16777215");
    EXPECT_EQ(Key("dpi_group4_value"), "6400");  // no dpi_5: kept
    // What the worker then sends.
    const auto frame =
        device::BuildDpiStagesFrame(device::LoadDpiStages(db_, kProfile), 4,
                                    device::LookupSensorLimits(4, SensorTableVariant::kRefresh));
    EXPECT_EQ(frame.bytes[5], 0x24);
    EXPECT_EQ(frame.bytes[6], 4);  // 400 DPI on sensor 4
    const auto colours = device::BuildDpiColoursFrame(device::LoadDpiColours(db_, kProfile));
    EXPECT_EQ(colours.bytes[5], 0xFF);
    EXPECT_EQ(colours.bytes[6], 0x80);
    EXPECT_EQ(colours.bytes[7], 0x00);
}

TEST_F(DpiStages, StageReportsOfTheMouseAreStoredWhenTheyMakeSense) {
    DpiStageReportResult r = StoreDpiStageReport(db_, kProfile, 2, 4);
    EXPECT_TRUE(r.countChanged);
    EXPECT_TRUE(r.indexChanged);
    EXPECT_EQ(Key("dpi_count"), "4");
    EXPECT_EQ(Key("dpi_index"), "2");
    r = StoreDpiStageReport(db_, kProfile, 3, 4);
    EXPECT_FALSE(r.countChanged);
    EXPECT_TRUE(r.indexChanged);
    for (auto [index, count] : {std::pair{0, 0}, {0, 7}, {4, 4}, {-1, 3}}) {
        r = StoreDpiStageReport(db_, kProfile, index, count);
        EXPECT_FALSE(r.countChanged || r.indexChanged) << index << "/" << count;
    }
    EXPECT_EQ(Key("dpi_count"), "4");
    EXPECT_EQ(Key("dpi_index"), "3");
}

}  // namespace
}  // namespace pointrix::features
