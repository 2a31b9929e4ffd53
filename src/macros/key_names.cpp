/*
 * Translates between virtual-key codes and their names. Digits, letters, numpad digits and
 * function keys are worked out by arithmetic in both directions; other keys come from one table
 * that both functions scan from the top.
 */
#include "key_names.h"

namespace pointrix::macros {

namespace {

struct KeyName {
    int code;
    const char* name;
};

// Specific codes before generic ones, so a name finds the code the recorder
// produces for it.
constexpr KeyName kNamed[] = {
    {0x08, "Backspace"},   {0x09, "Tab"},
    {0x0D, "Enter"},       {0x13, "Pause"},
    {0x14, "Caps Lock"},   {0x1B, "Esc"},
    {0x20, "Space"},       {0x21, "Page Up"},
    {0x22, "Page Down"},   {0x23, "End"},
    {0x24, "Home"},        {0x25, "Left"},
    {0x26, "Up"},          {0x27, "Right"},
    {0x28, "Down"},        {0x2C, "Print Screen"},
    {0x2D, "Insert"},      {0x2E, "Delete"},
    {0x5B, "Windows"},     {0x5C, "RWindows"},
    {0x5D, "Application"}, {0x6A, "Num *"},
    {0x6B, "Num +"},       {0x6C, "Num Enter"},
    {0x6D, "Num -"},       {0x6E, "Num Del"},
    {0x6F, "Num /"},       {0x89, "\xEF\xBF\xA5"},  // U+FFE5, the yen key of Japanese layouts
    {0x90, "Num Lock"},    {0x91, "Scroll Lock"},
    {0xA0, "Shift"},       {0xA1, "RShift"},
    {0xA2, "Ctrl"},        {0xA3, "RCtrl"},
    {0xA4, "Alt"},         {0xA5, "RAlt"},
    {0x10, "Shift"},       {0x11, "Ctrl"},
    {0x12, "Alt"},         {0xBA, ";"},
    {0xBB, "="},           {0xBC, ","},
    {0xBD, "-"},           {0xBE, "."},
    {0xBF, "/"},           {0xC0, "`"},
    {0xDB, "["},           {0xDC, "\\"},
    {0xDD, "]"},           {0xDE, "'"},
    {0xE2, "\\"},
};

// Folds ASCII letters only, so the bytes of a UTF-8 name such as the yen sign are compared as they
// are.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string VirtualKeyName(int vk) {
    // The virtual-key codes of digits and capital letters equal their ASCII values, so 0x41 gives
    // "A".
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        return std::string(1, static_cast<char>(vk));
    }
    if (vk >= 0x60 && vk <= 0x69) {
        return "Num " + std::to_string(vk - 0x60);
    }
    if (vk >= 0x70 && vk <= 0x87) {
        // 0x70 gives "F1"; the last code in the range, 0x87, gives 0x17 + 1 = 24, so "F24".
        return "F" + std::to_string(vk - 0x70 + 1);
    }
    for (const KeyName& key : kNamed) {
        if (key.code == vk) {
            return key.name;
        }
    }
    return {};
}

int VirtualKeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= '0' && c <= '9') {
            return c;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            // The key code is that of the capital letter: 'q' becomes 'Q', 0x51. A single
            // character that is neither digit nor letter, such as ";", goes on to the table.
            return c >= 'a' ? c - 'a' + 'A' : c;
        }
    }
    for (int n = 0; n <= 9; ++n) {
        if (SameLetters(name, "Num " + std::to_string(n))) {
            return 0x60 + n;
        }
    }
    for (int n = 1; n <= 24; ++n) {
        if (SameLetters(name, "F" + std::to_string(n))) {
            return 0x70 + n - 1;
        }
    }
    // The first match wins, so the table's order decides shared names: "shift" gives 0xA0 and not
    // 0x10, and a backslash gives 0xDC and not 0xE2.
    for (const KeyName& key : kNamed) {
        if (SameLetters(name, key.name)) {
            return key.code;
        }
    }
    return 0;
}

}  // namespace pointrix::macros
