/*
 * Runs pointrixctl as a separate process to test the rules that tie a program or window class to a
 * mouse profile. The commands of one test share a configuration, a data directory and a simulated
 * mouse's state file, so what one command stores the next one sees. The plain fixture covers
 * editing the rules and refused requests. The derived fixture adds an X server with real windows,
 * moves the focus between them and compares the watch command's output with the rate held by the
 * mouse.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "device/protocol/command_codes.h"
#include "device/sim/simulator_backend.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/x_session.h"

namespace pointrix::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Each test gets a new temporary directory, so rules and mouse state do not carry over from one
// test to another.
class AppProfileCli : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(tmp_ / "run");
        setenv("XDG_RUNTIME_DIR", (tmp_ / "run").c_str(), 1);
    }
    // Puts the shared global options in front of the command words. Every call must go through
    // here to reach the same rules and the same simulated mouse.
    std::vector<std::string> Args(std::vector<std::string> args) const {
        args.insert(args.begin(),
                    {"--config-dir", (tmp_ / "cfg").string(), "--data-dir",
                     (tmp_ / "data").string(), "--simulate", "vireo", "--sim-state", state()});
        return args;
    }
    ProcessResult Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        return RunProcess(Ctl().string(), Args(std::move(args)), env);
    }
    // A failed ASSERT returns from this helper only; the calling test records the failure and
    // carries on. At least one word is needed, because the message prints args[0].
    void Ok(std::vector<std::string> args) {
        const auto r = Run(args);
        ASSERT_EQ(r.exitCode, 0) << args[0] << " " << r.err;
    }
    static fs::path Ctl() { return BinDir() / "pointrixctl"; }
    std::string state() const { return (tmp_ / "mouse.state").string(); }
    nlohmann::json Rules() {
        const auto r = Run({"--json", "app-profile", "list"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // With exceptions turned off, bad output gives a discarded value, so the comparisons in
        // the test fail instead of the parse throwing.
        return nlohmann::json::parse(r.out, nullptr, false);
    }
    // Gives 0 when no row is marked active. The tool refuses 0 as a profile number, so it cannot
    // be mistaken for a real one.
    int ActiveProfile() {
        const auto r = Run({"--json", "profile", "list"});
        for (const auto& row : nlohmann::json::parse(r.out, nullptr, false)) {
            if (row["active"] == true) {
                return row["profile"];
            }
        }
        return 0;
    }
    // The report rate the simulated mouse holds: each profile here has its own.
    int MouseRate() const {
        device::SimulatorState parsed;
        std::string error;
        // Text that cannot be parsed and a state without any device both give -1, which differs
        // from the rates 1, 2 and 4 that the tests set.
        if (!device::ParseSimulatorState(ReadFile(state()), &parsed, &error) || parsed.empty()) {
            return -1;
        }
        // One mouse is simulated, so the first entry is the one wanted; the rate is the first byte
        // of its block.
        return parsed.begin()->second.blocks[device::kCmdWriteReportRate][0];
    }

    TempDir tmp_;
};

TEST_F(AppProfileCli, RulesAreAddedListedChangedAndRemoved) {
    auto r = Run({"app-profile", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");

    r = Run({"app-profile", "add", "nebula-racer", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    r = Run({"--json", "app-profile", "add", "StarHauler.exe", "3", "--class", "steam_app_4410"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["rule"], 2);
    // An empty program name is accepted when a window class is given. This becomes rule 3, which
    // is removed again below, so rules 1 and 2 keep their numbers.
    Ok({"app-profile", "add", "", "4", "--class", "orbit"});
    Ok({"app-profile", "enable", "2", "off"});
    Ok({"app-profile", "remove", "3"});
    // Rule 1 goes to profile 4 and back to 2, so the listing below must show 2, the later of the
    // two changes.
    Ok({"app-profile", "profile", "1", "4"});
    Ok({"app-profile", "profile", "1", "2"});

    r = Run({"app-profile", "list"});
    EXPECT_EQ(r.out,
              "1\ton\t2\tnebula-racer\t\tProfile 2\n"
              "2\toff\t3\tStarHauler.exe\tsteam_app_4410\tProfile 3\n");
    const auto rules = Rules();
    EXPECT_EQ(rules["switching"], true);
    ASSERT_EQ(rules["rules"].size(), 2u);
    // The array counts from 0 and the rules from 1, so index 1 holds rule 2.
    EXPECT_EQ(rules["rules"][1], (nlohmann::json{{"rule", 2},
                                                 {"program", "StarHauler.exe"},
                                                 {"class", "steam_app_4410"},
                                                 {"profile", 3},
                                                 {"profile_name", "Profile 3"},
                                                 {"enabled", false}}));

    Ok({"app-profile", "switching", "off"});
    EXPECT_EQ(Run({"app-profile", "switching"}).out, "off\n");
    EXPECT_EQ(Rules()["switching"], false);
}

TEST_F(AppProfileCli, BadRequestsSayWhyAndChangeNothing) {
    Ok({"app-profile", "add", "nebula-racer", "2"});
    // Taken after the one valid rule is stored; the refused requests below must leave this listing
    // as it is.
    const auto before = Rules();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The messages tell apart a word that is no valid number from a number that names nothing:
    // profile "two" and "0" get the first kind, profile "9" the second. A repeated program is
    // refused even when it asks for another profile.
    const Case cases[] = {
        {{"app-profile", "add", "nebula-racer", "3"}, "rule 1 already names nebula-racer"},
        {{"app-profile", "add", "/usr/games/racer", "2"}, "not a program name"},
        {{"app-profile", "add", "", "2"}, "not a program name"},
        {{"app-profile", "add", "racer", "9"}, "no profile 9"},
        {{"app-profile", "add", "racer", "two"}, "the profile is its number"},
        {{"app-profile", "add", "racer", "2", "--class", "a/b"}, "not a window class"},
        {{"app-profile", "remove", "5"}, "no rule 5"},
        {{"app-profile", "remove", "1x"}, "named by its number"},
        {{"app-profile", "enable", "5", "on"}, "no rule 5"},
        {{"app-profile", "profile", "5", "2"}, "no rule 5"},
        {{"app-profile", "profile", "1", "9"}, "no profile 9"},
        {{"app-profile", "profile", "1", "0"}, "the profile is its number"},
        {{"app-profile", "profile", "x", "2"}, "named by its number"},
    };
    for (const auto& c : cases) {
        const auto r = Run(c.args);
        EXPECT_NE(r.exitCode, 0) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.says;
    }
    EXPECT_NE(Run({"app-profile", "enable", "1", "maybe"}).exitCode, 0);
    EXPECT_EQ(Rules(), before);
}

TEST_F(AppProfileCli, ProfileFilesAndTheFactoryResetLeaveTheRulesAlone) {
    Ok({"app-profile", "add", "nebula-racer", "2"});
    Ok({"app-profile", "add", "", "3", "--class", "steam_app_4410"});
    Ok({"app-profile", "enable", "2", "off"});
    const auto before = Rules();
    // The file name matters: the import names the profile after its stem, so Racing.xml gives
    // "Racing".
    const std::string file = (tmp_ / "Racing.xml").string();
    Ok({"profile", "export", "1", file});
    Ok({"profile", "import", "2", file});
    Ok({"reset"});
    auto after = Rules();
    // The import names profile 2 after the file; the rules are what they were.
    EXPECT_EQ(after["rules"][0]["profile_name"], "Racing");
    // Puts back the one field that was meant to change, so the whole listings can be compared and
    // any other difference shows.
    after["rules"][0]["profile_name"] = "Profile 2";
    EXPECT_EQ(after, before);
}

// Focus followed on an X server of the test's own with openbox managing it.
class AppProfileWatch : public AppProfileCli {
  protected:
    // The base set-up must come first, since the commands below need its runtime directory.
    void SetUp() override {
        AppProfileCli::SetUp();
        ASSERT_TRUE(x_.ok()) << x_.error();
        // Each profile its own report rate, so the mouse shows which one it got.
        for (const auto& [profile, rate] :
             std::vector<std::pair<std::string, std::string>>{{"2", "4"}, {"3", "2"}, {"1", "1"}}) {
            // The rate is set for the profile just switched to, so the switch comes first. Profile
            // 1 is last in the list, which leaves it active with rate 1 when a test begins.
            Ok({"profile", "switch", profile});
            Ok({"set", "report_rate", rate});
        }
        Ok({"app-profile", "add", "nebula-racer", "2"});
        Ok({"app-profile", "add", "", "3", "--class", "steam_app_4410"});
        // The test window program is copied under the name in rule 1, so that the running process
        // really bears that name.
        racer_ = tmp_ / "nebula-racer";
        fs::copy_file(TestWindowProgram(), racer_);
        fs::permissions(racer_, fs::perms::owner_all);
    }

    // Starts a program that opens a window and prints the window's number as its first line. Gives
    // 0 if no line arrives within 10 seconds, which callers must check; a line that does not start
    // with a number makes stoul throw. The program is kept in windows_ so that its window stays
    // open until the test ends.
    std::uint32_t OpenWindow(const fs::path& program, const std::string& argv0,
                             const std::string& instance, const std::string& cls) {
        windows_.push_back(
            std::make_unique<TestProgram>(program, std::vector<std::string>{argv0, instance, cls},
                                          std::vector<std::string>{x_.DisplayEnv()}));
        const auto line = windows_.back()->ReadLine(10s);
        return line ? static_cast<std::uint32_t>(std::stoul(*line)) : 0;
    }
    // Waits until the window is active, so a later step cannot run ahead of the window manager.
    void Focus(std::uint32_t window) {
        ASSERT_TRUE(x_.Activate(window));
        ASSERT_TRUE(x_.WaitActive(window, 10s));
    }
    std::unique_ptr<TestProgram> StartWatch(const std::vector<std::string>& extra = {}) {
        auto args = Args({"--trace", "app-profile", "watch"});
        // TestProgram takes the whole argument list, so the program's own name has to come first;
        // Run() passes only the words after it.
        args.insert(args.begin(), "pointrixctl");
        args.insert(args.end(), extra.begin(), extra.end());
        auto watch =
            std::make_unique<TestProgram>(Ctl(), args, std::vector<std::string>{x_.DisplayEnv()});
        // Changing the focus before the watch is following could lose the change, so this polls
        // its error output for up to 20 seconds. The program is returned even when the time runs
        // out, so a caller that depends on the message has to look for it.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (watch->ErrorOutput().find("following the window in front") == std::string::npos &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(20ms);
        }
        return watch;
    }

    // Declared before windows_ and therefore destroyed after it: the window programs go while
    // their X server still exists.
    XSession x_{true};
    fs::path racer_;
    std::vector<std::unique_ptr<TestProgram>> windows_;
};

TEST_F(AppProfileWatch, EachFocusChangeSendsTheRulesProfileOnceAndTheEarlierOneReturns) {
    const auto racer = OpenWindow(racer_, "nebula-racer", "nebula", "Nebula");
    const auto hauler = OpenWindow(TestWindowProgram(), "C:\\Games\\StarHauler.exe",
                                   "steam_app_4410", "steam_app_4410");
    const auto editor = OpenWindow(TestWindowProgram(), "pointrix_test_window", "notes", "Notes");
    ASSERT_TRUE(racer != 0 && hauler != 0 && editor != 0);
    // No rule matches the editor, so the watch starts with profile 1 in force and the first switch
    // reads 1 -> 2.
    Focus(editor);
    const auto watch = StartWatch();
    ASSERT_NE(watch->ErrorOutput().find("following"), std::string::npos) << watch->ErrorOutput();
    // Writes traced while starting up are counted here and subtracted at the end, leaving those
    // caused by focus changes.
    const std::size_t opening = Count(watch->ErrorOutput(), "> 00 02 ");

    Focus(racer);
    auto line = watch->ReadLine(10s);
    ASSERT_TRUE(line) << watch->ErrorOutput();
    EXPECT_EQ(*line, "nebula-racer (nebula, Nebula): profile 1 -> 2 \"Profile 2\", rule 1, sent");
    // Rate 4 was set for profile 2 alone, so it shows that the profile reached the mouse and was
    // not just recorded as active.
    EXPECT_EQ(MouseRate(), 4);
    EXPECT_EQ(ActiveProfile(), 2);

    Focus(editor);
    line = watch->ReadLine(10s);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              "pointrix_test_window (notes, Notes): profile 2 -> 1 \"Profile 1\", "
              "back to the earlier profile, sent");
    EXPECT_EQ(MouseRate(), 1);

    // A burst: every request at once, well inside the settling time.
    for (const auto window : {racer, hauler, editor, racer, hauler}) {
        // Activates without waiting in between, so the windows before the last are passed over.
        // Only the last one, hauler, may produce a line.
        ASSERT_TRUE(x_.Activate(window));
    }
    ASSERT_TRUE(x_.WaitActive(hauler, 10s));
    line = watch->ReadLine(10s);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              "StarHauler.exe (steam_app_4410, steam_app_4410): profile 1 -> 3 "
              "\"Profile 3\", rule 2, sent");
    EXPECT_EQ(MouseRate(), 2);

    // Ended by Ctrl+C or a stop: nothing more was switched or sent.
    const std::string rest = watch->ReadToEnd(0ms);
    kill(watch->pid(), SIGINT);
    EXPECT_EQ(watch->Wait(10s), 0);
    EXPECT_EQ(rest + watch->ReadToEnd(1s), "");
    // Three writes match the three lines read: 1 -> 2, 2 -> 1 and 1 -> 3. The windows passed over
    // in the burst added none.
    EXPECT_EQ(Count(watch->ErrorOutput(), "> 00 02 ") - opening, 3u) << watch->ErrorOutput();
}

TEST_F(AppProfileWatch, JsonLinesAndTheSwitchingOption) {
    const auto racer = OpenWindow(racer_, "nebula-racer", "nebula", "Nebula");
    const auto editor = OpenWindow(TestWindowProgram(), "pointrix_test_window", "notes", "Notes");
    ASSERT_TRUE(racer != 0 && editor != 0);
    Focus(editor);
    Ok({"app-profile", "switching", "off"});
    // With switching off the command ends by itself with code 1, so it can be run to its end here.
    auto r = Run({"app-profile", "watch"}, {x_.DisplayEnv()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("turned off"), std::string::npos) << r.err;

    Ok({"app-profile", "switching", "on"});
    const auto watch = StartWatch({"--json"});
    Focus(racer);
    const auto line = watch->ReadLine(10s);
    ASSERT_TRUE(line) << watch->ErrorOutput();
    const auto j = nlohmann::json::parse(*line, nullptr, false);
    EXPECT_EQ(j["program"], "nebula-racer");
    // The class is the second name given to the window; the instance "nebula" differs from it only
    // in case.
    EXPECT_EQ(j["class"], "Nebula");
    EXPECT_EQ(j["from"], 1);
    EXPECT_EQ(j["to"], 2);
    EXPECT_EQ(j["rule"], 1);
    EXPECT_EQ(j["sent"], true);
}

TEST_F(AppProfileCli, WhereFocusCannotBeFollowedNothingChanges) {
    Ok({"app-profile", "add", "nebula-racer", "2"});
    const auto rules = Rules();
    // The raw state text is kept, so that any change to the simulated mouse shows, not just a
    // change of rate.
    const std::string mouse = ReadFile(state());
    XSession bare(false);  // an X server without a window manager
    ASSERT_TRUE(bare.ok()) << bare.error();
    struct Case {
        std::string display;
        const char* says;
    };
    // The first display is a running server without a window manager, the second an empty DISPLAY.
    // WAYLAND_DISPLAY is emptied for both, so the session running the tests does not affect the
    // answer.
    for (const Case& c :
         {Case{bare.DisplayEnv(), "no window manager"}, Case{"DISPLAY=", "no X11 display"}}) {
        const auto r = Run({"app-profile", "watch"}, {c.display, "WAYLAND_DISPLAY="});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("not available on this desktop: " + std::string(c.says)),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(Rules(), rules);
    EXPECT_EQ(ActiveProfile(), 1);
    EXPECT_EQ(ReadFile(state()), mouse);

    // With its only rule off, the watch must name the lack of an enabled rule, on the same display
    // that gave "no window manager" above.
    Ok({"app-profile", "enable", "1", "off"});
    const auto r = Run({"app-profile", "watch"}, {bare.DisplayEnv()});
    EXPECT_NE(r.err.find("no enabled rule"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pointrix::test
