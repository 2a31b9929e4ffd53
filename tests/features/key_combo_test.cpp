#include <gtest/gtest.h>

#include "device/protocol/key_tables.h"
#include "features/key_combo.h"
#include "features/key_names.h"

namespace pointrix::features {
namespace {

TEST(KeyNames, EveryNameReadsBackToItsKeyAndNamesAreUnique) {
    for (const KeyName& key : KeyNames()) {
        EXPECT_EQ(VirtualKeyFromName(key.name), key.virtualKey) << key.name;
        EXPECT_EQ(KeyNameOf(key.virtualKey), key.name);
        int sameName = 0;
        for (const KeyName& other : KeyNames()) {
            sameName += other.name == key.name || other.virtualKey == key.virtualKey ? 1 : 0;
        }
        EXPECT_EQ(sameName, 1) << key.name;
    }
}

TEST(KeyNames, CoversTheKeyGroupsWithUsages) {
    // Letters, digits, F1-F24, navigation, keypad, punctuation, modifiers.
    for (int vk : {0x41, 0x5A, 0x30, 0x39, 0x70, 0x87, 0x21, 0x28, 0x2E, 0x60, 0x69, 0x6F, 0xBA,
                   0xDE, 0xA0, 0xA5, 0x5B, 0x5C}) {
        EXPECT_NE(KeyNameOf(vk).rfind("Key 0x", 0), 0U) << vk;
        EXPECT_NE(device::VirtualKeyToUsage(vk), 0) << vk;
    }
    EXPECT_EQ(KeyNameOf(0xAF), "Volume Up");
    EXPECT_EQ(KeyNameOf(0x07), "Key 0x07");
    EXPECT_EQ(VirtualKeyFromName("pgup"), 0x21);
    EXPECT_EQ(VirtualKeyFromName("ESCAPE"), 0x1B);
    EXPECT_FALSE(VirtualKeyFromName("F25"));
    EXPECT_FALSE(VirtualKeyFromName(""));
}

TEST(KeyCombo, ParsesModifiersAndKey) {
    struct Case {
        const char* text;
        int vk;
        int mods;
    };
    const Case cases[] = {
        {"ctrl+shift+F5", 0x74, kModifierCtrl | kModifierShift},
        {"Alt+Tab", 0x09, kModifierAlt},
        {"win+d", 0x44, kModifierWin},
        {"ctrl", 0, kModifierCtrl},
        {"A", 0x41, 0},
        {" Shift + Page Up ", 0x21, kModifierShift},
        {"Num +", 0x6B, 0},
        {"ctrl+Num +", 0x6B, kModifierCtrl},
        {"ctrl++", 0xBB, kModifierCtrl},
        {"RCtrl", 0xA3, 0},
        {"super+meta", 0, -1},  // repeated modifier
    };
    for (const Case& c : cases) {
        const auto combo = ParseKeyCombo(c.text);
        if (c.mods < 0) {
            EXPECT_FALSE(combo) << c.text;
            continue;
        }
        ASSERT_TRUE(combo) << c.text;
        EXPECT_EQ(combo->virtualKey, c.vk) << c.text;
        EXPECT_EQ(combo->modifiers, c.mods) << c.text;
    }
    for (const char* bad :
         {"", "ctrl+", "ctrl++a", "F5+ctrl", "a+b", "hyper+x", "ctrl+shift+ctrl"}) {
        EXPECT_FALSE(ParseKeyCombo(bad)) << bad;
    }
}

TEST(KeyCombo, FormatsAndReadsBack) {
    const KeyCombo combo{0x74, kModifierShift | kModifierCtrl | kModifierWin};
    EXPECT_EQ(FormatKeyCombo(combo), "Ctrl+Shift+Win+F5");
    EXPECT_EQ(ParseKeyCombo(FormatKeyCombo(combo)), combo);
    EXPECT_EQ(FormatKeyCombo({0x6B, kModifierAlt}), "Alt+Num +");
    EXPECT_EQ(ParseKeyCombo("Alt+Num +"), (KeyCombo{0x6B, kModifierAlt}));
    EXPECT_EQ(FormatKeyCombo({0, kModifierCtrl}), "Ctrl");
}

TEST(KeyCombo, DescriptionListsShiftCtrlWinAlt) {
    EXPECT_EQ(DescribeKeyCombo(kModifierShift | kModifierCtrl, "A"), "Shift+ Ctrl + A");
    EXPECT_EQ(DescribeKeyCombo(kModifierShift | kModifierAlt, ""), "Shift+ Alt");
    EXPECT_EQ(DescribeKeyCombo(kModifierCtrl, ""), "Ctrl");
    EXPECT_EQ(DescribeKeyCombo(0, "F5"), "F5");
    EXPECT_EQ(DescribeKeyCombo(0xF, "X"), "Shift+ Ctrl+ Win+ Alt + X");
}

TEST(KeyCombo, StoredFormIsUsageAndMask) {
    const StoredKeyCombo a = ToStoredKeyCombo({0x41, kModifierShift | kModifierCtrl});
    EXPECT_EQ(a.usage, 0x04);
    EXPECT_EQ(a.modifiers, 0x03);
    EXPECT_EQ(ToStoredKeyCombo({0, kModifierCtrl}).usage, 0);
    EXPECT_EQ(VirtualKeyForUsage(0x3E), 0x74);  // F5
    EXPECT_EQ(VirtualKeyForUsage(0), 0);
    EXPECT_EQ(VirtualKeyForUsage(0xFF), 0);
}

}  // namespace
}  // namespace pointrix::features
