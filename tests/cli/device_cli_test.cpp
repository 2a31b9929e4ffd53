/*
 * Runs pointrixctl as a child process against simulated mice and compares what it prints, what it
 * stores and what the mouse remembers. Run supplies the folders and the state file, so consecutive
 * runs in a test act on the same mouse and store. Between runs, a test can open the store directly
 * to change settings, and Memory parses the state file to show what a write delivered. Many tests
 * start with a read, which fills the store from the mouse, before they change and write something.
 * With --trace, the reports sent and received appear on the error stream, where Reports picks them
 * out.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "device/protocol/command_codes.h"
#include "device/sim/simulator_backend.h"
#include "store/settings_database.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

// std::getline drops the line ends and gives no extra empty line after a final newline: "a\nb\n"
// yields two lines and empty text yields none. The exact line counts in the tests rely on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Only the report lines of a trace.
std::vector<std::string> Reports(const std::string& err) {
    std::vector<std::string> reports;
    for (const auto& line : Lines(err)) {
        // rfind with position 0 can match only at the start of the line, so it works as a prefix
        // test. Lines with ">" are reports sent to the mouse, lines with "<" its answers.
        if (line.rfind("> ", 0) == 0 || line.rfind("< ", 0) == 0) {
            reports.push_back(line);
        }
    }
    return reports;
}

// A refused command must end with a nonzero status and put exactly one line on the error stream,
// containing the given text. The output is attached so that a mismatch shows what was printed
// instead.
void ExpectCleanFailure(const ProcessResult& r, const std::string& mentions) {
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
}

class DeviceCli : public testing::Test {
  protected:
    // Every run in its own folders; the simulated mouse keeps its memory in
    // one state file across the runs of a test.
    ProcessResult Run(std::vector<std::string> args, bool simulated = true,
                      std::vector<std::string> env = {}) {
        std::vector<std::string> all = {"--config-dir", (tmp_ / "cfg").string(), "--product-dir",
                                        ProductDataDir().string()};
        // NoMouseOnThisMachine expects --sim-state without --simulate to be refused, so a run
        // without a simulated mouse must leave it out. The caller still has to pass --simulate
        // itself.
        if (simulated) {
            all.insert(all.end(), {"--data-dir", data().string(), "--sim-state", state()});
        }
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess((BinDir() / "pointrixctl").string(), all, env);
    }
    std::filesystem::path data() const { return tmp_ / "data"; }
    std::string state() const { return (tmp_ / "mouse.state").string(); }
    std::filesystem::path Db(const std::string& attr) const {
        return data() / "db" / (attr + "_data.db");
    }
    // Parses the state file anew and returns a copy, so the result does not follow later runs;
    // call it again after each command that may change the mouse. The key has the form of
    // kTalonCable.
    device::MouseMemory Memory(const std::string& key) const {
        device::SimulatorState parsed;
        std::string error;
        EXPECT_TRUE(device::ParseSimulatorState(ReadFile(state()), &parsed, &error)) << error;
        return parsed[key];
    }
    // Opens the model's store as the CLI left it.
    bool OpenStore(store::SettingsDatabase& db, const std::string& attr) {
        // Requiring a positive active profile lets the tests use GetActiveProfile as a row key
        // without checking it again.
        return db.OpenForDevice(data(), attr) && db.GetActiveProfile() > 0;
    }

    TempDir tmp_;
};

constexpr const char* kTalonCable = "1209:0002:50.54.30.32:cable";

TEST_F(DeviceCli, NoMouseOnThisMachine) {
    const auto r = Run({"devices"}, false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "no supported device\n");
    // With --quiet the answer lies in the exit status alone: 3 when there is no device, 0 when
    // there is one. Without it, an empty list still counts as success.
    const auto quiet = Run({"devices", "--quiet"}, false);
    EXPECT_EQ(quiet.exitCode, 3);
    EXPECT_TRUE(quiet.out.empty());
    EXPECT_TRUE(quiet.err.empty());
    ExpectCleanFailure(Run({"write", "rate"}, false), "no supported device");
    ExpectCleanFailure(Run({"--sim-state", state(), "devices"}, false), "--sim-state");
}

TEST_F(DeviceCli, DevicesListsEverySimulatedInterface) {
    // An entry can name the model or the identity, with an optional mode after the colon; the
    // entries without a mode come out as cable. The rows are expected in the order of the entries.
    const auto r = Run({"--simulate", "talon_wireless", "--simulate", "PT02:receiver", "--simulate",
                        "kestrel_mini", "devices"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "1209:0002\tcable\tonline\t202\tPT02\tPointrix Talon Wireless");
    EXPECT_EQ(lines[1], "1209:0003\treceiver\tonline\t202\tPT02\tPointrix Talon Wireless Receiver");
    // A two-character dev_id: the identity as it came, any reply matches.
    EXPECT_EQ(lines[2], "1209:0004\tcable\tonline\t101\tK1\\x00\\x00\tPointrix Kestrel Mini");
    EXPECT_EQ(Run({"--simulate", "vireo", "devices", "--quiet"}).exitCode, 0);

    const auto json = Run({"--json", "--simulate", "vireo", "devices"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto rows = nlohmann::json::parse(json.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["device_type"], 201);
    EXPECT_EQ(rows[0]["mode"], "cable");
}

TEST_F(DeviceCli, SimulateTakesOneEntryEachTime) {
    // Also after the command, and never the command's own argument.
    const auto r = Run({"devices", "--simulate", "vireo", "--simulate", "PT02"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 2u) << r.out;
    // The options stand between the command and its argument here. If --simulate took "rate" as a
    // second entry, the group would be lost and the frame checked below would not be the rate
    // frame.
    const auto write = Run({"write", "--trace", "--simulate", "vireo", "rate"});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const auto reports = Reports(write.err);
    // A write of one group gives four reports: the information query, its reply, the group's frame
    // and the confirmation. Index 2 is therefore the frame itself.
    ASSERT_EQ(reports.size(), 4u) << write.err;
    // Eight characters cover the arrow, a space and two bytes with their spaces; the second byte
    // is the command, 02 for the report rate.
    EXPECT_EQ(reports[2].substr(0, 8), "> 00 02 ");
}

TEST_F(DeviceCli, BadSimulateEntries) {
    // The first entry names no known model; the second names a known one in a mode it does not
    // have. The message must repeat the part that was wrong.
    ExpectCleanFailure(Run({"--simulate", "nothing", "devices"}), "nothing");
    ExpectCleanFailure(Run({"--simulate", "vireo:receiver", "devices"}), "receiver");
}

TEST_F(DeviceCli, InfoDecodesTheDeviceInformation) {
    const auto r = Run({"--simulate", "talon_wireless:receiver", "info"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The newline in the searched text fixes the end of the value, so a rate_capability of 60
    // would not pass for 6.
    EXPECT_NE(r.out.find("identity\tPT02\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("mode\treceiver\n"), std::string::npos);
    EXPECT_NE(r.out.find("rate_capability\t6\n"), std::string::npos);
    EXPECT_NE(r.out.find("link\t1\n"), std::string::npos);
    EXPECT_NE(r.out.find("firmware\t1.05\n"), std::string::npos);
}

TEST_F(DeviceCli, TraceShowsTheExactDpiFrame) {
    // The read stores the mouse's own DPI stages first. Only stage 1 is changed afterwards, so the
    // remaining bytes of the expected frame come from the mouse's settings.
    ASSERT_EQ(Run({"--simulate", "talon_wireless", "read"}).exitCode, 0);
    const auto set = Run({"--simulate", "talon_wireless", "set", "dpi_group0_value", "1600"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const auto r = Run({"--simulate", "talon_wireless", "--trace", "write", "dpi"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto reports = Reports(r.err);
    // A report line is an arrow followed by lower-case two-digit bytes, each after one space, and
    // nothing more. The prefix comparisons by character position depend on this form.
    const std::regex form("^[<>]( [0-9a-f]{2})+$");
    for (const auto& line : reports) {
        EXPECT_TRUE(std::regex_match(line, form)) << line;
    }
    // The information query, its reply, the DPI frame and its confirmation.
    ASSERT_EQ(reports.size(), 4u) << r.err;
    EXPECT_EQ(reports[0].substr(0, 8), "> 00 10 ");
    // The second 25 packs the current stage and the stage count into one byte: index 2 in the high
    // half, count 5 in the low half. The 20 00 after it is the code for stage 1, low byte first.
    EXPECT_EQ(reports[2],
              "> 00 03 00 01 25 25 20 00 20 00 18 00 18 00 20 00 20 00 40 00 40 00 80 00 80 00 "
              "a0 00 a0 00 00 00 95");
    EXPECT_EQ(reports[3].substr(0, 8), "< 03 00 ");
}

TEST_F(DeviceCli, EveryGroupIsWrittenAndReadBack) {
    ASSERT_EQ(Run({"--simulate", "talon_wireless", "read"}).exitCode, 0);
    {
        // The inner block destroys the database object before the child process opens the same
        // store.
        store::SettingsDatabase db;
        ASSERT_TRUE(OpenStore(db, "talon_wireless"));
        const int p = db.GetActiveProfile();
        // dpi_index counts from zero, so 3 is the last valid stage when dpi_count is 4. The report
        // rate of 3 differs from the factory value 1 that the reset test expects, so a write that
        // did nothing would show.
        const std::pair<const char*, int> values[] = {{"report_rate", 3},
                                                      {"dpi_count", 4},
                                                      {"dpi_index", 3},
                                                      {"dpi_group0_value", 500},
                                                      {"dpi_group3_value", 11000},
                                                      {"dpi_group2_rgb", 0x123456},
                                                      {"liftoff_height", 1},
                                                      {"sensor_flag", 8 | 1},
                                                      {"sleep_light", 12},
                                                      {"move_wakeup", 0},
                                                      {"move_closelight", 1},
                                                      {"button_respondtime", 4}};
        for (const auto& [key, value] : values) {
            ASSERT_TRUE(db.SetConfigInt(p, key, value)) << key;
        }
        // Adding the row does not make it the lighting in use; SetActiveLight does. The check on
        // the first lighting byte in the mouse's memory then looks for this mode number, 2.
        store::LightSetting light;
        light.profile = p;
        light.mode = 2;
        light.brightness = 5;
        light.speed = 3;
        light.color_value[0] = 0xFF;
        ASSERT_GT(db.AddLight(light), 0);
        ASSERT_TRUE(db.SetActiveLight(p, 2));
        store::ButtonAssignment button;
        button.profile = p;
        button.key_code = 3;
        button.macro_type = 2;
        button.macro_value = 0x04;
        button.macro_value2 = 0x01;
        ASSERT_GT(db.SaveButtonAssignment(button), 0);
    }
    // Without a group name, write sends all the groups the model has.
    const auto write = Run({"--simulate", "talon_wireless", "write"});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const auto memory = Memory(kTalonCable);
    // The map holds three bytes for each button, and the codes start at 0, so button 3 begins at
    // byte 3 * 3 = 9. Its last two bytes are macro_value2, the modifier, and macro_value, the key.
    const auto& buttons = memory.blocks[device::kCmdWriteButtonMap];
    EXPECT_EQ(buttons[9], 0x70);  // button 3: Ctrl + A
    EXPECT_EQ(buttons[10], 0x01);
    EXPECT_EQ(buttons[11], 0x04);
    EXPECT_EQ(memory.blocks[device::kCmdWriteLighting][0], 2);

    // A fresh store reads everything back from the mouse.
    std::filesystem::remove_all(data());
    // The state file lies beside the data folder and not in it, so the mouse's memory outlives the
    // removal. The values checked from here on can't be leftovers of the old store.
    const auto read = Run({"--simulate", "talon_wireless", "read"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.out.find("report_rate\t3\n"), std::string::npos) << read.out;
    store::SettingsDatabase db;
    ASSERT_TRUE(OpenStore(db, "talon_wireless"));
    const int p = db.GetActiveProfile();
    EXPECT_EQ(db.GetConfigInt(p, "report_rate"), 3);
    // The test set report_rate alone; the read fills the wireless key with the same rate. In the
    // same way, dpi_flag follows the stage count.
    EXPECT_EQ(db.GetConfigInt(p, "report_rate_wireless"), 3);
    EXPECT_EQ(db.GetConfigInt(p, "dpi_count"), 4);
    EXPECT_EQ(db.GetConfigInt(p, "dpi_flag"), 4);
    EXPECT_EQ(db.GetConfigInt(p, "dpi_index"), 3);
    EXPECT_EQ(db.GetConfigInt(p, "dpi_group0_value"), 500);
    EXPECT_EQ(db.GetConfigInt(p, "dpi_group3_value"), 11000);
    EXPECT_EQ(db.GetConfigInt(p, "dpi_group2_rgb"), 0x123456);
    EXPECT_EQ(db.GetConfigInt(p, "liftoff_height"), 1);
    // The mask 12 keeps bits 4 and 8, so the result 8 means that bit 8 came back set and bit 4
    // clear. The low bit that was also stored is not compared.
    EXPECT_EQ(db.GetConfigInt(p, "sensor_flag") & 12, 8);
    EXPECT_EQ(db.GetConfigInt(p, "sleep_light"), 12);
    EXPECT_EQ(db.GetConfigInt(p, "move_wakeup"), 0);
    EXPECT_EQ(db.GetConfigInt(p, "move_closelight"), 1);
    EXPECT_EQ(db.GetConfigInt(p, "button_respondtime"), 4);
}

TEST_F(DeviceCli, GroupsSendOnlyTheirFrame) {
    // Each group is paired with the start of its frame. Four reports in total show that no frame
    // of another group was sent along.
    const std::pair<const char*, const char*> groups[] = {
        {"buttons", "> 00 09 "}, {"dpi", "> 00 03 "},    {"dpi-colours", "> 00 04 "},
        {"rate", "> 00 02 "},    {"sensor", "> 00 06 "}, {"power", "> 00 07 "}};
    for (const auto& [group, prefix] : groups) {
        const auto r = Run({"--simulate", "vireo", "--trace", "write", group});
        ASSERT_EQ(r.exitCode, 0) << group << ": " << r.err;
        const auto reports = Reports(r.err);
        ASSERT_EQ(reports.size(), 4u) << group;
        EXPECT_EQ(reports[2].substr(0, 8), prefix) << group;
    }
    ExpectCleanFailure(Run({"--simulate", "kestrel_mini", "write", "lighting"}), "no lighting");
    // The group is called dpi-colours; a part of the name must not be accepted.
    EXPECT_NE(Run({"--simulate", "vireo", "write", "colours"}).exitCode, 0);
}

TEST_F(DeviceCli, ResetRestoresMouseAndStore) {
    ASSERT_EQ(Run({"--simulate", "talon_wireless", "read"}).exitCode, 0);
    {
        store::SettingsDatabase db;
        ASSERT_TRUE(OpenStore(db, "talon_wireless"));
        const int p = db.GetActiveProfile();
        // The rate, a DPI stage and a button are moved away from their defaults. The rate is then
        // confirmed in the mouse's memory, so the later checks prove that reset changed something.
        ASSERT_TRUE(db.SetConfigInt(p, "report_rate", 4));
        ASSERT_TRUE(db.SetConfigInt(p, "dpi_group0_value", 5000));
        store::ButtonAssignment button;
        button.profile = p;
        button.key_code = 2;
        button.macro_type = 5;
        button.macro_value = 1;
        ASSERT_GT(db.SaveButtonAssignment(button), 0);
    }
    ASSERT_EQ(Run({"--simulate", "talon_wireless", "write"}).exitCode, 0);
    EXPECT_EQ(Memory(kTalonCable).blocks[device::kCmdWriteReportRate][0], 4);

    const auto r = Run({"--simulate", "talon_wireless", "reset"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Memory(kTalonCable).blocks[device::kCmdWriteReportRate][0], 1);  // factory
    store::SettingsDatabase db;
    ASSERT_TRUE(OpenStore(db, "talon_wireless"));
    const int p = db.GetActiveProfile();
    EXPECT_EQ(db.GetConfigInt(p, "dpi_group0_value"), 800);  // from the description
    std::vector<store::ButtonAssignment> rows;
    // The count is 0 because a button with its default function has no row, so reset must have
    // removed the one saved above.
    EXPECT_EQ(db.LoadButtonAssignments(p, rows), 0);
}

TEST_F(DeviceCli, SimulatedRunsKeepTheirOwnDataFolder) {
    // The sandbox's data folder of this test program; only this test uses it.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A path can't be built from a null pointer, and the folder below is deleted, so the test has
    // to stop here when the variable is not set.
    ASSERT_NE(xdg, nullptr);
    const std::filesystem::path home = std::filesystem::path(xdg) / "Pointrix Files";
    std::filesystem::remove_all(home);
    // Run would add --data-dir to a simulated run, but this test is about the folder chosen
    // without that option, so it builds its own command line.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--config-dir", (tmp_ / "cfg").string(), "--product-dir",
                                   ProductDataDir().string(), "--sim-state", state()});
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    };
    const auto r = run({"--simulate", "vireo", "read"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A simulated run puts its store below "simulated". The same file directly below the home
    // folder must stay absent, so that trying out a mouse does not touch real settings.
    const auto simulated = home / "simulated" / "db" / "vireo_data.db";
    EXPECT_TRUE(std::filesystem::exists(simulated));
    EXPECT_FALSE(std::filesystem::exists(home / "db" / "vireo_data.db"));

    // The store commands of a simulated run use the same folder.
    ASSERT_EQ(run({"--simulate", "vireo", "set", "report_rate", "4"}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(home / "db" / "vireo_data.db"));
    const auto get = run({"--simulate", "vireo", "get", "report_rate"});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    EXPECT_NE(get.out.find('4'), std::string::npos) << get.out;
    const auto trace = run({"--simulate", "vireo", "--trace", "write", "rate"});
    ASSERT_EQ(trace.exitCode, 0) << trace.err;
    const auto reports = Reports(trace.err);
    ASSERT_EQ(reports.size(), 4u) << trace.err;
    // The sixth byte is the rate, 04, which the earlier set command stored. It shows that write
    // read the store in the simulated folder. The 20 characters are the arrow and its space plus
    // six bytes of three characters.
    EXPECT_EQ(reports[2].substr(0, 20), "> 00 02 00 01 01 04 ");
}

TEST_F(DeviceCli, DamagedStateFileIsRefusedAndKept) {
    ASSERT_TRUE(WriteFile(state(), "garbage\n"));
    ExpectCleanFailure(Run({"--simulate", "vireo", "devices"}), "damaged");
    // The unchanged text shows that the failed run did not replace the file with a new state, so
    // its content is still there for the user.
    EXPECT_EQ(ReadFile(state()), "garbage\n");
}

}  // namespace
}  // namespace pointrix::test
