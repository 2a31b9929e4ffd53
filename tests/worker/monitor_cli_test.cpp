/*
 * Runs the monitor command of pointrixctl as a separate process against simulated devices and
 * judges it by its exit code and output. A test writes its script into the temporary folder of a
 * MonitorRun, runs the program with the shared options and splits the output into lines. The order
 * of events is checked by starting each search at the previous hit. The waits of a script have to
 * fit into the time given with --for, or the later steps would be missing from the output.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

// A final newline adds no empty line at the end, and empty text gives an empty list. The time
// stamp check relies on this, since it refuses lines shorter than 13 characters.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Index of the first line at or after `from` containing the text; -1 when none.
long Find(const std::vector<std::string>& lines, const std::string& text, long from = 0) {
    // A negative start, such as the -1 of an earlier miss, begins at the top instead of turning
    // into a huge unsigned index.
    for (auto i = static_cast<std::size_t>(std::max(0L, from)); i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

struct MonitorRun {
    TempDir dir;
    // The shared options come first and `extra` follows, so a test passes --simulate, the command
    // and the command's own options in that order. Data and configuration live in this object's
    // folder, so a second Run on the same object finds what the first one left there.
    ProcessResult Run(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {
            "--product-dir", ProductDataDir().string(), "--data-dir", (dir / "data").string(),
            "--config-dir",  (dir / "config").string(), "--lang",     "1033"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    }
};

TEST(MonitorCli, AScriptedReceiverShowsLinkBatteryDpiAndPlugEvents) {
    MonitorRun m;
    ASSERT_TRUE(WriteFile(m.dir / "script",
                          // Generous gaps: the steps must not overtake each other on a
                          // busy machine.
                          "wait 1200\nbattery 40 1\nwait 600\ndpi-stage 2\n"
                          "wait 600\nunlink\nwait 800\nlink\nwait 800\n"
                          "unplug\nwait 1500\nplug\n"));
    // The waits add up to 5.5 seconds (1200 + 600 + 600 + 800 + 800 + 1500 ms), which leaves more
    // than 6 of the 12 seconds for start-up and for the refresh after the last plug.
    const auto r = m.Run({"--simulate", "talon_wireless:receiver", "monitor", "--verbose", "--for",
                          "12", "--sim-script", (m.dir / "script").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // Every line starts with its time stamp.
    for (const auto& line : lines) {
        // The stamp takes 13 characters with the blank after it, as in "12:34:56.789 ", so the
        // colon is at index 2 and the dot at 8. The length is asserted first because the next
        // lines index into the text.
        ASSERT_GE(line.size(), 13u);
        EXPECT_EQ(line[2], ':') << line;
        EXPECT_EQ(line[8], '.') << line;
    }
    long at = Find(lines, "state text 52");
    ASSERT_GE(at, 0) << r.out;
    // From here on each search starts at the line found before. An event that was printed too
    // early is therefore missed and fails the test, even though its text is in the output.
    at = Find(lines, "battery 40%, charging", at);
    ASSERT_GE(at, 0) << r.out;
    // The script counts stages from 1 and the index from 0, so "dpi-stage 2" has to show up as
    // index 1.
    at = Find(lines, "DPI stage 2 (index 1)", at);
    ASSERT_GE(at, 0) << r.out;
    at = Find(lines, "state text 50", at);  // unlinked
    ASSERT_GE(at, 0) << r.out;
    at = Find(lines, "state text 52", at);  // linked again
    ASSERT_GE(at, 0) << r.out;
    at = Find(lines, "removal VID_1209&PID_0003&MI_02", at);
    ASSERT_GE(at, 0) << r.out;
    EXPECT_NE(lines[static_cast<std::size_t>(at)].find("task 3 queued"), std::string::npos);
    // The view without a device must come after the removal and before the arrival, which shows
    // that the removal refresh ran before the mouse was plugged in again.
    at = Find(lines, "no-device view", at);
    ASSERT_GE(at, 0) << r.out;
    at = Find(lines, "arrival VID_1209&PID_0003&MI_02", at);
    ASSERT_GE(at, 0) << r.out;
    EXPECT_NE(lines[static_cast<std::size_t>(at)].find("task 2 queued"), std::string::npos);
    at = Find(lines, "state text 52", at);
    ASSERT_GE(at, 0) << r.out;
    EXPECT_GE(Find(lines, "time is up", at), 0);
}

TEST(MonitorCli, RefusesBadScriptsAndAScriptWithoutSimulation) {
    MonitorRun m;
    ASSERT_TRUE(WriteFile(m.dir / "bad", "wait 10\nfly\n"));
    auto r = m.Run(
        {"--simulate", "vireo", "monitor", "--for", "1", "--sim-script", (m.dir / "bad").string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("line 2: unknown step 'fly'"), std::string::npos) << r.err;

    // The same script without a simulated device: now the missing option has to be reported.
    r = m.Run({"monitor", "--for", "1", "--sim-script", (m.dir / "bad").string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("--sim-script needs --simulate"), std::string::npos) << r.err;

    r = m.Run({"--simulate", "vireo", "monitor", "--sim-script", (m.dir / "missing").string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("cannot read the simulator script"), std::string::npos) << r.err;
}

TEST(MonitorCli, RunsForTheGivenTimeWithACable) {
    MonitorRun m;
    const auto r = m.Run({"--simulate", "vireo", "monitor", "--verbose", "--for", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // A cable connection shows text 51, where the receiver test above sees 52 while linked and 50
    // while unlinked.
    EXPECT_GE(Find(lines, "state text 51"), 0) << r.out;
    EXPECT_GE(Find(lines, "time is up"), 0) << r.out;
}

// Without --verbose: what a user sees change, each change once, and none of
// the worker's placeholders or inner steps.
TEST(MonitorCli, ShowsChangesOnlyUnlessVerbose) {
    MonitorRun m;
    ASSERT_TRUE(WriteFile(m.dir / "script",
                          // Generous gaps: the steps must not overtake the worker.
                          "wait 2500\nbattery 40\nwait 1000\ndpi-stage 2\n"
                          "wait 1000\nunlink\nwait 1200\nlink\nwait 1200\n"));
    // The waits come to 6.9 seconds (2500 + 1000 + 1000 + 1200 + 1200 ms) of the 9 given, so the
    // second "online" still falls inside the run.
    const auto r = m.Run({"--simulate", "talon_wireless:receiver", "monitor", "--for", "9",
                          "--sim-script", (m.dir / "script").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // The script sets the battery to 40, so a line with 0% or 100% cannot come from one of its
    // steps.
    for (const char* internal :
         {"state text", "page shown", "pop-ups", "battery 0%", "battery 100%", "sensor "}) {
        EXPECT_LT(Find(lines, internal), 0) << internal << "\n" << r.out;
    }
    // The index of the line at or after `from` that says `text` itself
    // (the script's own lines also name the battery).
    auto shown = [&lines](const std::string& text, long from) {
        for (auto i = static_cast<std::size_t>(std::max(0L, from)); i < lines.size(); ++i) {
            // The comparison starts behind the 13-character time stamp and matches a prefix, so
            // "battery 40%" also accepts a line that goes on with the charging state. The length
            // check comes first because compare throws when the position lies beyond the end.
            if (lines[i].size() > 13 && lines[i].compare(13, text.size(), text) == 0) {
                return static_cast<long>(i);
            }
        }
        return -1L;
    };
    long at = shown("device 202 (receiver): online", 0);
    ASSERT_GE(at, 0) << r.out;
    at = shown("battery 40%", at);
    ASSERT_GE(at, 0) << r.out;
    const long offline = shown("device 202 (receiver): offline", at);
    ASSERT_GT(offline, at) << r.out;
    // The search begins one line after the first hit. A second "battery 40%" is accepted only
    // after the offline line, where the returning mouse may report it anew.
    const long again = shown("battery 40%", at + 1);
    EXPECT_TRUE(again < 0 || again > offline) << "shown once\n" << r.out;
    const long stage = shown("DPI stage 2", at);
    EXPECT_GT(stage, at) << r.out;
    EXPECT_LT(stage, offline) << r.out;
    at = shown("device 202 (receiver): online", offline);
    ASSERT_GE(at, 0) << r.out;
    EXPECT_GE(Find(lines, "time is up", at), 0) << r.out;
}

}  // namespace
}  // namespace pointrix::test
