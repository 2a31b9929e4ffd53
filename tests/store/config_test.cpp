/*
 * Checks the configuration rows a new profile receives, how they are read as text or integer, and
 * what happens for keys that have no row. The fixture adds one profile through the store before
 * each of its tests, and a raw connection counts rows independently of the store's own reads. Text
 * conversion and the key table are tested without a database.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "store/config_keys.h"
#include "store_fixture.h"

namespace pointrix::test {
namespace {

using store::ConfigTextToInt;

class ConfigRows : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        store::ProfileInfo info;
        info.name = "p";
        profile_ = db_.AddProfile(info);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // valid profile_.
        ASSERT_GT(profile_, 0);
    }
    int profile_ = 0;
};

TEST_F(ConfigRows, NewProfileHasFortyRowsWithTheDefaults) {
    RawDb raw(File());
    const std::string p = std::to_string(profile_);
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_configdata WHERE profile = " + p), 40);
    // Together with the total of 40 this shows that no key is stored twice for the profile.
    EXPECT_EQ(raw.Int("SELECT count(DISTINCT key) FROM t_configdata WHERE profile = " + p), 40);
    const std::pair<const char*, const char*> expected[] = {
        {"version", "1.0.1"},
        {"lightmode", "3"},
        {"report_rate", "2"},
        {"report_rate_wireless", "1"},
        {"sensor_flag", "53"},
        {"e-sports_flag", "0"},
        {"dpi_flag", "6"},
        {"dpi_index", "1"},
        {"dpi_group0_value", "800"},
        {"dpi_group5_value", "26000"},
        {"dpi_group7_value", "0"},
        {"dpi_group6_rgb", "16712191"},
        {"dpi_group8_rgb", "2139135"},
        {"doubleclick_time", "550"},
    };
    for (const auto& [key, value] : expected) {
        std::string stored;
        EXPECT_TRUE(db_.GetConfigValue(profile_, key, stored)) << key;
        EXPECT_EQ(stored, value) << key;
    }
    // Insert order is the key table's order.
    EXPECT_EQ(raw.Text("SELECT key FROM t_configdata WHERE profile = " + p +
                       " ORDER BY config_id LIMIT 1"),
              "version");
    EXPECT_EQ(raw.Text("SELECT key FROM t_configdata WHERE profile = " + p +
                       " ORDER BY config_id DESC LIMIT 1"),
              "doubleclick_time");
}

TEST_F(ConfigRows, KeyWithoutRowReadsEmptyOrTheFallbackAndIsNeverCreated) {
    // One group number too high, wrong case, a missing hyphen and an empty key: lookups match the
    // exact key text.
    for (const char* key : {"dpi_group8_value", "E-SPORTS_FLAG", "esports_flag", ""}) {
        std::string value = "stale";
        EXPECT_FALSE(db_.GetConfigValue(profile_, key, value)) << key;
        EXPECT_EQ(value, "");
        EXPECT_EQ(db_.GetConfigInt(profile_, key), 0);
        EXPECT_EQ(db_.GetConfigInt(profile_, key, 77), 77);
        // The write reports success although it matches no row; the read after it shows that
        // nothing was inserted.
        EXPECT_TRUE(db_.SetConfigValue(profile_, key, "5")) << key;
        EXPECT_FALSE(db_.GetConfigValue(profile_, key, value)) << key;
    }
    // Another profile's rows are not this one's.
    EXPECT_EQ(db_.GetConfigInt(profile_ + 1, "report_rate", -1), -1);
    RawDb raw(File());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_configdata"), 40);
}

TEST_F(ConfigRows, ValuesSurviveReopeningAndForeignTextReadsAsZero) {
    EXPECT_TRUE(db_.SetConfigInt(profile_, "dpi_index", -3));
    EXPECT_TRUE(db_.SetConfigValue(profile_, "report_rate", "fast"));
    db_.Close();
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), kModel));
    EXPECT_EQ(db_.GetConfigInt(profile_, "dpi_index"), -3);
    // The fallback 9 stands in for a missing row only. This row exists, and its text "fast"
    // converts to 0.
    EXPECT_EQ(db_.GetConfigInt(profile_, "report_rate", 9), 0);
}

// A leading space and one sign are accepted, and reading stops at the first character that is not
// a digit, so "12abc" gives 12. A number outside the int range gives 0 instead of the nearest
// limit: 2147483648 becomes 0, while -2147483648 still fits.
TEST(ConfigText, DecimalConversion) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+8", 8},
        {" 12", 12},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"--1", 0},
        {"-", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", INT32_MIN},
        {"99999999999999999999", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ConfigTextToInt(text), value) << '"' << text << '"';
    }
    EXPECT_EQ(store::ConfigIntToText(-5), "-5");
}

// The positions pin the layout: eight group values from 18 to 25, then nine group colours from 26
// to 34, which puts mouse_speed at 35. This is why dpi_group8_rgb exists but dpi_group8_value does
// not.
TEST(ConfigKeyTable, FortyKeysInTheirOrder) {
    const auto keys = store::ConfigKeys();
    ASSERT_EQ(keys.size(), 40u);
    EXPECT_STREQ(keys[15].key, "dpi_flag");
    EXPECT_STREQ(keys[18].key, "dpi_group0_value");
    EXPECT_STREQ(keys[26].key, "dpi_group0_rgb");
    EXPECT_STREQ(keys[35].key, "mouse_speed");
    EXPECT_TRUE(store::IsConfigKey("e-sports_flag"));
    EXPECT_FALSE(store::IsConfigKey("dpi_group8_value"));
    EXPECT_EQ(store::DefaultConfigValue("wheel_scrolllines").value_or(""), "3");
}

}  // namespace
}  // namespace pointrix::test
