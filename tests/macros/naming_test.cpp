/*
 * Checks how macros are named and renamed, first on plain strings and then against a real store.
 * The string tests pin the numbering of new macros and the swap of built-in words for the current
 * language's words. The store tests create, delete, bind and rename macros, then read the rows
 * back, so they cover what was written as well as what the calls returned. An untouched store is
 * proved by comparing snapshots.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro_store_fixture.h"
#include "macros/macro_library.h"
#include "macros/macro_naming.h"

namespace pointrix::test {
namespace {

using macros::DefaultMacroName;
using macros::ShownMacroName;

TEST(MacroNames, DefaultNameIsTheWordAndTheListSizePlusOne) {
    EXPECT_EQ(DefaultMacroName("Macro", 0), "Macro 1");
    EXPECT_EQ(DefaultMacroName("Macro", 9), "Macro 10");
    EXPECT_EQ(DefaultMacroName("自定义", 2), "自定义 3");
    // An empty word still gets the separating blank, so the result starts with a space.
    EXPECT_EQ(DefaultMacroName("", 0), " 1");
}

// One stored name and the text expected on screen for it.
struct ShownCase {
    const char* stored;
    const char* shown;
};

// A built-in word at the start is swapped for "Mine". A copy word at the very end is cut off and "
// Dup" added: "Custom 3 Copy" loses "Copy", leaving "Custom 3 ", and becomes "Mine 3  Dup" with
// two blanks. "Copy me" stays because its copy word is not at the end.
TEST(MacroNames, ShownNameRule) {
    // Text 351 "Mine", text 31 "Dup".
    const ShownCase cases[] = {
        {"Custom 3", "Mine 3"},
        {"Custom", "Mine"},
        {"自定义2", "Mine2"},
        {"custom 3", "custom 3"},  // case counts
        {"My Custom 3", "My Custom 3"},
        {"Custom 3 Copy", "Mine 3  Dup"},  // the blank before the old word stays
        {"Custom  4Copy", "Mine  4 Dup"},
        {"Copy of A Copy", " Dup"},  // cut at the first occurrence
        {"宏 复制", "宏  Dup"},
        {"Copy me", "Copy me"},
        {"Ünïcødé 😀", "Ünïcødé 😀"},
        {"", ""},
    };
    for (const ShownCase& c : cases) {
        // The stored text is printed on failure, since the loop gives no other hint of which row
        // failed.
        EXPECT_EQ(ShownMacroName(c.stored, "Mine", "Dup"), c.shown) << c.stored;
    }
}

using MacroLibrary = MacroStoreTest;

// The number comes from the list size the caller passes in, not from the names in use, so two
// macros can end up with the same name.
TEST_F(MacroLibrary, NewMacrosNumberByListSizeAndMayRepeatNames) {
    std::string name;
    const int first = macros::NewMacro(db_, "Macro", 0, &name);
    ASSERT_GT(first, 0);
    EXPECT_EQ(name, "Macro 1");
    const int second = macros::NewMacro(db_, "Macro", 1, &name);
    EXPECT_EQ(name, "Macro 2");
    ASSERT_TRUE(db_.DeleteMacro(first));
    // One macro left: the next one is numbered 2 again.
    const int third = macros::NewMacro(db_, "Macro", 1, &name);
    ASSERT_GT(third, 0);
    EXPECT_EQ(name, "Macro 2");
    std::vector<store::Macro> all;
    ASSERT_EQ(db_.LoadMacros(all), 2);
    // The first macro is gone, so the rows are the second and the third, and both are called
    // "Macro 2".
    EXPECT_EQ(all[0].macro_id, second);
    EXPECT_EQ(all[0].name, all[1].name);
    EXPECT_EQ(all[1].play_type, 0);
    EXPECT_EQ(all[1].play_times, 1);
    EXPECT_EQ(all[1].delay_type, 1);
    EXPECT_EQ(all[1].delay_time, 0);
}

// Five bindings share the old label; only those in profile 1 that have macro type 4 and this
// macro's id may change.
TEST_F(MacroLibrary, RenameRelabelsTheActiveProfilesButtonsOnly) {
    const int id = db_.CreateMacro("old");
    const int other = db_.CreateMacro("other");
    auto bind = [&](int profile, int key, int macroId, int type = 4) {
        store::ButtonAssignment a;
        a.profile = profile;
        a.key_code = key;
        a.macro_type = type;
        a.macro_value = macroId;
        a.macro_desc = "old";
        ASSERT_GT(db_.SaveButtonAssignment(a), 0);
    };
    bind(1, 2, id);
    bind(1, 3, id);
    bind(1, 4, other);
    bind(1, 5, id, 1);  // a mouse action whose value happens to equal the id
    bind(2, 2, id);

    // The quotes and dashes would upset an SQL statement built by pasting text together, so this
    // name also shows that it is stored as plain data.
    const macros::RenameOutcome outcome = macros::RenameMacro(db_, 1, id, "新的 'name'; --");
    EXPECT_TRUE(outcome.stored);
    EXPECT_EQ(outcome.text, "新的 'name'; --");
    // Keys 2 and 3 qualify. Key 4 plays another macro, key 5 has type 1, and the last binding
    // belongs to profile 2.
    EXPECT_EQ(outcome.relabelledButtons, (std::vector<int>{2, 3}));
    store::Macro m;
    ASSERT_TRUE(db_.GetMacro(id, m));
    EXPECT_EQ(m.name, "新的 'name'; --");
    store::ButtonAssignment a;
    for (const auto& [profile, key, desc] :
         std::vector<std::tuple<int, int, std::string>>{{1, 2, "新的 'name'; --"},
                                                        {1, 3, "新的 'name'; --"},
                                                        {1, 4, "old"},
                                                        {1, 5, "old"},
                                                        {2, 2, "old"}}) {
        ASSERT_TRUE(db_.GetButtonAssignment(profile, key, a));
        EXPECT_EQ(a.macro_desc, desc) << profile << "/" << key;
    }
}

TEST_F(MacroLibrary, EmptyRenameRestoresTheStoredName) {
    const int id = db_.CreateMacro("kept");
    // Taken after the macro exists, so any write made by the refused rename would show as a
    // difference.
    const std::string before = Snapshot();
    const macros::RenameOutcome outcome = macros::RenameMacro(db_, 1, id, "");
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(outcome.text, "kept");
    EXPECT_EQ(Snapshot(), before);
    // An id with no macro behind it is reported as not stored, even with a usable name.
    EXPECT_FALSE(macros::RenameMacro(db_, 1, id + 100, "x").stored);
}

}  // namespace
}  // namespace pointrix::test
