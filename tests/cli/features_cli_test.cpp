/*
 * Exercises the pointrixctl commands for buttons, macros, DPI, rate, sensor, power, lighting and
 * program options by running the program and inspecting what it leaves behind. Run works on the
 * store alone, while Apply also sends the change to a simulated mouse that keeps its memory in a
 * file between calls. Afterwards Key and ButtonRows read the store, and MousePayload reads the
 * bytes that the mouse took. Refusals go through ExpectFailure, and many of those tests then check
 * that the store still holds the earlier value. SetUp and TearDown redirect the user's
 * configuration folder for the length of each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "device/protocol/dpi_codes.h"
#include "device/sim/simulator_backend.h"
#include "store/settings_database.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

// A final newline adds no empty line, so text with one complete line has size 1, as ExpectFailure
// requires.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The feature commands against the shipped product data, a data folder of
// their own and, for --apply, a simulated mouse that keeps its memory in a file.
class FeatureCommands : public testing::Test {
  protected:
    // The language is fixed because the tests compare printed texts. The model goes in the same
    // way for store and device commands, and it also selects which store file the helpers below
    // must open.
    ProcessResult Run(std::vector<std::string> args, const std::string& model = "talon_wireless") {
        std::vector<std::string> all = {"--data-dir",   (tmp_ / "data").string(),
                                        "--config-dir", (tmp_ / "cfg").string(),
                                        "--lang",       "1033",
                                        "--model",      model};
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess((BinDir() / "pointrixctl").string(), all);
    }
    // The autostart entry goes below XDG_CONFIG_HOME, which the child inherits.
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // The old value is copied into a string, since setenv may invalidate the pointer that
        // getenv returned. An empty optional records that the variable was not set at all.
        savedConfigHome_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", (tmp_ / "xdg").c_str(), 1);
    }
    // GoogleTest calls this even when an ASSERT ended the test early, so the redirected folder
    // does not leak into later tests. A variable that was unset before is removed again and not
    // left empty.
    void TearDown() override {
        if (savedConfigHome_) {
            ::setenv("XDG_CONFIG_HOME", savedConfigHome_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }
    // The options are added after the command's own arguments. Successive calls share one state
    // file, so the mouse remembers earlier writes. Keep to one model within a test if it uses
    // MousePayload, which expects a single mouse in that file.
    ProcessResult Apply(std::vector<std::string> args,
                        const std::string& model = "talon_wireless") {
        args.insert(args.end(), {"--apply", "--simulate", model + ":cable", "--sim-state",
                                 (tmp_ / "sim.state").string()});
        return Run(args, model);
    }
    // Stricter than a nonzero status: the exit code must be exactly 1, with one line on the error
    // stream. A command that did part of its work and then reports a problem is checked with this
    // too.
    void ExpectFailure(const ProcessResult& r, const std::string& mentions) {
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
    }
    // The store as the commands left it (profile 1 is the active one).
    std::string Key(const std::string& key, const std::string& model = "talon_wireless") {
        // The database object lives only for this call, so the store is not held open while the
        // next child process runs. Values come back as text, which is why the tests compare with
        // strings such as "1600".
        store::SettingsDatabase db;
        EXPECT_TRUE(db.OpenForDevice(tmp_ / "data", model));
        std::string value;
        db.GetConfigValue(db.GetActiveProfile(), key, value);
        return value;
    }
    // Counts the buttons that have a function of their own; setting a button back to default
    // removes its row. The result is 0 when the whole profile uses default functions.
    int ButtonRows(const std::string& model = "talon_wireless") {
        store::SettingsDatabase db;
        EXPECT_TRUE(db.OpenForDevice(tmp_ / "data", model));
        std::vector<store::ButtonAssignment> rows;
        return db.LoadButtonAssignments(db.GetActiveProfile(), rows);
    }
    // The payload the simulated mouse last took for a write command.
    std::vector<int> MousePayload(int command, std::size_t n) {
        device::SimulatorState state;
        std::string error;
        EXPECT_TRUE(device::ParseSimulatorState(ReadFile(tmp_ / "sim.state"), &state, &error))
            << error;
        std::vector<int> out;
        // The block is taken from the first entry, so there must be exactly one mouse; with none,
        // begin() could not be dereferenced. ADD_FAILURE is used because the fatal ASSERT macros
        // can't return from a function that has a result.
        if (state.size() != 1) {
            ADD_FAILURE() << "one simulated mouse expected";
            return out;
        }
        const auto& block = state.begin()->second.blocks[static_cast<std::size_t>(command)];
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(block[i]);
        }
        return out;
    }
    TempDir tmp_;
    std::optional<std::string> savedConfigHome_;
};

TEST_F(FeatureCommands, ButtonSetStoresTheRowAndTheListShowsIt) {
    auto r = Run({"button", "set", "3", "key:ctrl+shift+F5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Run({"button", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    bool found = false;
    for (const std::string& line : Lines(r.out)) {
        // The tab belongs to the prefix, so that code 3 does not match a code such as 30.
        if (line.rfind("3\t", 0) == 0) {
            found = true;
            // The row shows the key twice: as display text, and as the form that the set command
            // takes. Both name Shift and Ctrl in their own order, whatever order was typed.
            EXPECT_NE(line.find("\tShift+ Ctrl + F5\tkey:Ctrl+Shift+F5"), std::string::npos)
                << line;
        }
    }
    // Without this check, a list that lacked button 3 would skip the comparison in the loop and
    // still pass.
    EXPECT_TRUE(found) << r.out;
    r = Run({"--json", "button", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j.is_array());
    EXPECT_EQ(j[0]["code"], 0);
    EXPECT_EQ(j[0]["function"], "default");
    // Back to the default function.
    r = Run({"button", "set", "3", "default"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Going back to default deletes the row and does not store a row that says "default".
    EXPECT_EQ(ButtonRows(), 0);
}

TEST_F(FeatureCommands, MacroBindGoesThroughTheButtonRules) {
    ASSERT_EQ(Run({"macro", "new", "Burst"}).exitCode, 0);
    // The button code comes first and the macro id second: button 2 gets macro 1.
    auto r = Run({"macro", "bind", "2", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    {
        store::SettingsDatabase db;
        ASSERT_TRUE(db.OpenForDevice(tmp_ / "data", "talon_wireless"));
        // The binding is an ordinary button row of type 4, with the macro id as its value and the
        // macro's name as its description.
        store::ButtonAssignment row;
        ASSERT_TRUE(db.GetButtonAssignment(db.GetActiveProfile(), 2, row));
        EXPECT_EQ(row.macro_type, 4);
        EXPECT_EQ(row.macro_value, 1);
        EXPECT_EQ(row.macro_desc, "Burst");
    }
    // Button code 0 is refused here just as "button set" refuses it. Each refused call has a
    // different fault, and the row count after them must still be 1, from the successful binding.
    ExpectFailure(Run({"macro", "bind", "0", "1"}), "button code 0");
    ExpectFailure(Run({"macro", "bind", "2", "7"}), "no macro with id 7");
    ExpectFailure(Run({"macro", "bind", "2", "x"}), "bad macro id");
    ExpectFailure(Run({"macro", "bind", "42", "1"}), "no button with code 42");
    EXPECT_EQ(ButtonRows(), 1);
    r = Apply({"macro", "bind", "3", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ButtonRows(), 2);
}

TEST_F(FeatureCommands, InvalidButtonChangesStoreNothing) {
    // One valid row is stored first, so the count of 1 at the end fails both when a refused
    // command adds a row and when it removes this one.
    ASSERT_EQ(Run({"button", "set", "2", "mouse:right"}).exitCode, 0);
    ExpectFailure(Run({"button", "set", "0", "mouse:right"}), "button code 0");
    ExpectFailure(Run({"button", "set", "2", "mouse:fly"}), "unknown mouse function");
    ExpectFailure(Run({"button", "set", "2", "macro:9"}), "no macro with id 9");
    ExpectFailure(Run({"button", "set", "2", "numeric:300"}), "numeric");
    ExpectFailure(Run({"button", "set", "42", "mouse:left"}), "no button with code 42");
    EXPECT_EQ(ButtonRows(), 1);
}

// 51 key presses are 102 entries, one more than the mouse takes: the macro
// and its binding are stored and said to be too long; the mouse keeps its
// own function for the button, and a write says which button and why.
TEST_F(FeatureCommands, MacroLongerThanTheMouseTakesIsLeftOutOfTheButtonMap) {
    // "macro new" prints the id it gave, which is the id used in the commands below.
    ASSERT_EQ(Run({"macro", "new", "Long"}).out, "1\n");
    std::vector<std::string> add = {"macro", "add", "1"};
    for (int i = 0; i < 51; ++i) {
        // Each round adds a press and a release, so 51 rounds make 102 entries against a limit of
        // 101.
        add.insert(add.end(), {"down:A", "up:A"});
    }
    auto r = Run(add);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("longer than the mouse takes: 102 key and button events, at most 101"),
              std::string::npos)
        << r.err;

    // Applying a default function sends the button map without changing it. The 27 bytes, three
    // for each of nine buttons, then serve as the reference for the later comparisons.
    ASSERT_EQ(Apply({"button", "set", "3", "default"}).exitCode, 0);
    const std::vector<int> factoryMap = MousePayload(0x09, 27);
    const std::string why =
        "button 3 keeps its own function on the mouse: macro 1 has 102 entries, the mouse takes "
        "at most 101";
    // The status is 1 because the mouse did not get the requested function, even though the
    // profile keeps the binding.
    ExpectFailure(Apply({"macro", "bind", "3", "1"}), why);
    EXPECT_EQ(MousePayload(0x09, 27), factoryMap);
    EXPECT_EQ(ButtonRows(), 1);  // the binding is kept in the profile

    ASSERT_EQ(Apply({"dpi", "set", "1", "1600"}).exitCode, 0);
    const std::vector<int> dpiBefore = MousePayload(0x03, 3);
    // Run changes the store alone, so the mouse still holds 1600. The full write below must bring
    // 3200 to it, which the DPI comparison after the loop detects.
    ASSERT_EQ(Run({"dpi", "set", "1", "3200"}).exitCode, 0);
    const std::vector<std::string> simulated = {"--simulate", "talon_wireless:cable", "--sim-state",
                                                (tmp_ / "sim.state").string()};
    // Both the full write and the one for buttons send their frames and then end with status 1,
    // because one button could not be written as stored.
    for (const std::string group : {"all", "buttons"}) {
        std::vector<std::string> write = {"write", group};
        write.insert(write.end(), simulated.begin(), simulated.end());
        ExpectFailure(Run(write), "sent, but " + why);
        EXPECT_EQ(MousePayload(0x09, 27), factoryMap);
    }
    // The rest of the full write reached the mouse.
    EXPECT_NE(MousePayload(0x03, 3), dpiBefore);

    // Without --apply nothing had to reach the mouse, so the same text is a notice and the command
    // succeeds.
    r = Run({"macro", "bind", "3", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
}

TEST_F(FeatureCommands, ApplyReachesTheSimulatedMouse) {
    auto r = Apply({"button", "set", "2", "system:calculator"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Button 2's three bytes in the map (payload from byte 5, three per button).
    EXPECT_EQ(MousePayload(0x09, 9),
              (std::vector<int>{0x10, 0x01, 0, 0x10, 0x02, 0, 0x80, 0x92, 0x01}));

    r = Apply({"dpi", "set", "1", "1600", "#ff8000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "stage 1: 1600 DPI #ff8000\n");
    EXPECT_EQ(Key("dpi_group0_value"), "1600");
    // The store keeps red in the lowest byte: #ff8000 becomes 0xFF + 0x80 * 256 = 255 + 32768 =
    // 33023. The mouse gets the three bytes as red, green, blue.
    EXPECT_EQ(Key("dpi_group0_rgb"), "33023");
    // The stage code depends on the simulated mouse's sensor.
    const auto info = Run({"--json", "info", "--simulate", "talon_wireless:cable", "--sim-state",
                           (tmp_ / "sim.state").string()});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // The same DPI has different codes on different sensors, so the expected code is computed for
    // the sensor that the simulated mouse reports.
    const int sensor = nlohmann::json::parse(info.out)["sensor"].get<int>();
    const int code = device::EncodeDpi(sensor, 1600);
    // Stage index and count share one byte, so index 2 with count 5 would give 0x25. The stage
    // code follows with its low byte first.
    const int packed = std::stoi(Key("dpi_index")) << 4 | std::stoi(Key("dpi_count"));
    EXPECT_EQ(MousePayload(0x03, 3), (std::vector<int>{packed, code & 0xFF, code >> 8}));
    EXPECT_EQ(MousePayload(0x04, 3), (std::vector<int>{0xFF, 0x80, 0x00}));

    ASSERT_EQ(Apply({"rate", "250"}).exitCode, 0);
    // The stored value is a code and not hertz: 250 is kept as 4, and 1000 as 1 in a later test.
    // The command sets the wired and the wireless key together.
    EXPECT_EQ(Key("report_rate"), "4");
    EXPECT_EQ(Key("report_rate_wireless"), "4");
    EXPECT_EQ(MousePayload(0x02, 1), (std::vector<int>{4}));

    ASSERT_EQ(
        Apply({"sensor", "liftoff", "2", "ripple-control", "on", "angle-snapping", "off"}).exitCode,
        0);
    EXPECT_EQ(MousePayload(0x06, 3), (std::vector<int>{2, 1, 0}));

    ASSERT_EQ(Apply({"power", "sleep", "30s", "wake", "off", "lightoff", "on", "response", "20"})
                  .exitCode,
              0);
    // The first byte is the sleep time in steps of ten seconds, so 30s gives 3. Then come wake off
    // as 0, lightoff on as 1 and the response time as typed.
    EXPECT_EQ(MousePayload(0x07, 4), (std::vector<int>{3, 0, 1, 20}));

    // "colour" takes two words, the number of the colour and its value; the other options take
    // one.
    ASSERT_EQ(
        Apply({"light", "set", "steady", "brightness", "1", "colour", "1", "#102030"}).exitCode, 0);
    EXPECT_EQ(MousePayload(0x05, 5), (std::vector<int>{3, 0x12, 0x10, 0x20, 0x30}));
}

TEST_F(FeatureCommands, LightResetTakesTheMousesLighting) {
    ASSERT_EQ(Run({"light", "set", "flow", "brightness", "0"}).exitCode, 0);
    // The factory lighting is taken from the mouse itself, so the command has to fail when no
    // mouse is there.
    ExpectFailure(Run({"light", "reset"}), "is connected");
    const auto r = Run({"--simulate", "talon_wireless", "light", "reset"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The mouse's own lighting replaces the brightness set before.
    int active = 0;
    for (const std::string& line : Lines(r.out)) {
        if (line.find("\tactive") != std::string::npos) {
            ++active;
            EXPECT_EQ(line.find("brightness 0"), std::string::npos) << line;
        }
    }
    // Exactly one mode may be active, and finding one also proves that the brightness check in the
    // loop ran.
    EXPECT_EQ(active, 1) << r.out;
    const bool found = active == 1;
    EXPECT_TRUE(found) << r.out;
}

TEST_F(FeatureCommands, ApplyWithoutAMouseChangesNothing) {
    const auto r = Run({"rate", "250", "--apply"});
    ExpectFailure(r, "is connected");
    // 250 Hz would have been stored as 4. The command must therefore look for the mouse before it
    // saves, or store and mouse would differ after the failure.
    EXPECT_NE(Key("report_rate"), "4");
}

TEST_F(FeatureCommands, DpiCommandsCheckEveryValue) {
    // This first run sets up the store, so that the value remembered next is the profile's real
    // one.
    ASSERT_EQ(Run({"dpi", "show"}).exitCode, 0);
    const std::string before = Key("dpi_group0_value");
    // The DPI number here is valid and only the colour is not; the command must refuse the pair as
    // a whole.
    ExpectFailure(Run({"dpi", "set", "1", "800", "#12345"}), "bad colour");
    ExpectFailure(Run({"dpi", "set", "9", "800"}), "out of range");
    ExpectFailure(Run({"dpi", "set", "1", "abc"}), "'abc' is not a number");
    ExpectFailure(Run({"dpi", "count", "7"}), "1-6");
    ExpectFailure(Run({"dpi", "current", "0"}), "out of range");
    EXPECT_EQ(Key("dpi_group0_value"), before);

    // A typed value keeps to the sensor's range as in the window, and the
    // command says what was stored instead.
    struct Typed {
        std::vector<std::string> args;
        std::string stored;
        std::string said;
    };
    // Sensor 17 takes 50 to 12000, so 12345 is stored as 12000 and 30 as 50, each with a remark.
    // For 1600 the expected text ends in a newline straight after DPI, which also proves that no
    // remark follows.
    const std::vector<Typed> typed = {
        {{"dpi", "set", "2", "12345", "--sensor", "17"},
         "12000",
         "(12345 typed; the sensor takes 50-12000)"},
        {{"dpi", "set", "2", "30", "--sensor", "17"},
         "50",
         "(30 typed; the sensor takes 50-12000)"},
        {{"dpi", "set", "2", "1600", "--sensor", "17"}, "1600", "stage 2: 1600 DPI\n"},
    };
    for (const Typed& t : typed) {
        const auto r = Run(t.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(t.said), std::string::npos) << r.out;
        EXPECT_EQ(Key("dpi_group1_value"), t.stored);
    }
    // The simulated vireo's sensor is known without --apply.
    const auto vireo = Run({"dpi", "set", "1", "25000", "--simulate", "vireo"}, "vireo");
    ASSERT_EQ(vireo.exitCode, 0) << vireo.err;
    EXPECT_NE(vireo.out.find("stage 1: 24000 DPI"), std::string::npos) << vireo.out;
    // A value inside the range can change as well: 10049 lies between two steps of the sensor and
    // is stored as 10000.
    ASSERT_EQ(Run({"dpi", "set", "2", "10049", "--sensor", "17"}).exitCode, 0);
    EXPECT_EQ(Key("dpi_group1_value"), "10000");
    // Stage 5 is made current before the count drops to 3. The current stage must then move to the
    // last one left, stored as index 2 because the store counts from zero, and shown as stage 3.
    ASSERT_EQ(Run({"dpi", "current", "5"}).exitCode, 0);
    ASSERT_EQ(Run({"dpi", "count", "3"}).exitCode, 0);
    EXPECT_EQ(Key("dpi_count"), "3");
    EXPECT_EQ(Key("dpi_index"), "2");
    const auto show = Run({"--json", "dpi", "show"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    const auto j = nlohmann::json::parse(show.out);
    EXPECT_EQ(j["count"], 3);
    EXPECT_EQ(j["current"], 3);
    EXPECT_EQ(j["stages"][1]["dpi"], 10000);

    ASSERT_EQ(Run({"dpi", "reset"}).exitCode, 0);
    // The count was cut to 3 above; after the reset it must agree with dpi_flag again, as it does
    // after a read from the mouse.
    EXPECT_EQ(Key("dpi_count"), Key("dpi_flag"));
}

// Messages speak of hertz, and of the rates the mouse offers.
TEST_F(FeatureCommands, AnUnofferedRateNamesTheOfferedOnes) {
    // 2000 is a rate the program knows but this mouse lacks, so the message lists the offered
    // ones. A number such as 300 gets a different message, checked in
    // OptionCommandsRefuseBadValues.
    ExpectFailure(Run({"rate", "2000", "--apply", "--simulate", "talon_wireless:receiver"}),
                  "2000 Hz is not offered by this mouse (125, 250, 500, 1000 Hz are)");
    // The two keys are written together, so a refused command that had changed one of them would
    // show here.
    EXPECT_EQ(Key("report_rate"), Key("report_rate_wireless"));
}

// A name from a file or a user never reaches the terminal as a command.
TEST_F(FeatureCommands, PrintedNamesEscapeControlCharacters) {
    // The literal is split after \x9b because a hex escape takes all the hex digits that follow
    // and would swallow the 2. The bytes c2 9b are the UTF-8 form of a control character that
    // terminals may treat like escape and bracket.
    ASSERT_EQ(Run({"profile", "rename", "2",
                   "\x1b[31mRed\xc2\x9b"
                   "2J\tx"})
                  .exitCode,
              0);
    const std::string list = Run({"profile", "list"}).out;
    // Control bytes come out as visible \x text. The tab becomes a space, because a real one would
    // look like another column of the list.
    EXPECT_NE(list.find("2\t\\x1b[31mRed\\xc2\\x9b2J x\n"), std::string::npos) << list;
    EXPECT_EQ(list.find('\x1b'), std::string::npos);
    // The split is needed here too, since b and e are hex digits and would join the escape.
    ASSERT_EQ(Run({"macro", "new",
                   "\x07"
                   "bell"})
                  .exitCode,
              0);
    EXPECT_NE(Run({"macro", "list"}).out.find("\\x07bell"), std::string::npos);
}

TEST_F(FeatureCommands, OptionCommandsRefuseBadValues) {
    ASSERT_EQ(Run({"rate"}).exitCode, 0);
    // Stores a known lift-off height, so that the refused commands below can be shown to have left
    // it at 1.
    ASSERT_EQ(Run({"sensor", "liftoff", "1"}).exitCode, 0);
    const std::string rate = Key("report_rate");
    ExpectFailure(Run({"rate", "300"}), "no report rate");
    ExpectFailure(Run({"sensor", "liftoff", "3"}), "1 or 2");
    ExpectFailure(Run({"sensor", "motion-sync", "maybe"}), "unknown sensor option");
    ExpectFailure(Run({"sensor", "liftoff", "2", "motion-sync"}), "needs a value");
    ExpectFailure(Run({"power", "sleep", "45s"}), "no sleep time");
    // 21 is the first value past the end; the highest one allowed, 20, is accepted in
    // ApplyReachesTheSimulatedMouse.
    ExpectFailure(Run({"power", "response", "21"}), "0-20");
    ExpectFailure(Run({"light", "set", "steady", "speed", "2"}), "has no speed");
    ExpectFailure(Run({"light", "set", "breathing", "colour", "8", "#ffffff"}), "colour 1-7");
    ExpectFailure(Run({"light", "show"}, "kestrel_mini"), "has no lighting");
    EXPECT_EQ(Key("report_rate"), rate);
    EXPECT_EQ(Key("liftoff_height"), "1");
    // One bad pair stores none of the good ones before it.
    ExpectFailure(Run({"sensor", "liftoff", "2", "ripple", "on"}), "unknown sensor option");
    EXPECT_EQ(Key("liftoff_height"), "1");

    ASSERT_EQ(Run({"rate", "1000"}).exitCode, 0);
    EXPECT_EQ(Key("report_rate"), "1");
    ASSERT_EQ(Run({"rate", "reset"}).exitCode, 0);
    ASSERT_EQ(Run({"power", "sleep", "6m"}).exitCode, 0);
    // Six minutes are 360 seconds, stored in steps of ten as 36.
    EXPECT_EQ(Key("sleep_light"), "36");
}

TEST_F(FeatureCommands, LightShowListsTheModesOfTheModel) {
    const auto r = Run({"--json", "light", "show"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j.is_array());
    ASSERT_FALSE(j.empty());
    int active = 0;
    for (const auto& mode : j) {
        active += mode["active"].get<bool>() ? 1 : 0;
    }
    // No lighting was chosen before, so even a new store must mark exactly one mode as active.
    EXPECT_EQ(active, 1);
}

TEST_F(FeatureCommands, OptionsWriteAndRemoveTheAutostartEntry) {
    const auto entry = tmp_ / "xdg" / "autostart" / "Pointrix.desktop";
    // These two refusals come before the skip because they do not need the desktop program. The
    // first shows that a minimised start can't be switched on while autorun is off.
    ExpectFailure(Run({"options", "minimised", "on"}), "needs autorun on");
    ExpectFailure(Run({"options", "close", "later"}), "unknown option");
    // The autostart entry has to name the desktop program beside pointrixctl, so the rest of the
    // test needs that file to exist.
    if (!std::filesystem::exists(BinDir() / "pointrix")) {
        GTEST_SKIP() << "the desktop program is not built";
    }
    auto r = Run({"options", "autorun", "on", "minimised", "on", "close", "hide"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The command prints the state of all four options after the change, including notify, which
    // was not mentioned in the call.
    EXPECT_EQ(r.out, "autorun\ton\nminimised\ton\nclose\thide\nnotify\toff\n");
    const std::string text = ReadFile(entry);
    // The path stands in quotes, so a folder name with spaces stays one word, and -autorun tells
    // the program how it was started.
    EXPECT_NE(text.find("Exec=\"" + (BinDir() / "pointrix").string() + "\" -autorun\n"),
              std::string::npos)
        << text;
    // The close option goes to settings.ini in the folder given by --config-dir, not to the
    // autostart folder; "hide" is kept as 1.
    EXPECT_NE(ReadFile(tmp_ / "cfg" / "settings.ini").find("exit_mode=1"), std::string::npos);
    r = Run({"options", "autorun", "off"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(entry));
    // Switching autorun off removes the entry and takes minimised with it, while the close option
    // keeps its value.
    EXPECT_EQ(r.out, "autorun\toff\nminimised\toff\nclose\thide\nnotify\toff\n");
}

TEST_F(FeatureCommands, OptionsTurnTheConnectionNoticesOnAndOff) {
    auto r = Run({"--json", "options"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["notify"], false);
    r = Run({"options", "notify", "on"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("notify\ton\n"), std::string::npos) << r.out;
    // Each run is a separate process, so the setting has to be in the file for the next one to see
    // it. The key in the file has a longer name than the option.
    EXPECT_NE(ReadFile(tmp_ / "cfg" / "settings.ini").find("notify_connection=1"),
              std::string::npos);
    ExpectFailure(Run({"options", "notify", "maybe"}), "unknown option");
    // With --json, a change also prints the resulting options, so the new value can be read from
    // the same call.
    r = Run({"--json", "options", "notify", "off"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["notify"], false);
}

}  // namespace
}  // namespace pointrix::test
