// Writes the file refuses half-way (a trigger planted behind the store's
// back stands for a failing disk or a damaged file): each is reported as
// failed and leaves the rows as they were.
#include <gtest/gtest.h>

#include "store/profile_list.h"
#include "store_fixture.h"

namespace pointrix::test {
namespace {

class RefusedWrites : public StoreTest {
  protected:
    // Makes SQLite refuse every `event` on `table` that matches `when`.
    void Refuse(const std::string& event, const std::string& table, const std::string& when) {
        RawDb raw(File());
        ASSERT_TRUE(raw.Exec("CREATE TRIGGER planted BEFORE " + event + " ON " + table + " WHEN " +
                             when + " BEGIN SELECT RAISE(ABORT, 'planted'); END"));
    }
    long long Count(const std::string& sql) {
        RawDb raw(File());
        return raw.Int(sql);
    }
    int Init() {
        return store::InitializeProfileList(db_, store::DefaultProfileNames("Profile"),
                                            {{"report_rate", "3"}, {"dpi_index", "2"}});
    }
};

// First use makes all four profiles with their factory values or nothing, so
// the next start completes it instead of finding a store that looks ready.
TEST_F(RefusedWrites, FirstUseAllOrNothing) {
    const std::pair<const char*, const char*> refusals[] = {
        {"INSERT", "NEW.name = 'Profile 3'"},                       // the third profile
        {"UPDATE", "NEW.key = 'report_rate' AND NEW.profile = 4"},  // a factory value
        {"UPDATE", "NEW.status = 1"},                               // the active flag
    };
    for (const auto& [event, when] : refusals) {
        SCOPED_TRACE(when);
        const char* table =
            std::string(when).find("key") != std::string::npos ? "t_configdata" : "t_profile_data";
        Refuse(event, table, when);
        EXPECT_EQ(Init(), 0);
        EXPECT_EQ(Count("SELECT count(*) FROM t_profile_data"), 0);
        EXPECT_EQ(Count("SELECT count(*) FROM t_configdata"), 0);
        RawDb raw(File());
        ASSERT_TRUE(raw.Exec("DROP TRIGGER planted"));
    }
    EXPECT_EQ(Init(), 1);
    EXPECT_EQ(db_.GetConfigInt(4, "report_rate"), 3);
}

TEST_F(RefusedWrites, AProfileMissingAConfigurationRowIsKeptAndSaidSo) {
    ASSERT_EQ(Init(), 1);
    Refuse("INSERT", "t_configdata", "NEW.key = 'sleep_light'");
    store::ProfileInfo info;
    info.name = "Profile 5";
    EXPECT_EQ(db_.AddProfile(info), 5);
    EXPECT_EQ(Count("SELECT count(*) FROM t_configdata WHERE profile = 5"), 39);
    EXPECT_NE(TraceText().find("profile 5 lacks some of its configuration rows"), std::string::npos)
        << TraceText();
}

TEST_F(RefusedWrites, SwitchesAllOrNothing) {
    ASSERT_EQ(Init(), 1);
    for (int mode : {1, 2}) {
        store::LightSetting light;
        light.profile = 1;
        light.mode = mode;
        light.status = mode == 1 ? 1 : 0;
        ASSERT_GT(db_.AddLight(light), 0);
    }
    Refuse("UPDATE", "t_profile_data", "NEW.status = 1 AND NEW.profile = 3");
    EXPECT_FALSE(db_.SetActiveProfile(3));
    EXPECT_EQ(db_.GetActiveProfile(), 1) << "the switch that failed took the old one away";
    {
        RawDb raw(File());
        ASSERT_TRUE(raw.Exec("DROP TRIGGER planted"));
    }
    Refuse("UPDATE", "t_light_data", "NEW.status = 1 AND NEW.mode = 2");
    EXPECT_FALSE(db_.SetActiveLight(1, 2));
    EXPECT_EQ(db_.GetActiveLightMode(1), 1);
}

TEST_F(RefusedWrites, AButtonWhoseOldRowStaysGetsNoSecondRow) {
    ASSERT_EQ(Init(), 1);
    store::ButtonAssignment row;
    row.profile = 1;
    row.key_code = 2;
    row.macro_type = 5;
    row.macro_value = 1;
    ASSERT_GT(db_.SaveButtonAssignment(row), 0);
    Refuse("DELETE", "t_key_macro_data", "1");
    row.macro_value = 7;
    EXPECT_EQ(db_.SaveButtonAssignment(row), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM t_key_macro_data"), 1);
    store::ButtonAssignment kept;
    ASSERT_TRUE(db_.GetButtonAssignment(1, 2, kept));
    EXPECT_EQ(kept.macro_value, 1);
}

TEST_F(RefusedWrites, FactoryValuesAllOrNothing) {
    ASSERT_EQ(Init(), 1);
    ASSERT_TRUE(db_.SetConfigInt(1, "dpi_index", 0));
    ASSERT_TRUE(db_.SetConfigInt(1, "report_rate", 1));
    Refuse("UPDATE", "t_configdata", "NEW.key = 'report_rate'");
    EXPECT_FALSE(store::ApplyFactoryValues(db_, 1, {{"dpi_index", "2"}, {"report_rate", "3"}}));
    EXPECT_EQ(db_.GetConfigInt(1, "dpi_index"), 0);
    EXPECT_EQ(db_.GetConfigInt(1, "report_rate"), 1);
}

}  // namespace
}  // namespace pointrix::test
