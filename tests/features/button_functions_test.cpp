/*
 * Follows a button function from its command-line text to the stored row, the description shown to
 * the user and the three bytes sent to the mouse. ParseButtonFunctionText yields a function,
 * AssignButtonFunction checks and stores it and names the write task, and the row is then read
 * back for display and encoding. Macro bindings also fill a hand-over that TakePendingMacro
 * empties once. Further tests cover refused input, resets, the default button block, number entry
 * and macro names in several languages. The database and test profile come from the shared
 * fixture.
 */
#include <gtest/gtest.h>

#include "device/protocol/button_codes.h"
#include "features/button_functions.h"
#include "features/device_values.h"
#include "features_fixture.h"

namespace pointrix::features {
namespace {

using test::FeaturesTest;

class ButtonFunctions : public FeaturesTest {
  protected:
    // A missing row fails the test but still returns an empty assignment, so the caller's
    // comparisons run as well.
    store::ButtonAssignment Row(int code) {
        store::ButtonAssignment row;
        EXPECT_TRUE(db_.GetButtonAssignment(kProfile, code, row));
        return row;
    }
    // Loads the rows the same way a device write does and encodes the one asked for. "none" means
    // the button has a row that encodes to no bytes; "no row" means it was not listed at all.
    std::string WireBytes(int code) {
        for (const device::ButtonRow& r : device::LoadButtonRows(db_, kProfile)) {
            if (r.buttonCode == code) {
                const auto bytes = device::EncodeButtonFunction(r);
                if (!bytes) {
                    return "none";
                }
                char text[16];
                std::snprintf(text, sizeof text, "%02X %02X %02X", (*bytes)[0], (*bytes)[1],
                              (*bytes)[2]);
                return text;
            }
        }
        return "no row";
    }
};

// Function text → stored row → description in both languages → bytes.
TEST_F(ButtonFunctions, EveryFunctionFromTextToRowDescriptionAndWire) {
    // The macro has a Chinese name so that the table's last case can show it translated for
    // English and unchanged for Chinese.
    const int macroId = db_.CreateMacro("自定义3复制");
    ASSERT_GT(macroId, 0);
    struct Case {
        std::string text;
        int type, value, value2;
        std::string storedDesc, english, chinese, wire;
    };
    // The wire column can be worked out from the values. F5 with Ctrl and Shift is 70, then the
    // modifiers 01 + 02 = 03, then the key usage 3E. Rapid fire 20,3 is 30 14 03, as 20 is hex 14;
    // without a second number the count is 1. Media keys carry a 16-bit usage with the low byte
    // first, so 0183 is sent as 83 01. Wheel down is FF, which is -1 as a signed byte. The macro's
    // 23 is hex 20 plus button 3.
    const Case cases[] = {
        {"mouse:left", 1, 1, 0, "Left Click", "Left Click", "左键单击", "10 01 00"},
        {"mouse:right", 1, 3, 0, "Right Click", "Right Click", "右键单击", "10 02 00"},
        {"mouse:middle", 1, 2, 0, "Middle Click", "Middle Click", "中键单击", "10 04 00"},
        {"mouse:forward", 1, 5, 0, "Forward", "Forward", "前进", "10 10 00"},
        {"mouse:back", 1, 6, 0, "Back", "Back", "后退", "10 08 00"},
        // Caption 180 is stored, the display text is 111.
        {"mouse:triple-click", 1, 4, 0, "Triple Click", "Triple click", "三连击", "30 32 03"},
        {"mouse:wheel-up", 1, 7, 0, "Scroll Up", "Scroll Up", "向上滚动", "20 01 00"},
        {"mouse:wheel-down", 1, 8, 0, "Scroll Down", "Scroll Down", "向下滚动", "20 FF 00"},
        {"media:volume-up", 3, 6, 0, "Volume Up", "Volume Up", "音量加", "80 E9 00"},
        {"media:mute", 3, 8, 0, "Mute", "Mute", "静音", "80 E2 00"},
        {"media:player", 3, 1, 0, "Media Player", "Media Player", "媒体播放器", "80 83 01"},
        {"system:calculator", 8, 3, 0, "Calculator", "Calculator", "计算器", "80 92 01"},
        {"system:desktop", 8, 7, 0, "Show Desktop", "Show Desktop", "显示桌面", "70 08 07"},
        {"system:copy", 8, 9, 0, "Copy", "Copy", "复制", "70 01 06"},
        // DPI functions show what was stored when they were chosen.
        {"dpi:cycle", 5, 3, 0, "DPI Cycle", "DPI Cycle", "DPI Cycle", "40 01 00"},
        {"dpi:up", 5, 1, 0, "DPI +", "DPI +", "DPI +", "40 02 00"},
        {"dpi:down", 5, 2, 0, "DPI -", "DPI -", "DPI -", "40 03 00"},
        {"device:profile-cycle", 6, 1, 0, "Profile Cycle", "Profile Cycle", "配置循环", "60 04 00"},
        {"device:sniper", 6, 2, 0, "Sniper Mode", "Sniper Mode", "Sniper Mode", "60 01 00"},
        {"key:ctrl+shift+F5", 2, 0x3E, 0x03, "Shift+ Ctrl + F5", "Shift+ Ctrl + F5",
         "Shift+ Ctrl + F5", "70 03 3E"},
        {"key:ctrl", 2, 0, 0x01, "Ctrl", "Ctrl", "Ctrl", "70 01 00"},
        {"numeric:20,3", 7, 20, 3, "Rapid Fire", "Rapid fire", "连发", "30 14 03"},
        {"numeric:5", 7, 5, 1, "Rapid Fire", "Rapid fire", "连发", "30 05 01"},
        {"disable", 9, 1, 0, "Disable", "Disable", "禁用", "60 00 00"},
        {"macro:" + std::to_string(macroId), 4, macroId, 0, "自定义3复制", "Custom3 Copy",
         "自定义3复制", "90 23 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // English must be current before the function is assigned, because the description is
        // stored in the language of that moment. The switch to 2052 further down then shows which
        // descriptions are translated at display time and which repeat the stored text.
        SetCurrentLanguage(1033);
        std::string error;
        const auto parsed = ParseButtonFunctionText(c.text, &error);
        ASSERT_TRUE(parsed) << error;
        ASSERT_FALSE(parsed->restoreDefault);
        // Each case assigns the same button, so it also proves that a new function fully replaces
        // the row of the one before.
        const FeatureChange change = AssignButtonFunction(db_, kProfile, 3, parsed->function);
        ASSERT_EQ(change.status, ChangeStatus::kStored) << change.error;
        EXPECT_EQ(change.task, Task::kWriteButtons);
        const store::ButtonAssignment row = Row(3);
        EXPECT_EQ(row.macro_type, c.type);
        EXPECT_EQ(row.macro_value, c.value);
        EXPECT_EQ(row.macro_value2, c.value2);
        EXPECT_EQ(row.fn_layer, 0);
        EXPECT_EQ(row.macro_desc, c.storedDesc);
        EXPECT_EQ(DescribeAssignment(row), c.english);
        SetCurrentLanguage(2052);
        EXPECT_EQ(DescribeAssignment(row), c.chinese);
        EXPECT_EQ(WireBytes(3), c.wire);
        // The command-line text of the row reads back to the same function.
        const auto again = ParseButtonFunctionText(ButtonFunctionText(row), &error);
        ASSERT_TRUE(again) << ButtonFunctionText(row);
        EXPECT_EQ(again->function.type, c.type);
        EXPECT_EQ(again->function.value, c.value);
        EXPECT_EQ(again->function.value2, c.value2);
    }
}

TEST_F(ButtonFunctions, DisplayOnlyValuesAndUnknownTypesShowTheStoredText) {
    store::ButtonAssignment row;
    row.macro_desc = "as stored";
    // The first element names the tuple type and the braced ones after it follow it. Tilt left and
    // right have a display text here although "mouse:tilt-left" is refused as input; a value or
    // type without a text falls back to macro_desc.
    for (auto [type, value, expected] : {std::tuple{1, 9, "Tilt Left"},
                                         {1, 10, "Tilt Right"},
                                         {6, 3, "Lighting On/Off"},
                                         {1, 42, "as stored"},
                                         {12, 1, "as stored"}}) {
        row.macro_type = type;
        row.macro_value = value;
        EXPECT_EQ(DescribeAssignment(row), expected) << type << "/" << value;
    }
}

TEST_F(ButtonFunctions, ButtonCodeZeroIsNeverReassignedButCanBeReset) {
    // The row is written straight to the database because AssignButtonFunction refuses button 0.
    // It holds value 3, a right click, so the check after the refusal can see that nothing was
    // overwritten.
    ASSERT_GT(db_.SaveButtonAssignment({0, kProfile, 0, 0, 0, {}, 1, 3, 0, 0, "x"}), 0);
    const auto parsed = ParseButtonFunctionText("mouse:middle", nullptr);
    ASSERT_TRUE(parsed);
    MacroHandOver handOver;
    const FeatureChange refused =
        AssignButtonFunction(db_, kProfile, 0, parsed->function, &handOver);
    EXPECT_EQ(refused.status, ChangeStatus::kRefused);
    EXPECT_EQ(refused.task, Task::kNone);
    // The refusal carries text numbers for a title and a message instead of queuing a write.
    EXPECT_EQ(refused.titleText, 177);
    EXPECT_EQ(refused.messageText, 175);
    EXPECT_EQ(Row(0).macro_value, 3);

    // Reset is allowed for button 0, since it deletes the row and so brings back the default.
    const FeatureChange reset = ResetButton(db_, kProfile, 0);
    EXPECT_TRUE(reset.Accepted());
    EXPECT_EQ(reset.task, Task::kWriteButtons);
    store::ButtonAssignment gone;
    EXPECT_FALSE(db_.GetButtonAssignment(kProfile, 0, gone));
}

TEST_F(ButtonFunctions, InvalidFunctionsStoreNothing) {
    // Numbers are refused here, not clamped: 4 and 256 lie just outside 5 to 255, and the second
    // number may not be 300 either. An empty name after the colon, an unknown key, an unknown
    // group and a missing group fail too, each with an error text.
    const char* bad[] = {"mouse:tilt-left",
                         "mouse:nothing",
                         "media:",
                         "key:",
                         "key:ctrl+foo",
                         "numeric:4",
                         "numeric:256",
                         "numeric:20,300",
                         "macro:0",
                         "macro:x",
                         "dpi:5",
                         "colour:red",
                         "left"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ParseButtonFunctionText(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // A macro that does not exist and values the panel cannot produce.
    const ButtonFunction missingMacro{kMacroBinding, 77, 0, {}};
    // These functions are built directly and never pass the parser, so AssignButtonFunction has to
    // check ranges and the macro's existence itself.
    EXPECT_EQ(AssignButtonFunction(db_, kProfile, 2, missingMacro).status, ChangeStatus::kInvalid);
    const ButtonFunction badMedia{kMediaKey, 9, 0, {}};
    EXPECT_EQ(AssignButtonFunction(db_, kProfile, 2, badMedia).status, ChangeStatus::kInvalid);
    const ButtonFunction badNumeric{kNumericFunction, 4, 1, {}};
    EXPECT_EQ(AssignButtonFunction(db_, kProfile, 2, badNumeric).status, ChangeStatus::kInvalid);
    std::vector<store::ButtonAssignment> rows;
    // One count at the end shows that none of the refused calls left a row behind.
    EXPECT_EQ(db_.LoadButtonAssignments(kProfile, rows), 0);
}

TEST_F(ButtonFunctions, KeyWithoutUsageOrModifierStoresAndQueuesNothing) {
    // Neither a key nor a modifier is set. That has its own status, kNothingStored, separate from
    // kInvalid, and queues no write.
    const ButtonFunction none{kKeyCombination, 0, 0, {}};
    const FeatureChange change = AssignButtonFunction(db_, kProfile, 2, none);
    EXPECT_EQ(change.status, ChangeStatus::kNothingStored);
    EXPECT_EQ(change.task, Task::kNone);
    // A key the usage table does not know still stores its modifiers.
    const ButtonFunction modsOnly{kKeyCombination, 0, kModifierAlt, {0xAF, kModifierAlt}};
    ASSERT_TRUE(AssignButtonFunction(db_, kProfile, 2, modsOnly).Accepted());
    EXPECT_EQ(Row(2).macro_desc, "Alt + Volume Up");
}

TEST_F(ButtonFunctions, MacroBindingHandsTheMacroToTheNextButtonMap) {
    const int macroId = db_.CreateMacro("Burst");
    store::Macro macro;
    ASSERT_TRUE(db_.GetMacro(macroId, macro));
    // Play type and count are set before the binding so that they show in the bytes: with 3 plays
    // the last byte is 03, where the unchanged macro in the table above gave 01.
    macro.play_type = 4;
    macro.play_times = 3;
    ASSERT_TRUE(db_.UpdateMacro(macro));
    ASSERT_EQ(db_.SaveMacroEvents({{0, macroId, 2, 0, 0x41, 0, "A"},
                                   {0, macroId, 1, 1, 50, 0, "50"},
                                   {0, macroId, 3, 2, 0x41, 0, "A"}}),
              3);
    MacroHandOver handOver;
    ASSERT_TRUE(AssignButtonFunction(db_, kProfile, 4, {kMacroBinding, macroId, 0, {}}, &handOver)
                    .Accepted());
    EXPECT_TRUE(handOver.pending);
    EXPECT_EQ(handOver.buttonCode, 4);
    EXPECT_EQ(WireBytes(4), "90 24 03");  // repeat flag 0x20 with button 4, count 3

    // Taking the macro returns its steps in event order and clears the hand-over, with the button
    // code back at -1. The second call therefore finds nothing, which keeps a macro from being
    // sent again with each later button map.
    const auto pending = TakePendingMacro(db_, kProfile, handOver);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->buttonCode, 4);
    ASSERT_EQ(pending->steps.size(), 3U);
    EXPECT_EQ(pending->steps[1].type, 1);
    EXPECT_EQ(pending->steps[1].value, 50);
    EXPECT_FALSE(handOver.pending);
    EXPECT_EQ(handOver.buttonCode, -1);
    EXPECT_FALSE(TakePendingMacro(db_, kProfile, handOver));
    // The macro deleted: the button keeps its default bytes.
    ASSERT_TRUE(db_.DeleteMacro(macroId));
    // "none" rather than "no row": the button is still listed but has no bytes of its own.
    EXPECT_EQ(WireBytes(4), "none");
}

TEST_F(ButtonFunctions, ButtonListShowsDefaultsThenAssignments) {
    const DeviceDescription d = FixtureDescription();
    ASSERT_TRUE(d.buttons);
    // Button 5 is the third entry of the fixture's list, so the assignment has to be found by
    // button code and not by list position.
    ASSERT_TRUE(AssignButtonFunction(db_, kProfile, 5, {kDeviceFunctionNone, 1, 0, {}}).Accepted());
    auto list = DescribeButtons(db_, kProfile, *d.buttons);
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0].name, "Left Button");
    EXPECT_EQ(list[0].description, "Left Click");
    EXPECT_FALSE(list[0].assignment);
    EXPECT_EQ(list[2].code, 5);
    EXPECT_EQ(list[2].description, "Disable");
    ASSERT_TRUE(list[2].assignment);
    // Back to the default: the row is gone and the description's text returns.
    EXPECT_TRUE(ResetAllButtons(db_, kProfile).Accepted());
    // The list is a snapshot, so it is built again after the reset.
    list = DescribeButtons(db_, kProfile, *d.buttons);
    EXPECT_EQ(list[2].description, "DPI Cycle");
    EXPECT_FALSE(list[2].assignment);
}

TEST_F(ButtonFunctions, FreshProfileSendsTheFactoryBlock) {
    const auto block = device::BuildButtonBlock(device::LoadButtonRows(db_, kProfile));
    // No assignment is stored, so these are the defaults: left, right, middle, back, forward and
    // DPI cycle for codes 0 to 5, in the same encoding as the table above.
    const std::uint8_t expected[] = {0x10, 0x01, 0, 0x10, 0x02, 0, 0x10, 0x04, 0,
                                     0x10, 0x08, 0, 0x10, 0x10, 0, 0x40, 0x01, 0};
    for (std::size_t i = 0; i < sizeof expected; ++i) {
        // The buttons start after five leading bytes and take three bytes each, so code 2 begins
        // at 5 + 2 × 3 = 11.
        EXPECT_EQ(block[5 + i], expected[i]) << i;
    }
}

TEST(NumericEntry, ClampsToItsRange) {
    struct Case {
        const char* text;
        int low, value;
        bool rewrite;
    };
    // rewrite is set when the number was out of range and had to change: 300 becomes 255, and 2
    // becomes 5 when the low limit is 5. Text after the digits, as in "17x", is ignored without a
    // rewrite, and "abc" counts as 0, which is in range here.
    for (const Case c :
         {Case{"300", 5, 255, true}, Case{"2", 5, 5, true}, Case{"-4", 0, 0, true},
          Case{"abc", 0, 0, false}, Case{"17x", 5, 17, false}, Case{"255", 5, 255, false}}) {
        const NumericEntry e = ClampNumericEntry(c.text, c.low, kNumericMax);
        EXPECT_EQ(e.value, c.value) << c.text;
        EXPECT_EQ(e.rewrite, c.rewrite) << c.text;
    }
}

TEST_F(ButtonFunctions, MacroNamesInTheCurrentLanguagesWords) {
    EXPECT_EQ(LocaliseMacroName("自定义3复制", 1033), "Custom3 Copy");
    // The two blanks are expected: one is in the name already, and the translated word for "Copy"
    // brings its own leading blank. That blank is also what separates "3" and "Copy" in the case
    // above.
    EXPECT_EQ(LocaliseMacroName("自定义 3 复制", 1033), "Custom 3  Copy");
    SetCurrentLanguage(2052);
    EXPECT_EQ(LocaliseMacroName("Custom 2 Copy", 2052), "自定义 2  复制");
    // The expected first word is looked up with GetLanText while 2052 is the current language. The
    // traditional characters at the end are left as they are.
    EXPECT_EQ(LocaliseMacroName("Custom 2 複製", 1049), GetLanText(351) + " 2 複製");
    EXPECT_EQ(LocaliseMacroName("custom 1", 2052), "custom 1");  // case counts
    EXPECT_EQ(LocaliseMacroName("Custom 1", 1031), "Custom 1");  // a language without words
}

}  // namespace
}  // namespace pointrix::features
