/*
 * Tests macros, their recorded steps and the buttons that refer to them, from simple round trips
 * to writes that fail part of the way. The tests create a macro, store steps made by the Events
 * helper under its identifier, and read them back through the store. Where a write has to fail, a
 * raw connection plants a trigger in the same file first: RAISE(ABORT) refuses a single statement,
 * RAISE(ROLLBACK) ends the whole transaction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "store_fixture.h"

namespace pointrix::test {
namespace {

using store::ButtonAssignment;
using store::Macro;
using store::MacroEvent;

// Builds steps whose fields all follow from their position, so a loaded step can be traced back to
// where it came from. Events(id, 5, 10) gives the indexes 0, 10, 20, 30 and 40, types 1 to 5 and
// delays 0 to 40. An indexStep of 0 gives every step the index 0.
std::vector<MacroEvent> Events(int macroId, int count, int indexStep = 1) {
    std::vector<MacroEvent> events(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        events[i].macro_id = macroId;
        events[i].type = 1 + i % 5;
        events[i].record_index = i * indexStep;
        events[i].value = 0x04 + i % 26;
        events[i].delay_time = 10 * i;
        events[i].desc = "step " + std::to_string(i);
    }
    return events;
}

using Macros = StoreTest;

TEST_F(Macros, RowsRoundTrip) {
    const int created = db_.CreateMacro("Überschrift 'one'");
    ASSERT_GT(created, 0);
    Macro m;
    ASSERT_TRUE(db_.GetMacro(created, m));
    EXPECT_EQ(m.name, "Überschrift 'one'");
    EXPECT_EQ(m.play_type, 0);
    EXPECT_EQ(m.play_times, 1);
    EXPECT_EQ(m.delay_type, 1);
    EXPECT_EQ(m.delay_time, 0);

    Macro added;
    added.name = "two";
    added.play_type = 2;
    added.play_times = 5;
    added.delay_type = 3;
    added.delay_time = 40;
    const int second = db_.AddMacro(added);
    EXPECT_EQ(second, created + 1);
    // UpdateMacro learns which row to change from macro_id alone, so the new identifier has to be
    // filled in first.
    added.macro_id = second;
    added.name = "two renamed";
    added.play_times = 9;
    EXPECT_TRUE(db_.UpdateMacro(added));
    EXPECT_TRUE(db_.RenameMacro(created, "宏 1"));

    std::vector<Macro> all;
    ASSERT_EQ(db_.LoadMacros(all), 2);
    EXPECT_EQ(all[0].name, "宏 1");
    EXPECT_EQ(all[1].name, "two renamed");
    EXPECT_EQ(all[1].play_times, 9);
    EXPECT_EQ(all[1].delay_time, 40);
    Macro missing;
    missing.name = "kept";
    // A failed GetMacro leaves the caller's struct as it was, unlike GetConfigValue, which empties
    // its output.
    EXPECT_FALSE(db_.GetMacro(999, missing));
    EXPECT_EQ(missing.name, "kept");
}

TEST_F(Macros, EventsComeBackInIndexOrder) {
    const int id = db_.CreateMacro("m");
    auto events = Events(id, 5, 10);
    // The two swaps reverse the list to 40, 30, 20, 10, 0, so reading in insertion order would
    // fail the check below.
    std::swap(events[0], events[4]);
    std::swap(events[1], events[3]);
    EXPECT_EQ(db_.SaveMacroEvents(events), 5);
    EXPECT_GT(db_.AddMacroEvent(Events(id, 1, 0)[0]), 0);  // index 0 again
    std::vector<MacroEvent> loaded;
    ASSERT_EQ(db_.LoadMacroEvents(id, loaded), 6);
    for (size_t i = 1; i < loaded.size(); ++i) {
        // Index 0 now occurs twice, so neighbours may be equal; the order between equal indexes is
        // not tested.
        EXPECT_LE(loaded[i - 1].record_index, loaded[i].record_index);
    }
    EXPECT_EQ(loaded.back().record_index, 40);
    EXPECT_EQ(loaded.back().desc, "step 4");
    EXPECT_EQ(loaded.back().delay_time, 40);
    EXPECT_EQ(loaded.back().type, 5);
}

TEST_F(Macros, ReplacingStepsKeepsAThousandEventsIntactUnderTheMacro) {
    const int id = db_.CreateMacro("long");
    // These three steps must be gone after the second call: the load below expects 1000 events,
    // not 1003.
    ASSERT_TRUE(db_.ReplaceMacroEvents(id, Events(id, 3)));
    auto events = Events(12345, 1000);  // the macro's own id wins
    ASSERT_TRUE(db_.ReplaceMacroEvents(id, events));
    std::vector<MacroEvent> loaded;
    ASSERT_EQ(db_.LoadMacroEvents(id, loaded), 1000);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(loaded[i].macro_id, id);
        EXPECT_EQ(loaded[i].record_index, i);
        EXPECT_EQ(loaded[i].value, events[i].value);
        EXPECT_EQ(loaded[i].desc, events[i].desc);
    }
}

TEST_F(Macros, ReplacementCutShortKeepsThePreviousSteps) {
    const int id = db_.CreateMacro("m");
    ASSERT_TRUE(db_.ReplaceMacroEvents(id, Events(id, 4)));
    RawDb raw(File());
    // The rollback strikes when the step with index 500 arrives and takes back the removal of the
    // old steps along with the new ones inserted so far.
    ASSERT_TRUE(
        raw.Exec("CREATE TRIGGER cut BEFORE INSERT ON t_macrorecord WHEN "
                 "NEW.record_index = 500 BEGIN SELECT RAISE(ROLLBACK, 'cut'); END"));
    EXPECT_FALSE(db_.ReplaceMacroEvents(id, Events(id, 1000)));
    std::vector<MacroEvent> loaded;
    EXPECT_EQ(db_.LoadMacroEvents(id, loaded), 4);
    // Counts the whole table, so steps left behind under another macro would show up too.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_macrorecord"), 4);
}

TEST_F(Macros, OneRefusedEventIsSkippedAndTheRestStored) {
    const int id = db_.CreateMacro("m");
    RawDb raw(File());
    // ABORT undoes just the failing insert and leaves the transaction open, so the other four
    // steps can still be stored and counted.
    ASSERT_TRUE(
        raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN "
                 "NEW.record_index = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_EQ(db_.SaveMacroEvents(Events(id, 5)), 4);
    std::vector<MacroEvent> loaded;
    ASSERT_EQ(db_.LoadMacroEvents(id, loaded), 4);
    // The stored indexes are 0, 1, 3 and 4: the gap stays and later steps are not renumbered.
    EXPECT_EQ(loaded[2].record_index, 3);
}

TEST_F(Macros, AllEventsAtOnceMatchEachMacrosOwnRead) {
    const int sizes[] = {0, 1, 7, 250, 0, 3};
    std::vector<int> ids;
    for (int size : sizes) {
        const int id = db_.CreateMacro("m" + std::to_string(size));
        ids.push_back(id);
        auto events = Events(id, size);
        // With the highest index inserted first, the bulk read passes only if it sorts by index
        // itself.
        std::reverse(events.begin(), events.end());  // stored out of order
        ASSERT_EQ(db_.SaveMacroEvents(events), size);
    }
    const std::map<int, std::vector<MacroEvent>> all = db_.LoadAllMacroEvents();
    const std::map<int, int> counts = db_.CountMacroEvents();
    for (size_t i = 0; i < ids.size(); ++i) {
        std::vector<MacroEvent> own;
        db_.LoadMacroEvents(ids[i], own);
        const auto found = all.find(ids[i]);
        const auto counted = counts.find(ids[i]);
        if (sizes[i] == 0) {
            // A macro without steps has no entry in either map, rather than an empty list or a
            // zero. Callers have to look it up with find and treat a miss as no steps.
            EXPECT_EQ(found, all.end()) << i;
            EXPECT_EQ(counted, counts.end()) << i;
            continue;
        }
        ASSERT_NE(found, all.end()) << i;
        ASSERT_EQ(found->second.size(), own.size()) << i;
        for (size_t e = 0; e < own.size(); ++e) {
            EXPECT_EQ(found->second[e].record_id, own[e].record_id);
            EXPECT_EQ(found->second[e].record_index, static_cast<int>(e));
            EXPECT_EQ(found->second[e].desc, own[e].desc);
        }
        ASSERT_NE(counted, counts.end()) << i;
        EXPECT_EQ(counted->second, sizes[i]) << i;
    }
    // Two of the six macros have no steps, which leaves four entries.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(counts.size(), 4u);
}

TEST_F(Macros, DeletingAMacroLeavesTheButtonsOfEveryProfileThatNameIt) {
    const int keep = db_.CreateMacro("keep");
    const int gone = db_.CreateMacro("gone");
    ASSERT_EQ(db_.SaveMacroEvents(Events(keep, 3)), 3);
    ASSERT_EQ(db_.SaveMacroEvents(Events(gone, 7)), 7);
    for (int profile : {1, 2}) {
        ButtonAssignment a;
        a.profile = profile;
        a.key_code = 5;
        a.macro_type = 4;
        a.macro_value = gone;
        a.macro_desc = "gone";
        ASSERT_GT(db_.SaveButtonAssignment(a), 0);
    }
    EXPECT_TRUE(db_.DeleteMacro(gone));

    Macro m;
    EXPECT_FALSE(db_.GetMacro(gone, m));
    std::vector<MacroEvent> events;
    EXPECT_EQ(db_.LoadMacroEvents(gone, events), 0);
    EXPECT_EQ(db_.LoadMacroEvents(keep, events), 3);
    for (int profile : {1, 2}) {
        ButtonAssignment a;
        ASSERT_TRUE(db_.GetButtonAssignment(profile, 5, a)) << profile;
        EXPECT_EQ(a.macro_type, 4);
        // The button still holds the identifier of a macro that no longer exists, so code that
        // follows macro_value must expect GetMacro to fail.
        EXPECT_EQ(a.macro_value, gone);
        EXPECT_EQ(a.macro_desc, "gone");
    }
    // A new macro never takes the deleted one's identifier.
    EXPECT_GT(db_.CreateMacro("new"), gone);
}

TEST_F(Macros, DeleteThatCannotRemoveTheEventsKeepsTheMacro) {
    const int id = db_.CreateMacro("m");
    ASSERT_EQ(db_.SaveMacroEvents(Events(id, 3)), 3);
    RawDb raw(File());
    ASSERT_TRUE(
        raw.Exec("CREATE TRIGGER refuse BEFORE DELETE ON t_macrorecord BEGIN "
                 "SELECT RAISE(ABORT, 'refused'); END"));
    // Had the macro row been removed although its steps could not be, the steps would be left
    // without an owner.
    EXPECT_FALSE(db_.DeleteMacro(id));
    Macro m;
    EXPECT_TRUE(db_.GetMacro(id, m));
    std::vector<MacroEvent> events;
    EXPECT_EQ(db_.LoadMacroEvents(id, events), 3);
}

TEST_F(Macros, GroupOfOperationsCommitsOrUndoesTogether) {
    // The callback's result decides: false undoes the group and is passed on to the caller. The
    // save inside still reports 10 steps, because the rows exist until the group is undone.
    EXPECT_FALSE(db_.RunInTransaction([&] {
        const int id = db_.CreateMacro("undone");
        EXPECT_EQ(db_.SaveMacroEvents(Events(id, 10)), 10);
        return false;
    }));
    std::vector<Macro> all;
    EXPECT_EQ(db_.LoadMacros(all), 0);
    RawDb raw(File());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_macrorecord"), 0);

    EXPECT_TRUE(db_.RunInTransaction([&] {
        const int id = db_.CreateMacro("kept");
        // An inner group that gives up undoes only its own part.
        EXPECT_FALSE(db_.RunInTransaction([&] {
            EXPECT_GT(db_.CreateMacro("inner, undone"), 0);
            return false;
        }));
        return db_.SaveMacroEvents(Events(id, 10)) == 10;
    }));
    ASSERT_EQ(db_.LoadMacros(all), 1);
    EXPECT_EQ(all[0].name, "kept");
    // Ten steps from the second group only; the ten from the first were undone with their macro.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM t_macrorecord"), 10);
}

}  // namespace
}  // namespace pointrix::test
