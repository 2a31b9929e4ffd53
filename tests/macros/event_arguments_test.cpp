/*
 * Checks that text arguments such as down:A or delay:5 become record rows, one per word and in the
 * order given. Each test hands RowsFromArguments a word list and a first stamp, then reads the
 * rows and the error text it fills. Stamps matter most here, because a shared stamp is what ties
 * an up row to its down row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/event_arguments.h"

namespace pointrix::test {
namespace {

using macros::RecordRow;

TEST(EventArguments, UpRowsShareTheStampOfTheirDownRow) {
    std::vector<RecordRow> rows;
    std::string error;
    // Row i would get stamp 100 + i, but an up row takes the stamp of the latest unpaired down of
    // its key: the first up:A gets 102, the second goes back to 100. Case is ignored, so up:B
    // finds down:b at 101.
    ASSERT_TRUE(macros::RowsFromArguments(
        {"down:A", "down:b", "down:A", "up:A", "delay:5", "up:A", "up:B", "bdown:mb", "up:C"}, 100,
        rows, error))
        << error;
    ASSERT_EQ(rows.size(), 9u);
    std::vector<int> stamps;
    for (const RecordRow& row : rows) {
        stamps.push_back(row.timestamp);
    }
    // The later A down pairs with the first A up; an up without a down keeps its own.
    EXPECT_EQ(stamps, (std::vector<int>{100, 101, 102, 102, 104, 100, 101, 107, 108}));
    EXPECT_EQ(rows[1], (RecordRow{"\xE2\x86\x93  B", macros::kKeyDown, 0x42, 101}));
    EXPECT_EQ(rows[4], (RecordRow{"5 ms", macros::kDelay, 5, 104}));
    EXPECT_EQ(rows[7], (RecordRow{"\xE2\x86\x93  MB", macros::kButtonDown, 4, 107}));
}

TEST(EventArguments, KeysGoByTheirTableNamesAndAliases) {
    std::vector<RecordRow> rows;
    std::string error;
    ASSERT_TRUE(macros::RowsFromArguments(
        {"down:escape", "up:ESC", "down:pgup", "down:rshift", "down:num enter"}, 0, rows, error))
        << error;
    const std::string down = "\xE2\x86\x93  ";
    EXPECT_EQ(rows[0], (RecordRow{down + "Esc", macros::kKeyDown, 0x1B, 0}));
    EXPECT_EQ(rows[1].timestamp, 0);
    EXPECT_EQ(rows[2], (RecordRow{down + "Page Up", macros::kKeyDown, 0x21, 2}));
    EXPECT_EQ(rows[3].value, 0xA1);
    EXPECT_EQ(rows[4].value, 0x6C);
}

TEST(EventArguments, TheFirstBadArgumentIsNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"down:", "unknown key"},
        {"down:Hyper", "unknown key"},
        {"delay:0", "bad pause"},
        {"delay:10001", "bad pause"},
        {"delay:1e3", "bad pause"},
        {"delay:", "bad pause"},
        {"bup:Thumb", "unknown button"},
        {"press:A", "bad event"},
        {"A", "bad event"},
        {"", "bad event"},
    };
    for (const auto& [word, message] : cases) {
        // The list starts with a row and the first word is valid, so an empty list afterwards
        // shows that old rows and rows already parsed are both dropped on failure.
        std::vector<RecordRow> rows = {RecordRow{}};
        std::string error;
        EXPECT_FALSE(macros::RowsFromArguments({"down:A", word}, 0, rows, error)) << word;
        EXPECT_NE(error.find(message), std::string::npos) << word << ": " << error;
        EXPECT_TRUE(rows.empty()) << word;
    }
}

}  // namespace
}  // namespace pointrix::test
