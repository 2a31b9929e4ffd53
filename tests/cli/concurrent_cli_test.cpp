// Several pointrixctl processes on one data folder at the same moment.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

// The parameter is the number of processes started together. GoogleTest builds a new fixture for
// each test and parameter, so the processes of one test share tmp_ while separate tests do not
// meet in one folder.
class ConcurrentCommands : public testing::TestWithParam<int> {
  protected:
    // The shared options are inserted in front of the command's own words. Folder and model are
    // the same in each call, so the processes compete for one store file.
    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--data-dir", (tmp_ / "data").string(), "--config-dir",
                     (tmp_ / "cfg").string(), "--lang", "1033", "--model", "talon_wireless"});
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    }
    // Runs `command(i)` in GetParam() processes at once; returns how many succeeded.
    int RunAtOnce(const std::function<std::vector<std::string>(int)>& command) {
        // The counter is atomic because the threads below raise it concurrently. Each thread
        // blocks in its own child process, which is what makes the processes overlap.
        std::atomic<int> succeeded{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < GetParam(); ++i) {
            // i is captured by value because the loop goes on changing it while earlier threads
            // still run. The captures by reference stay valid because the threads are joined
            // before this method returns.
            threads.emplace_back([&, i] {
                const ProcessResult r = Run(command(i));
                if (r.exitCode == 0) {
                    ++succeeded;
                } else {
                    ADD_FAILURE() << "process " << i << ": " << r.err;
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        return succeeded;
    }
    // Gives the first column of the last result row as a number. It stays -1 when the store can't
    // be opened, the query fails or the value is NULL, so such a failure can't pass for a count of
    // 0.
    long long Count(const std::string& sql) {
        sqlite3* db = nullptr;
        long long n = -1;
        const auto file = tmp_ / "data" / "db" / "talon_wireless_data.db";
        // Opening read-only keeps the check from creating a store that the commands failed to
        // create.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_exec(
                db, sql.c_str(),
                [](void* out, int, char** values, char**) {
                    *static_cast<long long*>(out) = std::atoll(values[0] ? values[0] : "-1");
                    // Zero tells sqlite3_exec to go on with the next row; another value would
                    // abort the query.
                    return 0;
                },
                &n, nullptr);
        }
        // SQLite wants the handle closed after a failed open too, and closing a null handle does
        // nothing.
        sqlite3_close(db);
        return n;
    }
    TempDir tmp_;
};

// A fresh folder: whoever comes first creates the four profiles, once.
TEST_P(ConcurrentCommands, FirstUseCreatesTheProfilesOnce) {
    EXPECT_EQ(RunAtOnce([](int) {
                  return std::vector<std::string>{"profile", "list"};
              }),
              GetParam());
    EXPECT_EQ(Count("SELECT count(*) FROM t_profile_data"), 4);
    EXPECT_EQ(Count("SELECT group_concat(profile) FROM t_profile_data WHERE status = 1"), 1);
    // The inner query gives one row for each profile and key pair stored more than once, so 0
    // means that no two processes both inserted the defaults.
    EXPECT_EQ(Count("SELECT count(*) FROM (SELECT 1 FROM t_configdata GROUP BY profile, key "
                    "HAVING count(*) > 1)"),
              0);
    EXPECT_EQ(Count("SELECT count(*) FROM (SELECT 1 FROM t_light_data GROUP BY profile, mode "
                    "HAVING count(*) > 1)"),
              0);
    // An empty table would also pass the duplicate check above, so this makes sure that lighting
    // rows exist.
    EXPECT_GT(Count("SELECT count(*) FROM t_light_data WHERE profile = 1"), 0);
}

// Every reported success is in the store: no append overwrites another.
TEST_P(ConcurrentCommands, EveryMacroAppendIsKept) {
    // The macro is made before the processes start, because they all append to id 1, the first id
    // in a new store.
    ASSERT_EQ(Run({"macro", "new", "Shared"}).exitCode, 0);
    const int succeeded = RunAtOnce([](int) {
        return std::vector<std::string>{"macro", "add", "1", "down:A", "up:A"};
    });
    EXPECT_EQ(succeeded, GetParam());
    // One append adds two rows, the press and the release, so eight successful processes must
    // leave 16.
    EXPECT_EQ(Count("SELECT count(*) FROM t_macrorecord WHERE macro_id = 1"), 2 * succeeded);
}

// The order of the writers is open, so only the range of the result is checked: two processes
// write 800 and 900, eight write 800 to 1500.
TEST_P(ConcurrentCommands, SettersWaitForEachOther) {
    // Creating the store first leaves a contest between setters alone, without the first-use
    // setup.
    ASSERT_EQ(Run({"profile", "list"}).exitCode, 0);
    EXPECT_EQ(RunAtOnce([](int i) {
                  return std::vector<std::string>{"dpi", "set", "1", std::to_string(800 + 100 * i)};
              }),
              GetParam());
    const long long stored =
        Count("SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_group0_value'");
    EXPECT_GE(stored, 800);
    EXPECT_LT(stored, 800 + 100 * GetParam());
    EXPECT_EQ(
        RunAtOnce([](int i) {
            return std::vector<std::string>{"profile", "rename", "2", "Name " + std::to_string(i)};
        }),
        GetParam());
}

// Two simulated mice in one state file, each changed by its own processes at
// once: the file ends with every mouse's last change, none put back by a
// process that read the file before it.
TEST_P(ConcurrentCommands, SimulatedMiceSharingAStateFileKeepEveryChange) {
    const std::string state = (tmp_ / "mice.state").string();
    const std::vector<std::string> both = {"--simulate",           "vireo:cable", "--simulate",
                                           "talon_wireless:cable", "--sim-state", state};
    // Unlike Run, this takes the data folder and model as arguments and names both mice in each
    // call, so a process that changes one mouse also handles the other's state.
    auto ctl = [&](const std::string& data, const std::string& model,
                   std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", (tmp_ / data).string(), "--config-dir",
                                   (tmp_ / "cfg").string(), "--lang", "1033", "--model", model});
        args.insert(args.end(), both.begin(), both.end());
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    };
    ASSERT_EQ(ctl("data", "vireo", {"info"}).exitCode, 0);
    // Each mouse's processes pass through the same rates and end on the same one.
    const std::vector<std::string> models = {"vireo", "talon_wireless"};
    // The two lists end on different rates, 500 for vireo and 250 for talon_wireless, so a value
    // that lands on the wrong mouse shows.
    const std::vector<std::vector<std::string>> rates = {{"250", "1000", "500"},
                                                         {"500", "1000", "250"}};
    std::vector<std::thread> threads;
    for (int i = 0; i < GetParam(); ++i) {
        threads.emplace_back([&, i] {
            // Even threads take vireo and odd ones talon_wireless. A thread runs its rates in
            // order, so the last change to a mouse is the last rate of one of its threads,
            // whichever thread that is.
            const auto which = static_cast<std::size_t>(i % 2);
            for (const std::string& rate : rates[which]) {
                const ProcessResult r = ctl("data", models[which], {"rate", rate, "--apply"});
                EXPECT_EQ(r.exitCode, 0) << models[which] << " " << rate << ": " << r.err;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (std::size_t which = 0; which < models.size(); ++which) {
        SCOPED_TRACE(models[which]);
        // The fresh folder saw none of the rate commands, so the rate printed next must have come
        // from the state file through this read.
        ASSERT_EQ(ctl("fresh", models[which], {"read"}).exitCode, 0);
        EXPECT_EQ(ctl("fresh", models[which], {"rate"}).out, rates[which].back() + "Hz\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Processes, ConcurrentCommands, testing::Values(2, 8));

}  // namespace
}  // namespace pointrix::test
