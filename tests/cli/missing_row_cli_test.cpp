/*
 * Runs pointrixctl on a store from which one configuration row was deleted and expects a refusal
 * that names the key and changes nothing. The cases go through the same steps, each in a fresh
 * folder: a listing command makes the store, DeleteRow takes the row out, DumpConfig records what
 * is left, the command under test runs, and a second dump is compared with the first. The first
 * dump has to come after the deletion, or the deleted row itself would show as a difference.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

// Every configuration row of the store, in order: what "unchanged" compares.
std::string DumpConfig(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT profile, key, value FROM t_configdata ORDER BY config_id",
            [](void* text, int n, char** values, char**) {
                // Columns end in a bar and rows in a newline, so a row of 1, dpi_index and 2
                // becomes 1|dpi_index|2|. A NULL turns into an empty field because std::string
                // must not be built from a null pointer.
                for (int i = 0; i < n; ++i) {
                    *static_cast<std::string*>(text) +=
                        std::string(values[i] ? values[i] : "") + "|";
                }
                *static_cast<std::string*>(text) += "\n";
                return 0;
            },
            &out, nullptr);
    }
    // SQLite usually hands out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return out;
}

// The row goes for every profile, since the condition names only the key. Deleting nothing counts
// as failure, so a misspelt key stops the case instead of testing an intact store.
bool DeleteRow(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const std::string sql = "DELETE FROM t_configdata WHERE key = '" + key + "'";
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_changes(db) > 0;
    sqlite3_close(db);
    return ok;
}

struct MissingRowCase {
    std::string key;  // the row taken away
    std::vector<std::string> command;
};

// A profile that lacks the row a setter writes: the command refuses, names
// the key, and the store keeps every other row as it was.
TEST(MissingRowSetters, RefuseAndLeaveTheStoreUnchanged) {
    // Stage 2 on the command line belongs to the group1 keys. In that case only the colour row is
    // gone, so the command has to notice the gap before it stores 1600, or the dumps would differ.
    const std::vector<MissingRowCase> cases = {
        {"report_rate", {"rate", "250"}},
        {"report_rate_wireless", {"rate", "500"}},
        {"dpi_group0_value", {"dpi", "set", "1", "900"}},
        {"dpi_group1_rgb", {"dpi", "set", "2", "1600", "#ff8000"}},
        {"dpi_count", {"dpi", "count", "3"}},
        {"dpi_index", {"dpi", "current", "2"}},
        {"liftoff_height", {"sensor", "liftoff", "2"}},
        {"sensor_flag", {"sensor", "ripple-control", "on"}},
        {"sleep_light", {"power", "sleep", "6m"}},
        {"move_wakeup", {"power", "wake", "off"}},
        {"move_closelight", {"power", "lightoff", "on"}},
        {"button_respondtime", {"power", "response", "8"}},
        {"report_rate", {"set", "report_rate", "2"}},
        {"report_rate", {"get", "report_rate"}},
    };
    for (const MissingRowCase& c : cases) {
        SCOPED_TRACE(c.command.front() + " without " + c.key);
        TempDir tmp;
        const std::vector<std::string> base = {"--data-dir",   (tmp.path() / "data").string(),
                                               "--config-dir", (tmp.path() / "cfg").string(),
                                               "--lang",       "1033",
                                               "--model",      "talon_wireless"};
        const std::string ctl = (BinDir() / "pointrixctl").string();
        std::vector<std::string> args = base;
        args.push_back("profile");
        args.push_back("list");
        ASSERT_EQ(RunProcess(ctl, args).exitCode, 0);
        const auto file = tmp.path() / "data" / "db" / "talon_wireless_data.db";
        ASSERT_TRUE(DeleteRow(file, c.key));
        const std::string before = DumpConfig(file);
        args = base;
        args.insert(args.end(), c.command.begin(), c.command.end());
        const ProcessResult r = RunProcess(ctl, args);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("has no stored " + c.key), std::string::npos) << r.err;
        EXPECT_EQ(DumpConfig(file), before);
    }
}

}  // namespace
}  // namespace pointrix::test
