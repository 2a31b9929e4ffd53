/*
 * Keeps the fixed table that ties virtual-key codes to names and looks it up in both directions.
 * Both lookups scan from the top and stop at the first match, so the order of entries would decide
 * between equal codes or spellings. Code to text gives a hexadecimal form for unlisted codes,
 * while text to code fails on an unknown name. The table is constant, so the calls share no
 * changing state and need no order.
 */
#include "key_names.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace pointrix::features {

namespace {

// Each entry is the code, the shown name and up to two aliases that are accepted only as input;
// left-out aliases stay empty. The '=' key has the alias "+", which is what lets "ctrl++" be read
// as a combination. The keypad's Enter has its own code 0x6C, apart from 0x0D, so the two stay
// distinct.
constexpr std::array kTable = std::to_array<KeyName>({
    // Letters and digits.
    {0x41, "A"},
    {0x42, "B"},
    {0x43, "C"},
    {0x44, "D"},
    {0x45, "E"},
    {0x46, "F"},
    {0x47, "G"},
    {0x48, "H"},
    {0x49, "I"},
    {0x4A, "J"},
    {0x4B, "K"},
    {0x4C, "L"},
    {0x4D, "M"},
    {0x4E, "N"},
    {0x4F, "O"},
    {0x50, "P"},
    {0x51, "Q"},
    {0x52, "R"},
    {0x53, "S"},
    {0x54, "T"},
    {0x55, "U"},
    {0x56, "V"},
    {0x57, "W"},
    {0x58, "X"},
    {0x59, "Y"},
    {0x5A, "Z"},
    {0x30, "0"},
    {0x31, "1"},
    {0x32, "2"},
    {0x33, "3"},
    {0x34, "4"},
    {0x35, "5"},
    {0x36, "6"},
    {0x37, "7"},
    {0x38, "8"},
    {0x39, "9"},
    // Function keys.
    {0x70, "F1"},
    {0x71, "F2"},
    {0x72, "F3"},
    {0x73, "F4"},
    {0x74, "F5"},
    {0x75, "F6"},
    {0x76, "F7"},
    {0x77, "F8"},
    {0x78, "F9"},
    {0x79, "F10"},
    {0x7A, "F11"},
    {0x7B, "F12"},
    {0x7C, "F13"},
    {0x7D, "F14"},
    {0x7E, "F15"},
    {0x7F, "F16"},
    {0x80, "F17"},
    {0x81, "F18"},
    {0x82, "F19"},
    {0x83, "F20"},
    {0x84, "F21"},
    {0x85, "F22"},
    {0x86, "F23"},
    {0x87, "F24"},
    // Editing and navigation.
    {0x1B, "Esc", "Escape"},
    {0x08, "Backspace"},
    {0x09, "Tab"},
    {0x0D, "Enter", "Return"},
    {0x20, "Space"},
    {0x14, "Caps Lock", "CapsLock"},
    {0x2C, "Print Screen", "PrintScreen"},
    {0x91, "Scroll Lock", "ScrollLock"},
    {0x13, "Pause"},
    {0x2D, "Insert", "Ins"},
    {0x2E, "Delete", "Del"},
    {0x24, "Home"},
    {0x23, "End"},
    {0x21, "Page Up", "PgUp"},
    {0x22, "Page Down", "PgDn"},
    {0x25, "Left"},
    {0x26, "Up"},
    {0x27, "Right"},
    {0x28, "Down"},
    {0x5D, "Application", "Menu"},
    // Numeric keypad.
    {0x90, "Num Lock", "NumLock"},
    {0x60, "Num 0", "Num0"},
    {0x61, "Num 1", "Num1"},
    {0x62, "Num 2", "Num2"},
    {0x63, "Num 3", "Num3"},
    {0x64, "Num 4", "Num4"},
    {0x65, "Num 5", "Num5"},
    {0x66, "Num 6", "Num6"},
    {0x67, "Num 7", "Num7"},
    {0x68, "Num 8", "Num8"},
    {0x69, "Num 9", "Num9"},
    {0x6A, "Num *", "NumMultiply"},
    {0x6B, "Num +", "NumAdd"},
    {0x6D, "Num -", "NumSubtract"},
    {0x6E, "Num .", "NumDecimal"},
    {0x6F, "Num /", "NumDivide"},
    {0x6C, "Num Enter", "NumEnter"},
    // Punctuation of a US layout.
    {0xBA, ";", "Semicolon"},
    {0xBB, "=", "+", "Plus"},
    {0xBC, ",", "Comma"},
    {0xBD, "-", "Minus"},
    {0xBE, ".", "Period"},
    {0xBF, "/", "Slash"},
    {0xC0, "`", "Grave"},
    {0xDB, "[", "LeftBracket"},
    {0xDC, "\\", "Backslash"},
    {0xDD, "]", "RightBracket"},
    {0xDE, "'", "Quote"},
    {0xE2, "<>", "Oem102"},
    // Modifiers, left and right.
    {0xA0, "Shift", "LShift"},
    {0xA1, "RShift"},
    {0xA2, "Ctrl", "LCtrl"},
    {0xA3, "RCtrl"},
    {0xA4, "Alt", "LAlt"},
    {0xA5, "RAlt", "AltGr"},
    {0x5B, "Windows", "LWin"},
    {0x5C, "RWindows", "RWin"},
    // Media and browser keys.
    {0xAD, "Mute", "VolumeMute"},
    {0xAE, "Volume Down", "VolumeDown"},
    {0xAF, "Volume Up", "VolumeUp"},
    {0xB0, "Next Track", "MediaNext"},
    {0xB1, "Previous Track", "MediaPrevious"},
    {0xB2, "Stop Media", "MediaStop"},
    {0xB3, "Play/Pause", "MediaPlayPause"},
    {0xB4, "Mail", "LaunchMail"},
    {0xB5, "Media Select", "LaunchMedia"},
    {0xB6, "Launch App 1", "LaunchApp1"},
    {0xB7, "Launch App 2", "LaunchApp2"},
    {0xA6, "Browser Back", "BrowserBack"},
    {0xA7, "Browser Forward", "BrowserForward"},
    {0xA8, "Browser Refresh", "BrowserRefresh"},
    {0xA9, "Browser Stop", "BrowserStop"},
    {0xAA, "Browser Search", "BrowserSearch"},
    {0xAB, "Browser Favorites", "BrowserFavorites"},
    {0xAC, "Browser Home", "BrowserHome"},
});

// Equal lengths are checked first so that b[i] stays in range. The comparison goes byte by byte,
// and the casts keep std::tolower from getting a negative value.
bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The span points at a constexpr table that lasts as long as the program, so callers may keep it.
std::span<const KeyName> KeyNames() {
    return kTable;
}

std::string KeyNameOf(int virtualKey) {
    for (const KeyName& key : kTable) {
        if (key.virtualKey == virtualKey) {
            return std::string(key.name);
        }
    }
    // The mask leaves at most four hexadecimal digits, so the text needs 11 bytes at most with its
    // terminator. Code 0x07 gives "Key 0x07"; VirtualKeyFromName does not accept this form back.
    char text[24];
    std::snprintf(text, sizeof text, "Key 0x%02X", static_cast<unsigned>(virtualKey) & 0xFFFFu);
    return text;
}

std::optional<int> VirtualKeyFromName(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    for (const KeyName& key : kTable) {
        // The shown name and both aliases count equally: "pgup" gives 0x21 through alias1. Spaces
        // matter, so "Num +" and "NumAdd" give 0x6B but "Num+" is unknown.
        if (SameNoCase(key.name, name) || (!key.alias1.empty() && SameNoCase(key.alias1, name)) ||
            (!key.alias2.empty() && SameNoCase(key.alias2, name))) {
            return key.virtualKey;
        }
    }
    return std::nullopt;
}

}  // namespace pointrix::features
