// Every command's JSON uses only the names the README documents; a change
// prints one object saying what it left.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "store/config_keys.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

// The backticked names of the first column of the README's JSON table.
std::set<std::string> DocumentedNames() {
    // If the README cannot be opened the loop never runs and the set stays empty; the test's check
    // on its size reports that.
    std::ifstream in(std::string(POINTRIX_SOURCE_DIR) + "/README.md");
    std::set<std::string> names;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        // Matches second-level headings only. A "### " heading has a third # where the space is
        // expected, so it does not end the section.
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## JSON output";
            continue;
        }
        // The table's heading and separator rows do not start with a backticked cell and are
        // skipped here.
        if (!inSection || line.rfind("| `", 0) != 0) {
            continue;
        }
        // The search starts at index 2, past the opening bar, so it finds the end of the first
        // cell: "| `a`, `b` | text |" is cut to "| `a`, `b`".
        const std::string first = line.substr(0, line.find(" |", 2));
        // The step jumps from an opening backtick over its closing one to the next opening one. In
        // "| `a`, `b`" the index goes from 2 to 7, skipping the closing backtick at 4, and then to
        // npos.
        for (std::size_t at = first.find('`'); at != std::string::npos;
             at = first.find('`', first.find('`', at + 1) + 1)) {
            const std::size_t end = first.find('`', at + 1);
            names.insert(first.substr(at + 1, end - at - 1));
        }
    }
    return names;
}

// Gathers keys at every depth, through objects and arrays alike. Plain values add nothing, so an
// empty list yields no names and passes any check on them.
void CollectNames(const nlohmann::json& j, std::set<std::string>& names) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            names.insert(key);
            CollectNames(value, names);
        }
    } else if (j.is_array()) {
        for (const auto& value : j) {
            CollectNames(value, names);
        }
    }
}

// Names are gathered into a set first, so one that recurs in every list element is reported once.
// Configuration keys are accepted without a row in the table.
void ExpectDocumented(const nlohmann::json& j, const std::set<std::string>& documented) {
    std::set<std::string> names;
    CollectNames(j, names);
    for (const std::string& name : names) {
        EXPECT_TRUE(documented.count(name) == 1 || store::IsConfigKey(name))
            << "'" << name << "' is not in the README's JSON table";
    }
}

std::string Shown(const std::vector<std::string>& command) {
    std::string shown;
    for (const auto& word : command) {
        shown += word + " ";
    }
    return shown;
}

