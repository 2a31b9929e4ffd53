/*
 * Checks how rules that tie a program to a profile are stored: when their table appears, how they
 * are changed by id, and that their text survives unaltered. The tests act through the fixture's
 * open store and look at the file itself with raw SQL where the store's own calls cannot show the
 * result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"

namespace pointrix::test {
namespace {

using store::AppProfileRule;

class AppProfileRows : public StoreTest {
  protected:
    std::vector<AppProfileRule> Rules() {
        std::vector<AppProfileRule> rules;
        db_.LoadAppProfileRules(rules);
        return rules;
    }
    // The described tables as SQLite keeps their definitions.
    std::string DescribedSchema() {
        RawDb raw(File());
        // Sorted by name so that two results can be compared as plain text; the rule table is left
        // out because it is the one expected to appear.
        return raw.Text(
            "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master "
            "WHERE name <> 't_app_profile' AND name NOT LIKE 'sqlite_%' ORDER BY name)");
    }
};

TEST_F(AppProfileRows, AFileWithoutRulesGetsNoTableUntilTheFirstAdd) {
    EXPECT_TRUE(Rules().empty());
    // Changing or removing an unknown id reports false and, as the count below shows, does not
    // create the table either.
    EXPECT_FALSE(db_.RemoveAppProfileRule(1));
    EXPECT_FALSE(db_.SetAppProfileRuleEnabled(1, false));
    EXPECT_FALSE(db_.SetAppProfileRuleProfile(1, 2));
    {
        RawDb raw(File());
        EXPECT_EQ(raw.Int("SELECT count(*) FROM sqlite_master WHERE name = 't_app_profile'"), 0);
    }
    const std::string before = DescribedSchema();
    ASSERT_NE(db_.AddAppProfileRule({0, "nebula-racer", "", 2, true}), 0);
    EXPECT_EQ(DescribedSchema(), before);
}

TEST_F(AppProfileRows, RulesAreKeptChangedAndRemovedByIdAcrossARestart) {
    // The id passed in is 0; the store assigns its own and returns it.
    const int racer = db_.AddAppProfileRule({0, "nebula-racer", "", 2, true});
    const int hauler = db_.AddAppProfileRule({0, "StarHauler.exe", "steam_app_4410", 3, false});
    ASSERT_GT(hauler, racer);
    EXPECT_TRUE(db_.SetAppProfileRuleEnabled(hauler, true));
    EXPECT_TRUE(db_.SetAppProfileRuleProfile(racer, 4));
    EXPECT_FALSE(db_.SetAppProfileRuleProfile(hauler + 7, 1));

    // Reopening makes the comparison below read what reached the file.
    db_.Close();
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), kModel));
    EXPECT_EQ(Rules(),
              (std::vector<AppProfileRule>{{racer, "nebula-racer", "", 4, true},
                                           {hauler, "StarHauler.exe", "steam_app_4410", 3, true}}));
    EXPECT_TRUE(db_.RemoveAppProfileRule(racer));
    EXPECT_FALSE(db_.RemoveAppProfileRule(racer));
    ASSERT_EQ(Rules().size(), 1u);
    EXPECT_EQ(Rules()[0].id, hauler);
}

TEST_F(AppProfileRows, TextIsStoredAsGivenNotAsSql) {
    // Pasted into a statement, this would close the string and drop a table, so the table's
    // presence is checked at the end.
    const std::string tricky = "x'); DROP TABLE t_profile_data; --";
    const int id = db_.AddAppProfileRule({0, tricky, "\"quoted\" 类", 1, true});
    ASSERT_NE(id, 0);
    ASSERT_EQ(Rules().size(), 1u);
    EXPECT_EQ(Rules()[0].program, tricky);
    EXPECT_EQ(Rules()[0].windowClass, "\"quoted\" 类");
    RawDb raw(File());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM sqlite_master WHERE name = 't_profile_data'"), 1);
}

}  // namespace
}  // namespace pointrix::test
