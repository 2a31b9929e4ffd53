/*
 * Checks which rule applies to a focused window and when the switcher changes the active profile
 * because of it. A focus change only starts a waiting time; RunDue acts once that time has passed,
 * so a quick run of changes ends in one switch. When a rule takes hold the switcher remembers the
 * profile that was active before, and returns to it when focus reaches a window without a rule.
 * The fixture supplies rules, active profile and clock from its own members, so time moves by
 * addition and no test sleeps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "features/app_profile_rules.h"
#include "features/app_profile_switcher.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace pointrix::features {
namespace {

using namespace std::chrono_literals;
using store::AppProfileRule;
using Clock = AppProfileSwitcher::Clock;

// The default pid differs from kOwnPid in the fixture, so a window counts as foreign unless a test
// passes that pid.
FocusedWindow Window(std::uint32_t id, std::string program, std::string instance = {},
                     std::string cls = {}, int pid = 4242) {
    return {id, pid, std::move(program), std::move(instance), std::move(cls)};
}

TEST(AppProfileRules, WhatMatches) {
    struct Case {
        AppProfileRule rule;
        FocusedWindow window;
        bool matches;
    };
    // Rule fields are id, program, window class, profile and enabled. Names ending in .exe compare
    // without regard to case, while other program names must match exactly. A window class may
    // match either the instance or the class name. A steam_app_ name given as the program is also
    // found in the window's names, since the process itself is only the Wine loader. A rule with
    // both names empty matches nothing, even a window whose names are empty too.
    const Case cases[] = {
        {{1, "nebula-racer", "", 2, true}, Window(7, "nebula-racer"), true},
        {{1, "nebula-racer", "", 2, true}, Window(7, "Nebula-Racer"), false},  // Linux names
        {{1, "StarHauler.exe", "", 2, true}, Window(7, "starhauler.EXE"), true},
        {{1, "", "Nebula", 2, true}, Window(7, "x", "nebula", "Nebula"), true},
        {{1, "", "nebula", 2, true}, Window(7, "x", "nebula", "Nebula"), true},
        {{1, "", "nebula", 2, true}, Window(7, "x", "other", "Other"), false},
        {{1, "steam_app_4410", "", 2, true},
         Window(7, "wine64-preloader", "steam_app_4410", "steam_app_4410"),
         true},
        {{1, "racer", "", 2, true}, Window(7, "", "racer", "Racer"), false},  // program, not class
        {{1, "", "", 2, true}, Window(7, "", "", ""), false},
        {{1, "nebula-racer", "", 2, true}, Window(0, "nebula-racer"), false},  // no window
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RuleMatches(c.rule, c.window), c.matches)
            << c.rule.program << "/" << c.rule.windowClass << " vs " << c.window.program << "/"
            << c.window.instanceName << "/" << c.window.className;
    }
}

// Rule 3 has the lowest id but is turned off, and rule 5 comes first in the list but has a higher
// id than rule 4. So 4 wins by id among the enabled matches, not by position.
TEST(AppProfileRules, TheOldestEnabledMatchingRuleDecides) {
    const std::vector<AppProfileRule> rules = {
        {5, "", "Racer", 4, true}, {3, "racer", "", 2, false}, {4, "racer", "", 3, true}};
    const auto rule = DecidingRule(rules, Window(9, "racer", "racer", "Racer"));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->id, 4);
    EXPECT_FALSE(DecidingRule(rules, Window(9, "editor")));
}

TEST(AppProfileRules, ProgramNamesAUserCanStore) {
    // Blanks around the name are trimmed, while blanks inside it are kept, as the next case shows.
    EXPECT_EQ(CleanProgramName("  racer \t"), "racer");
    EXPECT_EQ(CleanProgramName("Star Hauler.exe"), "Star Hauler.exe");
    // Path separators of either kind and line breaks are refused, because a rule holds a bare
    // program name.
    for (const char* bad : {"", "   ", "/usr/bin/racer", "C:\\Games\\x.exe", "two\nlines"}) {
        EXPECT_FALSE(CleanProgramName(bad)) << bad;
    }
    EXPECT_FALSE(CleanProgramName(std::string(256, 'a')));
}

// With nothing stored, switching counts as on.
TEST(AppProfileRules, SwitchingIsOnUntilTurnedOff) {
    test::TempDir dir;
    SettingsStore settings(dir / "Pointrix");
    EXPECT_TRUE(AppProfileSwitchingOn(settings));
    ASSERT_TRUE(SetAppProfileSwitching(settings, false));
    EXPECT_FALSE(AppProfileSwitchingOn(settings));
    ASSERT_TRUE(SetAppProfileSwitching(settings, true));
    EXPECT_TRUE(AppProfileSwitchingOn(settings));
}

// The store and the mouse as the switcher sees them: the active profile and
// each switch it asked for.
class Switching : public testing::Test {
  protected:
    Switching() : switcher_(Host(), kOwnPid) {}

    // The callbacks capture this and read the members at call time, so a test can change rules_ or
    // active_ between two focus changes and the switcher sees it.
    AppProfileSwitcher::Host Host() {
        AppProfileSwitcher::Host host;
        host.rules = [this] { return rules_; };
        host.activeProfile = [this] { return active_; };
        host.switchTo = [this](int profile) {
            // Profiles above 4 stand for ones the model lacks: the switch fails and neither
            // active_ nor switches_ changes.
            if (profile > 4) {
                return false;
            }
            active_ = profile;
            switches_.push_back(profile);
            return true;
        };
        return host;
    }

    // Focus moves to the window and stays there.
    void Focus(const FocusedWindow& w) {
        // The change and the run are separated by exactly the settle time, the earliest moment at
        // which the switch is due.
        switcher_.FocusChanged(w, now_);
        Settle();
    }
    void Settle() {
        now_ += AppProfileSwitcher::kSettleTime;
        switcher_.RunDue(now_);
    }

    static constexpr int kOwnPid = 77;
    std::vector<AppProfileRule> rules_ = {{1, "nebula-racer", "", 2, true},
                                          {2, "", "steam_app_4410", 3, true}};
    int active_ = 1;
    std::vector<int> switches_;
    Clock::time_point now_{};
    // Declared last so that the members its callbacks read are already initialised when it is
    // constructed.
    AppProfileSwitcher switcher_;
};

TEST_F(Switching, ARuleBringsItsProfileAndAnUnnamedWindowTheEarlierOne) {
    Focus(Window(10, "editor"));
    EXPECT_TRUE(switches_.empty());
    Focus(Window(11, "nebula-racer"));
    Focus(Window(12, "wine64-preloader", "steam_app_4410", "steam_app_4410"));
    Focus(Window(13, "nebula-racer"));  // the earlier profile is still 1
    Focus(Window(10, "editor"));
    Focus(Window(14, "terminal"));
    // The editor at the start causes no switch, as there is no earlier profile to return to. The
    // rules then give 2, 3 and 2, the second editor window brings back 1, and the terminal finds
    // nothing left to restore.
    EXPECT_EQ(switches_, (std::vector<int>{2, 3, 2, 1}));
}

TEST_F(Switching, ABurstOfChangesMakesOneSwitchToTheLastWindow) {
    const std::vector<FocusedWindow> burst = {Window(11, "nebula-racer"), Window(10, "editor"),
                                              Window(12, "x", "steam_app_4410", "s"),
                                              Window(11, "nebula-racer")};
    for (const auto& w : burst) {
        switcher_.FocusChanged(w, now_);
        // One millisecond short of the settle time, so each new change restarts the wait before
        // the previous one can run.
        now_ += 299ms;
        EXPECT_FALSE(switcher_.RunDue(now_));
    }
    ASSERT_TRUE(switcher_.Due());
    // The loop has already moved the clock 299 ms past the last change, so that is taken off again
    // to get the time the wait started.
    EXPECT_EQ(*switcher_.Due(), now_ - 299ms + AppProfileSwitcher::kSettleTime);
    now_ += 1ms;
    const auto done = switcher_.RunDue(now_);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->to, 2);
    EXPECT_EQ(done->ruleId, 1);
    EXPECT_EQ(switches_, (std::vector<int>{2}));
    EXPECT_FALSE(switcher_.Due());
}

TEST_F(Switching, AProfileChosenByHandStaysUntilFocusNextChanges) {
    Focus(Window(11, "nebula-racer"));
    active_ = 4;  // chosen in the profile chooser while the rule holds
    // Time passing alone does not bring the rule's profile back: nothing is due until focus
    // changes.
    Settle();
    EXPECT_EQ(active_, 4);
    Focus(Window(10, "editor"));
    // The return goes to profile 1, active before the rule took hold, not to the 4 chosen by hand
    // in between.
    EXPECT_EQ(active_, 1);
    active_ = 3;  // by hand again, no rule holding
    Focus(Window(11, "nebula-racer"));
    Focus(Window(15, "terminal"));
    // Here the hand-chosen 3 was active when the rule took hold, so it is the profile restored.
    EXPECT_EQ(active_, 3);
    EXPECT_EQ(switches_, (std::vector<int>{2, 1, 2, 3}));
}

TEST_F(Switching, PassedOver) {
    Focus(Window(11, "nebula-racer"));
    Focus(Window(20, "pointrix", "pointrix", "Pointrix", kOwnPid));  // its own window
    EXPECT_EQ(active_, 2);
    // Focus on the program's own window does not even start a wait, so the rule's profile stays
    // while the user works in it.
    EXPECT_FALSE(switcher_.Due());
    rules_[0].enabled = false;  // a rule turned off counts from the next change
    Focus(Window(11, "nebula-racer"));
    // The window no longer has an enabled rule, so it is treated like any unnamed window and the
    // earlier profile returns.
    EXPECT_EQ(active_, 1);
    rules_[0] = {1, "nebula-racer", "", 9, true};  // a profile the model lacks
    const auto before = switches_;
    switcher_.FocusChanged(Window(11, "nebula-racer"), now_);
    now_ += 300ms;
    const auto failed = switcher_.RunDue(now_);
    // A failed switch still returns a result, with done false, so the caller can tell it from
    // nothing being due.
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->done);
    EXPECT_EQ(switches_, before);
}

TEST_F(Switching, AWindowOfTheActiveProfileOrAResetWritesNothing) {
    // The rule's profile is already active, so the host is not asked to switch.
    active_ = 2;
    Focus(Window(11, "nebula-racer"));
    EXPECT_TRUE(switches_.empty());
    Focus(Window(12, "x", "steam_app_4410", ""));
    switcher_.Reset();  // forgets that 2 came before
    Focus(Window(10, "editor"));
    EXPECT_EQ(switches_, (std::vector<int>{3}));
    // After Reset there is no earlier profile to return to, so the editor leaves 3 active.
    EXPECT_EQ(active_, 3);
}

}  // namespace
}  // namespace pointrix::features
