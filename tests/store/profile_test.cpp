/*
 * Tests how the profile list is set up, switched and renamed, and what a failure during setup
 * leaves behind. Most tests start with Init, which creates four profiles with factory values in an
 * empty store or finds the existing ones, and returns the active profile's number or 0 on failure.
 * Changes are then checked through the store and through raw connections to the same file, which
 * see only what has been committed.
 */
#include <gtest/gtest.h>

#include "store/profile_list.h"
#include "store_fixture.h"

namespace pointrix::test {
namespace {

using store::DefaultProfileNames;
using store::FactoryValues;
using store::InitializeProfileList;
using store::ProfileInfo;

// These values differ from the defaults of a new row, for example 400 instead of 800 for
// dpi_group0_value, so a test can tell whether they were applied. Keys not listed here keep their
// default.
const FactoryValues kFactory = {
    {"dpi_index", "2"},          {"dpi_flag", "4"},           {"dpi_count", "4"},
    {"dpi_group0_value", "400"}, {"dpi_group0_rgb", "33023"}, {"report_rate", "3"},
    {"liftoff_height", "2"},     {"sleep_light", "5"},
};

class Profiles : public StoreTest {
  protected:
    int Init(const std::string& word = "Profile") {
        return InitializeProfileList(db_, DefaultProfileNames(word), kFactory);
    }
    // The default condition "1" is true for every row, so a call without an argument counts the
    // whole table.
    long long ConfigRows(const std::string& where = "1") {
        RawDb raw(File());
        return raw.Int("SELECT count(*) FROM t_configdata WHERE " + where);
    }
    std::vector<ProfileInfo> Load() {
        std::vector<ProfileInfo> list;
        db_.LoadProfiles(list);
        return list;
    }
};

TEST_F(Profiles, NewDatabaseGetsFourNamedProfilesWithFactoryValuesFirstActive) {
    EXPECT_EQ(Init("Профиль"), 1);
    const auto list = Load();
    ASSERT_EQ(list.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].profile, i + 1);
        EXPECT_EQ(list[i].name, "Профиль " + std::to_string(i + 1));
        EXPECT_EQ(list[i].status, i == 0 ? 1 : 0);
        EXPECT_EQ(list[i].app, "");
        EXPECT_EQ(list[i].type, 0);
        EXPECT_EQ(db_.GetConfigInt(i + 1, "dpi_index"), 2);
        EXPECT_EQ(db_.GetConfigInt(i + 1, "dpi_group0_rgb"), 33023);
        EXPECT_EQ(db_.GetConfigInt(i + 1, "report_rate"), 3);
        EXPECT_EQ(db_.GetConfigInt(i + 1, "dpi_group1_value"), 1600);  // not a factory value
    }
    EXPECT_EQ(ConfigRows(), 160);
    // A later load finds the profiles and adds nothing.
    EXPECT_TRUE(db_.SetActiveProfile(3));
    // The result is 3 and not 1: an existing active profile is kept, not reset to the first.
    EXPECT_EQ(Init(), 3);
    EXPECT_EQ(Load().size(), 4u);
    EXPECT_EQ(ConfigRows(), 160);
}

TEST_F(Profiles, SwitchKeepsExactlyOneActiveAndSurvivesReopening) {
    Init();
    EXPECT_TRUE(db_.SetActiveProfile(4));
    db_.Close();
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), kModel));
    EXPECT_EQ(db_.GetActiveProfile(), 4);
    RawDb raw(File());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_profile_data WHERE status = 1"), 1);
    // A profile that does not exist leaves none active; the next load picks 1.
    EXPECT_TRUE(db_.SetActiveProfile(9));
    EXPECT_EQ(db_.GetActiveProfile(), 0);
    EXPECT_EQ(Init(), 1);
}

TEST_F(Profiles, ForeignDatabaseWithTwoActiveRows) {
    Init();
    RawDb raw(File());
    ASSERT_TRUE(raw.Exec("UPDATE t_profile_data SET status = 1 WHERE profile IN (2, 3)"));
    // Profile 1 is switched off so that the 2 expected below must come from the flags and not from
    // a default to the first profile.
    ASSERT_TRUE(raw.Exec("UPDATE t_profile_data SET status = 0 WHERE profile = 1"));
    EXPECT_EQ(db_.GetActiveProfile(), 2);
    EXPECT_TRUE(db_.SetActiveProfile(4));
    // The switch has to clear both active rows, not just profile 2, which GetActiveProfile
    // reported.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_profile_data WHERE status = 1"), 1);
    EXPECT_EQ(db_.GetActiveProfile(), 4);
}

