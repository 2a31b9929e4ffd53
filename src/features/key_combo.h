#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pointrix::features {

// Modifier mask bits of a key combination (those of the HID keyboard report,
// all left-hand).
inline constexpr int kModifierCtrl = 0x01;
inline constexpr int kModifierShift = 0x02;
inline constexpr int kModifierAlt = 0x04;
inline constexpr int kModifierWin = 0x08;

// A key with modifiers as the key field produces it: the captured virtual
// key (0 = none) and the four modifier toggles as a mask.
struct KeyCombo {
    int virtualKey = 0;
    int modifiers = 0;
    bool operator==(const KeyCombo&) const = default;
};

// "ctrl+shift+F5", "Alt+Num +", "win+d", "ctrl" (modifiers alone): the
// modifier words ctrl/control, shift, alt, win/windows/super/meta before the
// key name of the key-name table, joined with '+', case ignored. Nullopt
// for an unknown word, a repeated modifier or a key that is not last.
std::optional<KeyCombo> ParseKeyCombo(std::string_view text);

// The same text form: modifiers in the order Ctrl, Shift, Alt, Win, then
// the key name, joined with '+'.
std::string FormatKeyCombo(const KeyCombo& combo);

// The description the button list shows for a combination: the modifier
// text in the order Shift, Ctrl, Win, Alt ("Shift", then "+ Ctrl" ...), then
// " + " and the key name; whichever of the two is non-empty alone.
std::string DescribeKeyCombo(int modifiers, std::string_view keyName);

// The stored form of a combination: the key's HID keyboard usage (0 when it
// has none) and the modifier mask.
struct StoredKeyCombo {
    int usage = 0;
    int modifiers = 0;
};
StoredKeyCombo ToStoredKeyCombo(const KeyCombo& combo);

// The virtual key of a stored usage (the first key of the name table with
// that usage); 0 when none has it.
int VirtualKeyForUsage(int usage);

}  // namespace pointrix::features
