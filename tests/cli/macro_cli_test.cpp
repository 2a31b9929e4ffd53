/*
 * Runs pointrixctl as a separate process on temporary data folders and checks how its macro and
 * profile commands treat the store. Commands that should succeed go through one helper, while
 * those expected to fail are started directly and judged on exit code, output and stored content.
 * State is read back in two ways: as JSON from the program itself, or as a snapshot taken straight
 * from the database file. A folder has no database until a first command has run on it, so each
 * test starts with one. The tests cover a commit that fails, moving data between two folders
 * through XML files, and refused input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../macros/store_snapshot.h"
#include "../store/raw_db.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// pointrixctl on a data folder of its own.
class MacroCli : public ::testing::Test {
  protected:
    // The folder is chosen per call and holds the configuration too, so commands on a_ and b_
    // share neither settings nor macros.
    ProcessResult Run(const TempDir& data, std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data.path().string(), "--config-dir",
                                   (data / "config").string()});
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    }
    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. The
    // test therefore goes on after a failure, with whatever the command printed.
    ProcessResult Ok(const TempDir& data, const std::vector<std::string>& args) {
        ProcessResult r = Run(data, args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << " " << (args.size() > 1 ? args[1] : "") << ": "
                                 << r.err;
        return r;
    }
    // The one database the folder holds.
    std::string Snapshot(const TempDir& data) {
        // Returns at the first entry, so it relies on the folder holding a single file. The
        // iterator throws if the folder does not exist yet.
        for (const auto& entry : fs::directory_iterator(data / "db")) {
            return StoreSnapshot(entry.path());
        }
        return "<none>";
    }
    // Lists the macros for their numbers, then shows each one in full. The numbers are dropped
    // from the result, so two folders compare equal when the contents and the order match.
    nlohmann::json Macros(const TempDir& data) {
        nlohmann::json all = nlohmann::json::array();
        const nlohmann::json list =
            nlohmann::json::parse(Ok(data, {"--json", "macro", "list"}).out);
        for (const auto& m : list) {
            nlohmann::json shown = nlohmann::json::parse(
                Ok(data, {"--json", "macro", "show", std::to_string(m["macro_id"].get<int>())})
                    .out);
            shown.erase("macro_id");
            all.push_back(shown);
        }
        return all;
    }

    TempDir a_;
    TempDir b_;
    TempDir files_;
};

// Another program reads the file for longer than the busy timeout, so the
// commit of the new macro fails: its number must not be printed.
TEST_F(MacroCli, NewPrintsNoMacroWhoseCommitFailed) {
    Ok(a_, {"macro", "list"});
    fs::path file;
    for (const auto& entry : fs::directory_iterator(a_ / "db")) {
        file = entry.path();
    }
    RawDb reader(file);
    // In SQLite a plain BEGIN takes no lock yet. It is the SELECT after it that takes the read
    // lock, which is then held until ROLLBACK, so both statements are needed.
    ASSERT_TRUE(reader.Exec("BEGIN"));
    ASSERT_EQ(reader.Int("SELECT count(*) FROM t_macro_data"), 0);
    const ProcessResult r = Run(a_, {"macro", "new"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // On success the new number goes to stdout, so it may be printed only after the commit has
    // succeeded.
    EXPECT_EQ(r.out, "");
    ASSERT_TRUE(reader.Exec("ROLLBACK"));
    EXPECT_EQ(Ok(a_, {"--json", "macro", "list"}).out, "[]\n");
}

TEST_F(MacroCli, MacrosAndProfilesMoveBetweenDataFolders) {
    // The quotes in the name must survive both the database and the XML file.
    ASSERT_EQ(Ok(a_, {"macro", "new", "Combo 'x'"}).out, "1\n");
    // Seven arguments make seven events, indexed 0 to 6 below. Key and button names are given in
    // mixed case on purpose: "down:a" and "up:A" mean the same key.
    Ok(a_, {"macro", "add", "1", "down:a", "delay:40", "up:A", "bdown:rb", "bup:RB",
            "down:Num Enter", "up:num enter"});
    Ok(a_, {"macro", "set", "1", "play", "0", "times", "7", "delay", "2", "25"});
    Ok(a_, {"macro", "new", "Loop"});
    Ok(a_, {"macro", "set", "2", "play", "2"});
    const nlohmann::json first =
        nlohmann::json::parse(Ok(a_, {"--json", "macro", "show", "1"}).out);
    EXPECT_EQ(first["play_times"], 7);
    EXPECT_EQ(first["delay_time"], 25);
    ASSERT_EQ(first["events"].size(), 7u);
    // The bytes are the UTF-8 form of a downwards arrow, followed by two spaces and the key name
    // in upper case.
    EXPECT_EQ(first["events"][0]["desc"], "\xE2\x86\x93  A");
    // Event 1, the delay, lies between these two, yet their timestamps are equal: the value ties a
    // release to its press and does not measure time.
    EXPECT_EQ(first["events"][0]["timestamp"], first["events"][2]["timestamp"]);
    EXPECT_EQ(first["events"][3]["timestamp"], first["events"][4]["timestamp"]);
    EXPECT_EQ(first["events"][5]["value"], 0x6C);

    const std::string all = (files_ / "all.xml").string();
    Ok(a_, {"macro", "export-all", all});
    Ok(b_, {"macro", "import", all});
    EXPECT_EQ(Macros(b_), Macros(a_));

    const std::string one = (files_ / "one.xml").string();
    Ok(a_, {"macro", "export", "2", one});
    Ok(b_, {"macro", "import", one});
    // Importing adds and never replaces: b_ already had two macros, one of them this same Loop,
    // and now has three.
    EXPECT_EQ(Macros(b_).size(), 3u);

    Ok(a_, {"macro", "rename", "2", "Renamed"});
    Ok(a_, {"macro", "delete", "1"});
    const nlohmann::json left = nlohmann::json::parse(Ok(a_, {"--json", "macro", "list"}).out);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["name"], "Renamed");

    const std::string profile = (files_ / "Evening.xml").string();
    Ok(a_, {"profile", "export", profile});
    Ok(b_, {"profile", "import", "2", profile});
    const std::string back = (files_ / "back.xml").string();
    Ok(b_, {"profile", "export", "2", back});
    // The buttons come from profile 2, the rest from the active profile 1, as
    // the window writes them; both hold the factory values here.
    const std::string exported = ReadFile(profile);
    const std::string reread = ReadFile(back);
    // Only the text from the first <keyitems onwards is compared. If that tag were missing, substr
    // would throw and fail the test instead of comparing two empty strings.
    EXPECT_EQ(exported.substr(exported.find("<keyitems")), reread.substr(reread.find("<keyitems")));
}

TEST_F(MacroCli, RefusedInputChangesNothing) {
    Ok(a_, {"macro", "new", "m"});
    // Fills the macro to 199 rows, one short of the limit. Two more delays must then be refused
    // together, without keeping the first, and the single delay at the end still fits.
    std::vector<std::string> fill = {"macro", "add", "1"};
    for (int i = 0; i < 199; ++i) {
        fill.push_back("delay:10");
    }
    Ok(a_, fill);
    ASSERT_TRUE(WriteFile(files_ / "broken.xml", "<macro><macroinfo"));
    // Well-formed XML with the wrong root element, unlike broken.xml, which stops inside a tag.
    ASSERT_TRUE(WriteFile(files_ / "profile.xml", "<macro/>"));
    const std::string before = Snapshot(a_);
    const std::vector<std::vector<std::string>> refused = {
        {"macro", "add", "1", "down:NoSuchKey"},
        {"macro", "add", "1", "delay:10", "delay:10"},  // past the editor's limit
        {"macro", "add", "1", "delay:10001"},
        {"macro", "add", "1", "delay:x"},
        {"macro", "add", "1", "tap:A"},
        {"macro", "add", "1", "bdown:Thumb"},
        {"macro", "add", "9", "delay:5"},
        {"macro", "set", "1", "times", "1000"},
        {"macro", "set", "1", "times", "0"},
        {"macro", "set", "1", "play", "3"},
        {"macro", "set", "1", "play", "1", "times", "4"},
        {"macro", "set", "1", "delay", "2", "0"},
        {"macro", "set", "1", "delay", "2"},
        {"macro", "set", "1", "speed", "2"},
        {"macro", "show", "abc"},
        {"macro", "rename", "1", ""},
        {"macro", "new", ""},
        {"macro", "delete", "5"},
        {"macro", "import", (files_ / "broken.xml").string()},
        {"macro", "import", (files_ / "missing.xml").string()},
        {"macro", "export", "1", (files_ / "no" / "folder" / "x.xml").string()},
        {"profile", "import", (files_ / "profile.xml").string()},
        {"profile", "import", "7", (files_ / "profile.xml").string()},
        {"profile", "export", "x", (files_ / "p.xml").string()},
    };
    // All cases run on one folder against one snapshot, so a case that did change the store would
    // make the later ones fail as well. The first failure is the one to look at.
    for (const auto& args : refused) {
        const ProcessResult r = Run(a_, args);
        std::string line;
        for (const auto& a : args) {
            line += a + " ";
        }
        EXPECT_EQ(r.exitCode, 1) << line << r.err;
        // rfind with position 0 tests for a prefix: it looks at the start of the text only.
        EXPECT_EQ(r.err.rfind("pointrixctl: ", 0), 0u) << line;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << line << r.err;
        EXPECT_EQ(Snapshot(a_), before) << line;
    }
    Ok(a_, {"macro", "add", "1", "delay:10"});  // the 200th row is still taken
}

}  // namespace
}  // namespace pointrix::test