TEST_F(Profiles, RenameStoresAnyTextAsItIs) {
    Init();
    // Quotes and SQL fragments must be stored as plain text; the row counts at the end show that
    // none of them ran. The last entry is the name expected after reopening.
    const std::string names[] = {
        "Мой профиль",
        "游戏 配置",
        "x'); DROP TABLE t_profile_data; --",
        "\"; DELETE FROM t_configdata WHERE 1; --",
        "tab\tand 😀",
        "Profile",
    };
    for (const std::string& name : names) {
        EXPECT_TRUE(db_.RenameProfile(2, name)) << name;
        std::string stored;
        EXPECT_TRUE(db_.GetProfileName(2, stored));
        EXPECT_EQ(stored, name);
    }
    db_.Close();
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), kModel));
    std::string stored;
    EXPECT_TRUE(db_.GetProfileName(2, stored));
    EXPECT_EQ(stored, "Profile");
    EXPECT_EQ(Load().size(), 4u);
    EXPECT_EQ(ConfigRows(), 160);
    RawDb raw(File());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_profile_data WHERE status = 1"), 1);
}

TEST_F(Profiles, EmptyNameIsRefusedAndUnknownProfileHasNoName) {
    Init();
    EXPECT_FALSE(db_.RenameProfile(3, ""));
    std::string stored;
    EXPECT_TRUE(db_.GetProfileName(3, stored));
    EXPECT_EQ(stored, "Profile 3");
    stored = "stale";
    // For an unknown profile the output is emptied, so the caller does not go on using an old
    // name.
    EXPECT_FALSE(db_.GetProfileName(7, stored));
    EXPECT_EQ(stored, "");
    EXPECT_TRUE(db_.RenameProfile(7, "nobody"));  // matches no row
    EXPECT_EQ(Load().size(), 4u);
}

TEST_F(Profiles, InitialisationCutShortLeavesThePreviousState) {
    // SQLite gives up the whole transaction half-way through profile 3, as it
    // does on a full disk or an I/O error.
    RawDb raw(File());
    // The trigger fires after profiles 1 and 2 have been written. ROLLBACK takes these back as
    // well, which is why both tables must be empty afterwards.
    ASSERT_TRUE(
        raw.Exec("CREATE TRIGGER cut BEFORE INSERT ON t_configdata WHEN NEW.profile = 3 AND "
                 "NEW.key = 'sensor_flag' BEGIN SELECT RAISE(ROLLBACK, 'cut short'); END"));
    EXPECT_EQ(Init(), 0);
    EXPECT_TRUE(Load().empty());
    EXPECT_EQ(ConfigRows(), 0);
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_profile_data"), 0);

    // The next load starts again from scratch and numbers the profiles 1 to 4.
    ASSERT_TRUE(raw.Exec("DROP TRIGGER cut"));
    EXPECT_EQ(Init(), 1);
    const auto list = Load();
    ASSERT_EQ(list.size(), 4u);
    // Profile numbers used in the attempt that was cut short must be free again, or the last one
    // would be above 4.
    EXPECT_EQ(list.back().profile, 4);
    EXPECT_EQ(ConfigRows(), 160);
}

TEST_F(Profiles, OneFailingInsertLeavesOnlyItsOwnRowOut) {
    RawDb raw(File());
    // Here ABORT refuses a single row and the setup carries on: profile 2 ends with 39 rows, the
    // store with 159, and Init still returns 1.
    ASSERT_TRUE(
        raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_configdata WHEN NEW.profile = 2 AND "
                 "NEW.key = 'lightmode' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_EQ(Init(), 1);
    EXPECT_EQ(Load().size(), 4u);
    EXPECT_EQ(ConfigRows("profile = 2"), 39);
    EXPECT_EQ(ConfigRows(), 159);
    std::string value;
    EXPECT_FALSE(db_.GetConfigValue(2, "lightmode", value));
}

TEST_F(Profiles, FailedProfileInsertWritesNoConfiguration) {
    RawDb raw(File());
    ASSERT_TRUE(
        raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_profile_data BEGIN "
                 "SELECT RAISE(ABORT, 'refused'); END"));
    ProfileInfo info;
    info.name = "never";
    // AddProfile returns 0 when the profile row is refused, and it must not leave configuration
    // rows that belong to no profile.
    EXPECT_EQ(db_.AddProfile(info), 0);
    EXPECT_EQ(ConfigRows(), 0);
}

TEST(ProfileDisplay, ProfileWordReplacesTheStoredPrefix) {
    // A stored "Profile" or "配置" at the start is replaced by the given word and a space, and the
    // rest is kept as it is. "Profile 1" keeps its own space and so shows two, while "配置3" gets
    // one. The match is case-sensitive and does not need a word boundary, so "Profiles" becomes
    // "Perfil s". Names without the full prefix stay unchanged, and an empty name stays empty.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Profile 1", "Профиль", "Профиль  1"},
        {"Profile", "Perfil", "Perfil "},
        {"配置3", "Profile", "Profile 3"},
        {"profile 2", "Perfil", "profile 2"},
        {"Profil 2", "Perfil", "Profil 2"},
        {"My own", "Perfil", "My own"},
        {"", "Perfil", ""},
        {"Profiles", "Perfil", "Perfil s"},
    };
    for (const auto& [stored, word, shown] : cases) {
        EXPECT_EQ(store::ProfileDisplayName(stored, word), shown) << stored;
    }
}

}  // namespace
}  // namespace pointrix::test
