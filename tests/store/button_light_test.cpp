/*
 * Checks the stored button assignments and light settings of a profile, including what happens
 * when a row is missing, replaced or refused. Both suites are aliases of the same fixture, and the
 * two helpers build rows for them. Return values are compared with what a later read or a raw
 * query finds, because several calls report success or 0 in more than one situation.
 */
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace pointrix::test {
namespace {

using store::ButtonAssignment;
using store::LightSetting;

ButtonAssignment Button(int profile, int key, int type, int value, const std::string& desc) {
    ButtonAssignment a;
    a.profile = profile;
    a.key_code = key;
    a.macro_type = type;
    a.macro_value = value;
    a.macro_desc = desc;
    return a;
}

using Buttons = StoreTest;

TEST_F(Buttons, SavingTwiceKeepsOneRowWithTheSecondContent) {
    EXPECT_GT(db_.SaveButtonAssignment(Button(1, 3, 2, 65, "A")), 0);
    // macro_value is 0 here but macro_value2 becomes 233, and the row has to stay; the next test
    // covers the save that removes it.
    ButtonAssignment second = Button(1, 3, 3, 0, "Volume up");
    second.macro_value2 = 233;
    second.macro_value3 = 7;
    const int id = db_.SaveButtonAssignment(second);
    EXPECT_GT(id, 0);
    std::vector<ButtonAssignment> rows;
    ASSERT_EQ(db_.LoadButtonAssignments(1, rows), 1);
    EXPECT_EQ(rows[0].key_id, id);
    EXPECT_EQ(rows[0].macro_type, 3);
    EXPECT_EQ(rows[0].macro_value, 0);
    EXPECT_EQ(rows[0].macro_value2, 233);
    EXPECT_EQ(rows[0].macro_value3, 7);
    EXPECT_EQ(rows[0].macro_desc, "Volume up");
    EXPECT_EQ(rows[0].fn_layer, 0);
    EXPECT_EQ(rows[0].layout_value, 0);
    EXPECT_EQ(rows[0].layout_desc, "");
}

TEST_F(Buttons, ZeroValuesRestoreTheDefaultByRemovingTheRow) {
    EXPECT_GT(db_.SaveButtonAssignment(Button(1, 2, 1, 4, "Middle")), 0);
    // A save that removes the row returns 0, the same value as a refused insert in the test
    // further down, so callers cannot tell the two apart by it.
    EXPECT_EQ(db_.SaveButtonAssignment(Button(1, 2, 1, 0, "Left")), 0);
    // Filled with recognisable values to show that a read without a match leaves the caller's
    // struct alone.
    ButtonAssignment untouched = Button(9, 9, 9, 9, "untouched");
    EXPECT_FALSE(db_.GetButtonAssignment(1, 2, untouched));
    EXPECT_EQ(untouched.macro_desc, "untouched");
    // Starts with three entries, so an empty result proves that loading clears the vector first.
    std::vector<ButtonAssignment> rows(3);
    EXPECT_EQ(db_.LoadButtonAssignments(1, rows), 0);
    EXPECT_TRUE(rows.empty());
}

TEST_F(Buttons, ProfilesAndLayersAreKeptApart) {
    EXPECT_GT(db_.SaveButtonAssignment(Button(1, 0, 2, 65, "A")), 0);
    EXPECT_GT(db_.SaveButtonAssignment(Button(2, 0, 2, 66, "B")), 0);
    ButtonAssignment other = Button(1, 0, 2, 67, "C on layer 1");
    other.fn_layer = 1;
    EXPECT_GT(db_.SaveButtonAssignment(other), 0);

    ButtonAssignment got;
    ASSERT_TRUE(db_.GetButtonAssignment(1, 0, got));
    EXPECT_EQ(got.macro_desc, "A");  // reads address layer 0 only
    EXPECT_TRUE(db_.UpdateButtonDescription(1, 0, "Ä with 'quotes'"));
    ASSERT_TRUE(db_.GetButtonAssignment(1, 0, got));
    EXPECT_EQ(got.macro_desc, "Ä with 'quotes'");
    ASSERT_TRUE(db_.GetButtonAssignment(2, 0, got));
    EXPECT_EQ(got.macro_desc, "B");

    // Three rows were saved, two of them in profile 1 on different layers; the raw count of 1
    // below is the row of profile 2.
    EXPECT_TRUE(db_.DeleteButtonAssignments(1));
    std::vector<ButtonAssignment> rows;
    EXPECT_EQ(db_.LoadButtonAssignments(1, rows), 0);
    EXPECT_EQ(db_.LoadButtonAssignments(2, rows), 1);
    RawDb raw(File());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_key_macro_data"), 1);  // layer 1 went too
}

TEST_F(Buttons, FailedInsertLeavesTheButtonAtItsDefault) {
    EXPECT_GT(db_.SaveButtonAssignment(Button(1, 4, 2, 65, "A")), 0);
    RawDb raw(File());
    // The trigger blocks inserts only, so removing the old row still succeeds. The failed save
    // must then leave no row at all: "A" does not come back.
    ASSERT_TRUE(
        raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data BEGIN "
                 "SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_EQ(db_.SaveButtonAssignment(Button(1, 4, 2, 66, "B")), 0);
    ButtonAssignment got;
    EXPECT_FALSE(db_.GetButtonAssignment(1, 4, got));
}

// Values follow from the mode so that mixed-up rows show: mode 2 gets reserved 202 and colours
// from 2000 upwards.
LightSetting Light(int profile, int mode, int brightness) {
    LightSetting l;
    l.profile = profile;
    l.mode = mode;
    l.name = "mode " + std::to_string(mode);
    l.brightness = brightness;
    l.config_func = 0x813;
    l.reserved = 200 + mode;
    for (int i = 0; i < store::kLightColourSlots; ++i) {
        l.color_value[i] = 1000 * mode + i;
    }
    return l;
}

using Lights = StoreTest;

TEST_F(Lights, RowsRoundTripAndActiveModeMoves) {
    EXPECT_EQ(db_.CountLights(1), 0);
    for (int mode = 0; mode <= 5; ++mode) {
        EXPECT_GT(db_.AddLight(Light(1, mode, mode)), 0);
    }
    EXPECT_GT(db_.AddLight(Light(2, 1, 9)), 0);
    EXPECT_EQ(db_.CountLights(1), 6);
    // 0 is the answer while no mode has been activated, and it is also the number of a real mode
    // here.
    EXPECT_EQ(db_.GetActiveLightMode(1), 0);

    EXPECT_TRUE(db_.SetActiveLight(1, 3));
    EXPECT_TRUE(db_.SetActiveLight(2, 1));
    EXPECT_TRUE(db_.SetActiveLight(1, 4));
    EXPECT_EQ(db_.GetActiveLightMode(1), 4);
    EXPECT_EQ(db_.GetActiveLightMode(2), 1);
    RawDb raw(File());
    // Modes 3 and 4 were both activated in profile 1, so a single active row proves that the
    // earlier one was cleared.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_light_data WHERE profile = 1 AND status = 1"), 1);

    // The row is chosen by the argument 2, not by the struct's mode 99. Name, mode and status in
    // the struct must be ignored, while brightness, colours and reserved are taken over: 1000 * 99
    // gives 99000 and 200 + 99 gives 299.
    LightSetting changed = Light(1, 99, 77);
    changed.name = "ignored";
    changed.status = 5;
    changed.color_value[6] = 16712191;
    EXPECT_TRUE(db_.UpdateLight(2, changed));
    LightSetting got;
    ASSERT_TRUE(db_.GetLight(1, 2, got));
    EXPECT_EQ(got.name, "mode 2");
    EXPECT_EQ(got.mode, 2);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.brightness, 77);
    EXPECT_EQ(got.color_value[0], 99000);
    EXPECT_EQ(got.color_value[6], 16712191);
    EXPECT_EQ(got.config_func, 0x813);
    EXPECT_EQ(got.reserved, 299);

    std::vector<LightSetting> all;
    ASSERT_EQ(db_.LoadLights(1, all), 6);
    // Indexing by mode works because the rows are expected in mode order, 0 to 5.
    EXPECT_EQ(all[4].status, 1);
    EXPECT_EQ(all[5].reserved, 205);
}

TEST_F(Lights, MissingModeChangesNothing) {
    EXPECT_GT(db_.AddLight(Light(1, 1, 10)), 0);
    // Both calls return true although profile 1 has no mode 5, so true does not mean that a row
    // was changed.
    EXPECT_TRUE(db_.UpdateLight(5, Light(1, 5, 50)));
    EXPECT_TRUE(db_.SetActiveLight(1, 5));
    EXPECT_EQ(db_.GetActiveLightMode(1), 0);
    // Profile 7 marks the struct, to show that the failed read below does not write to it.
    LightSetting got = Light(7, 7, 7);
    EXPECT_FALSE(db_.GetLight(1, 5, got));
    EXPECT_EQ(got.profile, 7);
    ASSERT_TRUE(db_.GetLight(1, 1, got));
    EXPECT_EQ(got.brightness, 10);
}

}  // namespace
}  // namespace pointrix::test
