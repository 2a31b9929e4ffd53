/*
 * Checks the edits a user can make to a list of recorded rows, and that the result survives a save
 * and a load. The tests build a RecordList, set its selection, call one editing function and
 * compare row texts, values and stamps. Selection decides where an insert lands and which row a
 * rewrite, move or delete acts on. Stamps decide which rows belong together, so a rewrite of one
 * half of a click or key press reaches the other half. The last tests go through the store and
 * also cover the settings form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro_store_fixture.h"
#include "macros/event_editing.h"
#include "macros/event_text.h"
#include "macros/macro_library.h"

namespace pointrix::test {
namespace {

using macros::RecordList;
using macros::RecordRow;

// Row texts and stamps of a list, in order, for compact comparisons.
std::vector<std::string> Texts(const RecordList& list) {
    std::vector<std::string> texts;
    for (const RecordRow& row : list.rows()) {
        texts.push_back(row.desc);
    }
    return texts;
}

// Rows carry their own number as text and value and stamps from 1000 up, so after an edit the
// original rows can be told from inserted ones, whose stamps come from the small numbers the tests
// pass in.
RecordList Numbered(int rows) {
    RecordList list;
    for (int i = 0; i < rows; ++i) {
        list.Append(RecordRow{std::to_string(i), macros::kDelay, i, 1000 + i});
    }
    return list;
}

// Expected texts are built as this prefix, a mark and two spaces, followed by the key or button
// name; kUp does the same for release rows.
const std::string kDown = "\xE2\x86\x93  ";
const std::string kUp = "\xE2\x86\x91  ";

TEST(EventInsert, ClickGoesAfterTheSelectedRowWithSharedStamps) {
    RecordList list = Numbered(2);
    list.Select(0);
    // One click becomes four rows. With n as the low 32 bits of the given time, the stamps are n,
    // n+1, n, n+2: down and up share n, which pairs them, and the two pauses get their own. Here
    // 0x1'0000'0005 gives n = 5, hence 5, 6, 5, 7.
    ASSERT_EQ(macros::InsertFromMenu(list, macros::kInsertRightClick, 0x1'0000'0005ULL),
              macros::InsertOutcome::kInserted);
    EXPECT_EQ(Texts(list),
              (std::vector<std::string>{"0", kDown + "RB", "10 ms", kUp + "RB", "10 ms", "1"}));
    const auto& r = list.rows();
    EXPECT_EQ(r[1], (RecordRow{kDown + "RB", macros::kButtonDown, 2, 5}));  // low 32 bits
    EXPECT_EQ(r[2], (RecordRow{"10 ms", macros::kDelay, 10, 6}));
    EXPECT_EQ(r[3], (RecordRow{kUp + "RB", macros::kButtonUp, 2, 5}));
    EXPECT_EQ(r[4], (RecordRow{"10 ms", macros::kDelay, 10, 7}));
    EXPECT_EQ(list.selected(), 0);
}

TEST(EventInsert, PositionsWithAndWithoutSelection) {
    struct Case {
        int item;
        int selected;
        std::vector<std::string> texts;
    };
    // Without a selection (-1) everything is appended. With one, a click goes after the selected
    // row but a pause goes before it, so a pause at row 1 lands between "0" and "1" while a click
    // at row 1 lands at the end.
    const std::vector<Case> cases = {
        {macros::kInsertPause, -1, {"0", "1", "10 ms"}},
        {macros::kInsertPause, 1, {"0", "10 ms", "1"}},  // ahead of the selected row
        {macros::kInsertPause, 0, {"10 ms", "0", "1"}},
        {macros::kInsertLeftClick, -1, {"0", "1", kDown + "LB", "10 ms", kUp + "LB", "10 ms"}},
        {macros::kInsertMiddleClick, 1, {"0", "1", kDown + "MB", "10 ms", kUp + "MB", "10 ms"}},
    };
    for (const Case& c : cases) {
        RecordList list = Numbered(2);
        list.Select(c.selected);
        EXPECT_EQ(macros::InsertFromMenu(list, c.item, 77), macros::InsertOutcome::kInserted);
        EXPECT_EQ(Texts(list), c.texts) << c.item << " at " << c.selected;
    }
}

TEST(EventInsert, KeyNeedsACapturedKey) {
    RecordList list;
    // Key code 0 with an empty name stands for no captured key; it must leave the list empty, as
    // must an item number that names no insert, such as 104 below.
    EXPECT_EQ(macros::InsertFromMenu(list, macros::kInsertKey, 9, 0, ""),
              macros::InsertOutcome::kNothing);
    EXPECT_EQ(macros::InsertFromMenu(list, 104, 9), macros::InsertOutcome::kNothing);
    EXPECT_EQ(list.ItemCount(), 0);
    ASSERT_EQ(macros::InsertFromMenu(list, macros::kInsertKey, 9, 0x41, "A"),
              macros::InsertOutcome::kInserted);
    EXPECT_EQ(list.rows()[0], (RecordRow{kDown + "A", macros::kKeyDown, 0x41, 9}));
    EXPECT_EQ(list.rows()[2], (RecordRow{kUp + "A", macros::kKeyUp, 0x41, 9}));
}

TEST(EventInsert, RefusedOnceTheListHasMoreThan199Rows) {
    // The limit is tested before the insert, not after it: 199 rows still accept a click of four
    // rows and end at 203, and from then on even a single pause is refused.
    RecordList list = Numbered(199);
    EXPECT_EQ(macros::InsertFromMenu(list, macros::kInsertLeftClick, 1),
              macros::InsertOutcome::kInserted);
    EXPECT_EQ(list.ItemCount(), 203);  // started from 199 rows
    EXPECT_EQ(macros::InsertFromMenu(list, macros::kInsertPause, 2),
              macros::InsertOutcome::kListFull);
    RecordList full = Numbered(200);
    EXPECT_EQ(macros::InsertFromMenu(full, macros::kInsertPause, 2),
              macros::InsertOutcome::kListFull);
    EXPECT_EQ(full.ItemCount(), 200);
}

TEST(EventLimits, TheMouseHoldsKeyAndButtonEntriesOnly) {
    RecordList list;
    // Each key insert adds four rows, two of them key rows and two pauses. 25 inserts give 100
    // rows and 50 entries, and the click after the loop adds 4 rows and 2 entries.
    for (int i = 0; i < 25; ++i) {
        macros::InsertFromMenu(list, macros::kInsertKey, i, 0x41, "A");
    }
    macros::InsertFromMenu(list, macros::kInsertLeftClick, 99);  // 104 rows, 52 entries
    EXPECT_EQ(macros::DeviceEntryCount(list.rows()), 52);
    EXPECT_TRUE(macros::FitsTheMouse(list.rows()));
    // Imported macros are not limited: 102 key rows are more than the mouse takes.
    std::vector<store::MacroEvent> imported(102);
    for (store::MacroEvent& e : imported) {
        e.type = macros::kKeyDown;
    }
    // The pause makes 103 events, yet the count stays 102, since pauses are not counted against
    // the limit.
    imported.push_back(store::MacroEvent{0, 0, macros::kDelay, 0, 10, 0, "10 ms"});
    EXPECT_EQ(macros::DeviceEntryCount(imported), 102);
    EXPECT_FALSE(macros::FitsTheMouse(imported));
}

TEST(EventEdit, KeyRewriteChangesTheDownAndUpRowsOfTheStamp) {
    RecordList list;
    macros::InsertFromMenu(list, macros::kInsertKey, 50, 0x41, "A");
    macros::InsertFromMenu(list, macros::kInsertKey, 60, 0x42, "B");
    list.Select(2);  // the up row of A
    // The selected up row has stamp 50, so rows 0 and 2 both change. The pauses at 51 and 52 and
    // the B rows at 60 do not match and stay. The stamp itself is kept, so the pair can be
    // rewritten again later.
    ASSERT_TRUE(macros::RewriteSelectedKey(list, 0x5A, "Z"));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{kDown + "Z", "10 ms", kUp + "Z", "10 ms",
                                                     kDown + "B", "10 ms", kUp + "B", "10 ms"}));
    EXPECT_EQ(list.rows()[0].value, 0x5A);
    EXPECT_EQ(list.rows()[2].value, 0x5A);
    EXPECT_EQ(list.rows()[4].value, 0x42);
    EXPECT_EQ(list.rows()[0].timestamp, 50);
    // No key captured, or no selection: nothing changes.
    EXPECT_FALSE(macros::RewriteSelectedKey(list, 0x43, ""));
    list.Select(-1);
    EXPECT_FALSE(macros::RewriteSelectedKey(list, 0x43, "C"));
}

TEST(EventEdit, ButtonRewriteAndPauseRewrite) {
    RecordList list;
    macros::InsertFromMenu(list, macros::kInsertLeftClick, 50);
    list.Select(0);
    // The argument is a chooser item, not a button value: item 6 is stored as value 8 with the
    // name Backward, in the down row and the up row alike.
    ASSERT_TRUE(macros::RewriteSelectedButton(list, 6));
    EXPECT_EQ(list.rows()[0], (RecordRow{kDown + "Backward", macros::kButtonDown, 8, 50}));
    EXPECT_EQ(list.rows()[2], (RecordRow{kUp + "Backward", macros::kButtonUp, 8, 50}));
    EXPECT_FALSE(macros::RewriteSelectedButton(list, 4));  // no such chooser item
    list.Select(1);
    // A pause has a stamp of its own, so this touches row 1 alone: the second pause of the click,
    // row 3, keeps its 10 ms.
    ASSERT_TRUE(macros::RewriteSelectedPause(list, 250));
    EXPECT_EQ(list.rows()[1], (RecordRow{"250 ms", macros::kDelay, 250, 51}));
    EXPECT_EQ(list.rows()[3].value, 10);
}

TEST(EventEdit, RecordedRowsWithTheirOwnStampsRewriteAlone) {
    RecordList list;
    list.Append(RecordRow{kDown + "A", macros::kKeyDown, 0x41, 101});
    list.Append(RecordRow{kUp + "A", macros::kKeyUp, 0x41, 102});
    list.Select(0);
    // Stamps 101 and 102 differ, so the up row is not seen as the partner of the down row and
    // still reads A afterwards.
    ASSERT_TRUE(macros::RewriteSelectedKey(list, 0x42, "B"));
    EXPECT_EQ(list.rows()[0].desc, kDown + "B");
    EXPECT_EQ(list.rows()[1].desc, kUp + "A");
}

TEST(EventMoves, EveryMoveAndTheEnds) {
    struct Case {
        int item;
        int selected;
        bool moved;
        std::vector<std::string> texts;
        int selectedAfter;
    };
    // Up, down and to-top report false and change nothing when the row is already at that end.
    // To-bottom reports true even for the last row, with the order unchanged. After a real move
    // the selection follows the row: row 2 moved to the top leaves selection 0.
    const std::vector<Case> cases = {
        {macros::kMoveUp, 0, false, {"0", "1", "2"}, 0},
        {macros::kMoveDown, 2, false, {"0", "1", "2"}, 2},
        {macros::kMoveToTop, 0, false, {"0", "1", "2"}, 0},
        {macros::kMoveUp, 2, true, {"0", "2", "1"}, 1},
        {macros::kMoveDown, 0, true, {"1", "0", "2"}, 1},
        {macros::kMoveToTop, 2, true, {"2", "0", "1"}, 0},
        {macros::kMoveToBottom, 0, true, {"1", "2", "0"}, 2},
        {macros::kMoveToBottom, 2, true, {"0", "1", "2"}, 2},
        {macros::kMoveUp, -1, false, {"0", "1", "2"}, -1},
    };
    for (const Case& c : cases) {
        RecordList list = Numbered(3);
        list.Select(c.selected);
        EXPECT_EQ(macros::MoveSelected(list, c.item), c.moved) << c.item << " at " << c.selected;
        EXPECT_EQ(Texts(list), c.texts) << c.item << " at " << c.selected;
        EXPECT_EQ(list.selected(), c.selectedAfter) << c.item << " at " << c.selected;
    }
}

TEST(EventMoves, DeleteNeedsASelection) {
    RecordList list = Numbered(3);
    EXPECT_FALSE(macros::DeleteSelected(list));
    list.Select(1);
    // The selection is cleared rather than passed to the neighbour, so a second delete needs a new
    // selection.
    EXPECT_TRUE(macros::DeleteSelected(list));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(list.selected(), -1);
}

TEST(FieldLimits, PauseAndRepeatNumbers) {
    struct Case {
        const char* text;
        int pause;
        int times;
        int timesSmall;
        bool changed;
    };
    // Text is read up to the first non-digit ("12ab" gives 12), and what yields no number or less
    // than 1 becomes 1. Pauses stop at 10000. Repeats stop at 999 when the second argument is 200
    // but at 255 when it is 201, so "300" gives 300 and then 255.
    const Case cases[] = {
        {"10", 10, 10, 10, false},
        {"0", 1, 1, 1, true},
        {"-5", 1, 1, 1, true},
        {"abc", 1, 1, 1, true},
        {"", 1, 1, 1, true},
        {"300", 300, 300, 255, false},
        {"99999", 10000, 999, 255, true},
        {"12ab", 12, 12, 12, false},
    };
    for (const Case& c : cases) {
        // Passed to LimitPause alone, so it tells whether the pause was altered: "300" leaves it
        // false although the repeats are cut to 255.
        bool changed = false;
        EXPECT_EQ(macros::LimitPause(c.text, &changed), c.pause) << c.text;
        EXPECT_EQ(macros::LimitPlayTimes(c.text, 200, nullptr), c.times) << c.text;
        EXPECT_EQ(macros::LimitPlayTimes(c.text, 201, nullptr), c.timesSmall) << c.text;
        EXPECT_EQ(changed, c.changed) << c.text;
    }
}

using EventStore = MacroStoreTest;

TEST_F(EventStore, SavedEventsComeBackAsTheSameRows) {
    const int id = db_.CreateMacro("m");
    RecordList list;
    macros::InsertFromMenu(list, macros::kInsertKey, 0xFFFF'FFF0ULL, 0xA1, "RShift");
    macros::InsertFromMenu(list, macros::kInsertPause, 7);
    // The click goes between the key's down row and its pause, so list order no longer follows the
    // stamps. The comparison after loading therefore shows that rows come back by position and not
    // sorted by stamp.
    list.Select(0);
    macros::InsertFromMenu(list, macros::kInsertMiddleClick, 8);
    ASSERT_TRUE(macros::SaveEvents(db_, id, list));
    RecordList loaded;
    ASSERT_TRUE(macros::LoadEvents(db_, id, loaded));
    EXPECT_EQ(loaded.rows(), list.rows());
    EXPECT_EQ(loaded.rows()[0].timestamp, -16);  // the low 32 bits, as a signed stamp

    list.Clear();
    // Saving an empty list has to remove the events stored before; otherwise the load below would
    // bring back the old rows.
    ASSERT_TRUE(macros::SaveEvents(db_, id, list));
    ASSERT_TRUE(macros::LoadEvents(db_, id, loaded));
    EXPECT_EQ(loaded.ItemCount(), 0);
}

TEST_F(EventStore, SettingsFormKeepsOnlyWhatItsRadiosUse) {
    const int id = db_.CreateMacro("m");
    macros::MacroSettingsForm form;
    form.delayType = macros::kFixedDelay;
    form.pauseField = "";
    form.playType = macros::kLoopModeA;
    form.timesField = "40";
    // The empty pause field falls back to 10, which is written into the form as well as the store.
    // The repeat text "40" is not used in a loop mode, so play_times is stored as 1.
    ASSERT_TRUE(macros::SaveSettings(db_, id, form, 100));
    EXPECT_EQ(form.pauseField, "10");
    store::Macro m;
    ASSERT_TRUE(db_.GetMacro(id, m));
    EXPECT_EQ(m.name, "m");
    EXPECT_EQ(m.delay_type, 2);
    EXPECT_EQ(m.delay_time, 10);
    EXPECT_EQ(m.play_type, 1);
    EXPECT_EQ(m.play_times, 1);

    // A macro without pauses keeps delay type 0 when only its repeats change.
    m.delay_type = 0;
    ASSERT_TRUE(db_.UpdateMacro(m));
    form = macros::FormOfMacro(m);
    form.playType = macros::kRepeatCount;
    form.timesField = "600";
    // With 201 as the last argument, 600 repeats are cut to 255, while the delay type 0 that
    // FormOfMacro took over passes through unchanged.
    ASSERT_TRUE(macros::SaveSettings(db_, id, form, 201));
    ASSERT_TRUE(db_.GetMacro(id, m));
    EXPECT_EQ(m.delay_type, 0);
    EXPECT_EQ(m.delay_time, 0);
    EXPECT_EQ(m.play_type, 0);
    EXPECT_EQ(m.play_times, 255);
    // No macro has this id, so the save must fail instead of creating one.
    EXPECT_FALSE(macros::SaveSettings(db_, id + 1, form, 0));
}

}  // namespace
}  // namespace pointrix::test
