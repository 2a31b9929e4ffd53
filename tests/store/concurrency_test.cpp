/*
 * Runs two threads against one open store: a worker that creates macros, fills their steps and
 * writes configuration values, and the main thread, which saves buttons, switches the active
 * profile and lists the profiles. Both loops only note trouble in a shared atomic flag and collect
 * the identifiers they get. After the join the main thread checks these for duplicates and counts
 * the rows through a separate raw connection.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "store/profile_list.h"
#include "store_fixture.h"

namespace pointrix::test {
namespace {

using store::ButtonAssignment;
using store::MacroEvent;

using StoreThreads = StoreTest;

// The UI thread and the worker share one store: every row each of them
// writes must be there afterwards, and every identifier must be its own.
TEST_F(StoreThreads, TwoThreadsHammeringRowOperationsKeepEveryRow) {
    ASSERT_GT(store::InitializeProfileList(db_, store::DefaultProfileNames("Profile"), {}), 0);
    constexpr int kRounds = 150;
    std::atomic<bool> failed{false};
    std::vector<int> macroIds;
    std::vector<int> buttonIds;

    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            const int id = db_.CreateMacro("macro " + std::to_string(i));
            std::vector<MacroEvent> events(4);
            for (int e = 0; e < 4; ++e) {
                events[e].record_index = e;
                events[e].value = i;
            }
            if (id <= 0 || !db_.ReplaceMacroEvents(id, events) ||
                !db_.SetConfigInt(1 + i % 4, "dpi_index", i)) {
                failed = true;
            }
            macroIds.push_back(id);
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        ButtonAssignment a;
        a.profile = 1 + i % 4;
        // Each round uses a new key code, so no save replaces an earlier button and 150 rows must
        // remain.
        a.key_code = i;
        a.macro_type = 2;
        a.macro_value = i + 1;
        const int id = db_.SaveButtonAssignment(a);
        if (id <= 0 || !db_.SetActiveProfile(1 + i % 4)) {
            failed = true;
        }
        buttonIds.push_back(id);
        std::vector<store::ProfileInfo> profiles;
        if (db_.LoadProfiles(profiles) != 4) {
            failed = true;
        }
    }
    // The join must come before macroIds is read; until then the vector belongs to the worker.
    worker.join();
    EXPECT_FALSE(failed);

    EXPECT_EQ(std::set<int>(macroIds.begin(), macroIds.end()).size(), size_t{kRounds});
    EXPECT_EQ(std::set<int>(buttonIds.begin(), buttonIds.end()).size(), size_t{kRounds});
    RawDb raw(File());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_macro_data"), kRounds);
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_macrorecord"), 4 * kRounds);
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_key_macro_data"), kRounds);
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_profile_data WHERE status = 1"), 1);
    // Four profiles with 40 rows each; the worker's SetConfigInt calls change rows and add none.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_configdata"), 160);
    for (int id : macroIds) {
        std::vector<MacroEvent> events;
        ASSERT_EQ(db_.LoadMacroEvents(id, events), 4);
        // All four steps of a macro carry the same round number, so unequal values would mean that
        // steps of different rounds got mixed.
        EXPECT_EQ(events[3].value, events[0].value);
    }
}

}  // namespace
}  // namespace pointrix::test