TEST(JsonVocabulary, EveryCommandUsesTheDocumentedNames) {
    const std::set<std::string> documented = DocumentedNames();
    // Catches a missing README or a changed heading or row layout here, before every name in every
    // command fails for the same reason.
    ASSERT_GT(documented.size(), 40u);
    TempDir tmp;
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--json", "--data-dir", (tmp / "data").string(), "--config-dir",
                                   (tmp / "cfg").string(), "--lang", "1033"});
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    };
    // A macro with two events and an application rule are stored first, since an empty list would
    // show none of its field names. The changes below count on both.
    ASSERT_EQ(run({"macro", "new", "M"}).exitCode, 0);
    ASSERT_EQ(run({"macro", "add", "1", "down:A", "up:A"}).exitCode, 0);
    ASSERT_EQ(run({"app-profile", "add", "nebula-racer", "2"}).exitCode, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"catalog"},
        {"devices"},
        {"--simulate", "talon_wireless:receiver", "devices"},
        {"--simulate", "vireo", "info"},
        {"--simulate", "vireo", "read"},
        {"profile", "list"},
        {"get", "dpi_index"},
        {"button", "list"},
        {"buttons"},
        {"macro", "list"},
        {"macro", "show", "1"},
        {"dpi", "show"},
        {"rate"},
        {"sensor"},
        {"power"},
        {"--model", "talon_wireless", "light", "show"},
        {"options"},
        {"app-profile", "list"},
        {"text", "61"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(Shown(command));
        const ProcessResult r = run(command);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The last argument turns exceptions off: bad JSON gives a discarded value, and the
        // assertion can then print the output.
        const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        ExpectDocumented(j, documented);
    }
    // Without a mouse, still JSON.
    EXPECT_EQ(run({"devices"}).out, "[]\n");

    // Each change, in order on one store: one object holding at least these fields.
    struct Change {
        std::vector<std::string> command;
        // A braced list of pairs that start with a string becomes a JSON object, so {{"profile",
        // 1}, {"hz", 500}} has the two keys profile and hz.
        nlohmann::json expected;
    };
    // The order matters because each entry builds on the store left by those before it. Adding two
    // events to macro 1 gives 4, as the setup stored two. The new macro gets number 2 and is
    // deleted again before the exports. After the switch to profile 2, the set command reports
    // profile 2 where the earlier ones reported 1. The profile import reads the p.xml written just
    // before it, and the macro import after the loop reads all.xml.
    const std::vector<Change> changes = {
        {{"dpi", "set", "1", "900"}, {{"profile", 1}, {"stage", 1}, {"dpi", 900}}},
        {{"dpi", "count", "4"}, {{"profile", 1}, {"count", 4}}},
        {{"dpi", "current", "3"}, {{"profile", 1}, {"current", 3}}},
        {{"rate", "500"}, {{"profile", 1}, {"hz", 500}}},
        {{"rate", "reset"}, {{"profile", 1}}},
        {{"sensor", "liftoff", "2"}, {{"liftoff", 2}}},
        {{"power", "wake", "on"}, {{"wake", true}}},
        {{"button", "set", "1", "default"}, {{"profile", 1}, {"code", 1}, {"function", "default"}}},
        {{"macro", "bind", "1", "1"}, {{"profile", 1}, {"code", 1}, {"function", "macro:1"}}},
        {{"macro", "add", "1", "down:B", "up:B"}, {{"macro_id", 1}, {"event_count", 4}}},
        {{"macro", "set", "1", "play", "0", "times", "3"}, {{"macro_id", 1}, {"play_times", 3}}},
        {{"macro", "rename", "1", "N"}, {{"macro_id", 1}, {"name", "N"}}},
        {{"macro", "new", "O"}, {{"macro_id", 2}}},
        {{"macro", "delete", "2"}, {{"macro_id", 2}}},
        {{"app-profile", "enable", "1", "off"}, {{"rule", 1}, {"enabled", false}}},
        {{"app-profile", "profile", "1", "3"}, {{"rule", 1}, {"profile", 3}}},
        {{"app-profile", "switching", "off"}, {{"switching", false}}},
        {{"options", "notify", "on"}, {{"notify", true}}},
        {{"profile", "rename", "2", "Racing"}, {{"profile", 2}, {"name", "Racing"}}},
        {{"profile", "switch", "2"}, {{"profile", 2}}},
        {{"set", "report_rate", "4"},
         {{"profile", 2}, {"key", "report_rate"}, {"value", "4"}, {"stored", true}}},
        {{"app-profile", "remove", "1"}, {{"rule", 1}}},
        {{"--simulate", "vireo", "write", "dpi"}, {{"written", "dpi"}}},
        {{"--simulate", "vireo", "write"}, {{"written", "all"}}},
        {{"--simulate", "vireo", "reset"}, {{"written", "factory"}}},
        {{"macro", "export", "1", (tmp / "m.xml").string()},
         {{"macro_id", 1}, {"file", (tmp / "m.xml").string()}}},
        {{"macro", "export-all", (tmp / "all.xml").string()},
         {{"file", (tmp / "all.xml").string()}}},
        {{"profile", "export", "1", (tmp / "p.xml").string()},
         {{"profile", 1}, {"file", (tmp / "p.xml").string()}}},
        {{"profile", "import", "3", (tmp / "p.xml").string()}, {{"profile", 3}, {"renamed", true}}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(Shown(change.command));
        const ProcessResult r = run(change.command);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        // Also false for output that did not parse, so no separate check for a discarded value is
        // needed.
        ASSERT_TRUE(j.is_object()) << r.out;
        ExpectDocumented(j, documented);
        // Only the listed fields are compared; others may be present as long as they are
        // documented. A missing one is read as null, so it fails the comparison instead of
        // throwing.
        for (const auto& [key, value] : change.expected.items()) {
            EXPECT_EQ(j.value(key, nlohmann::json()), value) << key << " in " << r.out;
        }
    }
    // An import lists what it kept.
    const ProcessResult imported = run({"macro", "import", (tmp / "all.xml").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const nlohmann::json kept = nlohmann::json::parse(imported.out, nullptr, false);
    ASSERT_TRUE(kept.is_array()) << imported.out;
    // Must stay ahead of kept[0] below, because indexing an empty constant array is undefined.
    ASSERT_FALSE(kept.empty());
    ExpectDocumented(kept, documented);
    EXPECT_TRUE(kept[0].contains("macro_id")) << imported.out;

    // A refused change prints nothing on stdout and keeps its exit code.
    const ProcessResult refused = run({"dpi", "set", "9", "900"});
    // This run carries --json like the others, so the empty stdout shows that a refusal is not
    // wrapped in a JSON object either.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
}

}  // namespace
}  // namespace pointrix::test
