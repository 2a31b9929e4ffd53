/*
 * Checks VirtualKeyOf, which turns a Qt key, a keypad flag and an X scan code into a virtual-key
 * code, against one table of cases. A scan code of 0 leaves the decision to the Qt key and the
 * flag. A known scan code decides by position, while a Latin letter keeps the code of the letter
 * typed, and an unknown one falls back to the Qt key.
 */
#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include "ui/key_capture/key_mapping.h"

namespace pointrix::test {
namespace {

using ui::VirtualKeyOf;

// X key codes: evdev codes plus 8.
constexpr std::uint32_t X(int evdev) {
    // X(16) is 24. Evdev codes start at 0, so a result is at least 8 and can't be mistaken for the
    // 0 that means no scan code.
    return static_cast<std::uint32_t>(evdev + 8);
}

struct MappingCase {
    const char* what;
    int qtKey;
    // Tells apart keys that share a Qt key: Key_Plus gives 0x6B with the flag and 0xBB without it.
    bool keypad;
    std::uint32_t scan;
    // 0 when the key has no code.
    int vk;
};

class KeyMapping : public ::testing::TestWithParam<MappingCase> {};

// The rows get plain numbers as test names, so the text in what is printed to tell which row
// failed.
TEST_P(KeyMapping, GivesTheStoredCode) {
    const MappingCase& c = GetParam();
    EXPECT_EQ(VirtualKeyOf(c.qtKey, c.keypad, c.scan), c.vk) << c.what;
}

// Some rows differ in a single argument to show what it decides: Key_Shift gives 0xA0 without a
// scan code and 0xA1 at X(54). The letter rows show the exception: Key_A at X(16) stays 0x41
// although Q, 0x51, sits there on a US layout, while the Cyrillic letter at X(30) has no Latin
// code of its own and takes 0x41 from its place.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapping,
    ::testing::Values(
        // Synthesised events: no scan code, the toolkit's key decides.
        MappingCase{"letter", Qt::Key_Q, false, 0, 0x51},
        MappingCase{"digit", Qt::Key_7, false, 0, 0x37},
        MappingCase{"shifted digit of a US layout", Qt::Key_Exclam, false, 0, 0x31},
        MappingCase{"F5", Qt::Key_F5, false, 0, 0x74},
        MappingCase{"F24", Qt::Key_F24, false, 0, 0x87},
        MappingCase{"Tab", Qt::Key_Tab, false, 0, 0x09},
        MappingCase{"Shift+Tab", Qt::Key_Backtab, false, 0, 0x09},
        MappingCase{"Esc", Qt::Key_Escape, false, 0, 0x1B},
        MappingCase{"Enter", Qt::Key_Return, false, 0, 0x0D},
        MappingCase{"Page Down", Qt::Key_PageDown, false, 0, 0x22},
        MappingCase{"keypad 5 with Num Lock on", Qt::Key_5, true, 0, 0x65},
        MappingCase{"keypad 5 with Num Lock off", Qt::Key_Clear, true, 0, 0x65},
        MappingCase{"keypad 9 with Num Lock off", Qt::Key_PageUp, true, 0, 0x69},
        MappingCase{"keypad Del", Qt::Key_Delete, true, 0, 0x6E},
        MappingCase{"keypad Enter", Qt::Key_Enter, true, 0, 0x6C},
        MappingCase{"keypad plus", Qt::Key_Plus, true, 0, 0x6B},
        MappingCase{"plus of the main keys", Qt::Key_Plus, false, 0, 0xBB},
        MappingCase{"semicolon", Qt::Key_Semicolon, false, 0, 0xBA},
        MappingCase{"tilde", Qt::Key_AsciiTilde, false, 0, 0xC0},
        MappingCase{"a modifier without its side is the left one", Qt::Key_Shift, false, 0, 0xA0},
        MappingCase{"AltGr", Qt::Key_AltGr, false, 0, 0xA5},
        MappingCase{"Super", Qt::Key_Super_L, false, 0, 0x5B},
        MappingCase{"volume up", Qt::Key_VolumeUp, false, 0, 0xAF},
        MappingCase{"play/pause", Qt::Key_MediaTogglePlayPause, false, 0, 0xB3},
        MappingCase{"no code", Qt::Key_unknown, false, 0, 0},
        // Real keyboards: the place decides, except for letters.
        MappingCase{"right Shift", Qt::Key_Shift, false, X(54), 0xA1},
        MappingCase{"right Ctrl", Qt::Key_Control, false, X(97), 0xA3},
        MappingCase{"right Alt", Qt::Key_Alt, false, X(100), 0xA5},
        MappingCase{"right Windows", Qt::Key_Super_R, false, X(126), 0x5C},
        MappingCase{"left Ctrl", Qt::Key_Control, false, X(29), 0xA2},
        MappingCase{"an AZERTY digit key gives its digit", Qt::Key_Ampersand, false, X(2), 0x31},
        MappingCase{"an AZERTY A where a US Q sits", Qt::Key_A, false, X(16), 0x41},
        MappingCase{"a Cyrillic letter by its place", 0x0444, false, X(30), 0x41},
        MappingCase{"keypad 8 with Num Lock off", Qt::Key_Up, true, X(72), 0x68},
        MappingCase{"keypad Enter by place", Qt::Key_Enter, true, X(96), 0x6C},
        MappingCase{"the key between left Shift and Z", Qt::Key_Less, false, X(86), 0xE2},
        MappingCase{"F13 by place", Qt::Key_Tools, false, X(183), 0x7C},
        MappingCase{"an unknown place falls back to the key", Qt::Key_F1, false, X(240), 0x70}));

}  // namespace
}  // namespace pointrix::test
