#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pointrix::features {

// One key of the fixed key-name table: its Windows virtual-key code (the
// stored key form) and the name shown for it.
struct KeyName {
    int virtualKey = 0;
    std::string_view name;
    // Further spellings accepted when text is read back ("Esc", "PgUp" ...).
    std::string_view alias1 = {};
    std::string_view alias2 = {};
};

// Every named key: letters, digits, F1-F24, navigation, the numeric keypad,
// OEM punctuation, left and right modifiers, media keys.
std::span<const KeyName> KeyNames();

// The name of a virtual key; "Key 0x%02X" for a code the table does not name
// (it is never empty, so a captured key always shows something).
std::string KeyNameOf(int virtualKey);

// The virtual key of a name or alias, compared without regard to case;
// nullopt for an unknown name.
std::optional<int> VirtualKeyFromName(std::string_view name);

}  // namespace pointrix::features
