#include "ui/key_capture/key_mapping.h"

#include <QtCore/qnamespace.h>

#include <array>

namespace pointrix::ui {

namespace {

// One key: its virtual-key code, the toolkit's key (0: none), the evdev code
// of its place on the keyboard (0: none), and whether the toolkit's key
// means this code only when it comes from the keypad. Where several rows
// share a toolkit key, the first one (the left-hand key) is taken.
struct KeyRow {
    int vk;
    int qtKey;
    int evdev;
    bool keypad = false;
};

constexpr std::array kKeys = std::to_array<KeyRow>({
    // Letters.
    {0x41, Qt::Key_A, 30},
    {0x42, Qt::Key_B, 48},
    {0x43, Qt::Key_C, 46},
    {0x44, Qt::Key_D, 32},
    {0x45, Qt::Key_E, 18},
    {0x46, Qt::Key_F, 33},
    {0x47, Qt::Key_G, 34},
    {0x48, Qt::Key_H, 35},
    {0x49, Qt::Key_I, 23},
    {0x4A, Qt::Key_J, 36},
    {0x4B, Qt::Key_K, 37},
    {0x4C, Qt::Key_L, 38},
    {0x4D, Qt::Key_M, 50},
    {0x4E, Qt::Key_N, 49},
    {0x4F, Qt::Key_O, 24},
    {0x50, Qt::Key_P, 25},
    {0x51, Qt::Key_Q, 16},
    {0x52, Qt::Key_R, 19},
    {0x53, Qt::Key_S, 31},
    {0x54, Qt::Key_T, 20},
    {0x55, Qt::Key_U, 22},
    {0x56, Qt::Key_V, 47},
    {0x57, Qt::Key_W, 17},
    {0x58, Qt::Key_X, 45},
    {0x59, Qt::Key_Y, 21},
    {0x5A, Qt::Key_Z, 44},
    // Digits, and what a US layout gives for them with Shift.
    {0x30, Qt::Key_0, 11},
    {0x31, Qt::Key_1, 2},
    {0x32, Qt::Key_2, 3},
    {0x33, Qt::Key_3, 4},
    {0x34, Qt::Key_4, 5},
    {0x35, Qt::Key_5, 6},
    {0x36, Qt::Key_6, 7},
    {0x37, Qt::Key_7, 8},
    {0x38, Qt::Key_8, 9},
    {0x39, Qt::Key_9, 10},
    {0x30, Qt::Key_ParenRight, 0},
    {0x31, Qt::Key_Exclam, 0},
    {0x32, Qt::Key_At, 0},
    {0x33, Qt::Key_NumberSign, 0},
    {0x34, Qt::Key_Dollar, 0},
    {0x35, Qt::Key_Percent, 0},
    {0x36, Qt::Key_AsciiCircum, 0},
    {0x37, Qt::Key_Ampersand, 0},
    {0x38, Qt::Key_Asterisk, 0},
    {0x39, Qt::Key_ParenLeft, 0},
    // Function keys.
    {0x70, Qt::Key_F1, 59},
    {0x71, Qt::Key_F2, 60},
    {0x72, Qt::Key_F3, 61},
    {0x73, Qt::Key_F4, 62},
    {0x74, Qt::Key_F5, 63},
    {0x75, Qt::Key_F6, 64},
    {0x76, Qt::Key_F7, 65},
    {0x77, Qt::Key_F8, 66},
    {0x78, Qt::Key_F9, 67},
    {0x79, Qt::Key_F10, 68},
    {0x7A, Qt::Key_F11, 87},
    {0x7B, Qt::Key_F12, 88},
    {0x7C, Qt::Key_F13, 183},
    {0x7D, Qt::Key_F14, 184},
    {0x7E, Qt::Key_F15, 185},
    {0x7F, Qt::Key_F16, 186},
    {0x80, Qt::Key_F17, 187},
    {0x81, Qt::Key_F18, 188},
    {0x82, Qt::Key_F19, 189},
    {0x83, Qt::Key_F20, 190},
    {0x84, Qt::Key_F21, 191},
    {0x85, Qt::Key_F22, 192},
    {0x86, Qt::Key_F23, 193},
    {0x87, Qt::Key_F24, 194},
    // Editing and navigation.
    {0x1B, Qt::Key_Escape, 1},
    {0x08, Qt::Key_Backspace, 14},
    {0x09, Qt::Key_Tab, 15},
    {0x09, Qt::Key_Backtab, 0},
    {0x0D, Qt::Key_Return, 28},
    {0x20, Qt::Key_Space, 57},
    {0x14, Qt::Key_CapsLock, 58},
    {0x2C, Qt::Key_Print, 99},
    {0x2C, Qt::Key_SysReq, 0},
    {0x91, Qt::Key_ScrollLock, 70},
    {0x13, Qt::Key_Pause, 119},
    {0x2D, Qt::Key_Insert, 110},
    {0x2E, Qt::Key_Delete, 111},
    {0x24, Qt::Key_Home, 102},
    {0x23, Qt::Key_End, 107},
    {0x21, Qt::Key_PageUp, 104},
    {0x22, Qt::Key_PageDown, 109},
    {0x25, Qt::Key_Left, 105},
    {0x26, Qt::Key_Up, 103},
    {0x27, Qt::Key_Right, 106},
    {0x28, Qt::Key_Down, 108},
    {0x5D, Qt::Key_Menu, 127},
    // Numeric keypad: its keys with Num Lock on and off.
    {0x90, Qt::Key_NumLock, 69},
    {0x60, Qt::Key_0, 82, true},
    {0x61, Qt::Key_1, 79, true},
    {0x62, Qt::Key_2, 80, true},
    {0x63, Qt::Key_3, 81, true},
    {0x64, Qt::Key_4, 75, true},
    {0x65, Qt::Key_5, 76, true},
    {0x66, Qt::Key_6, 77, true},
    {0x67, Qt::Key_7, 71, true},
    {0x68, Qt::Key_8, 72, true},
    {0x69, Qt::Key_9, 73, true},
    {0x60, Qt::Key_Insert, 0, true},
    {0x61, Qt::Key_End, 0, true},
    {0x62, Qt::Key_Down, 0, true},
    {0x63, Qt::Key_PageDown, 0, true},
    {0x64, Qt::Key_Left, 0, true},
    {0x65, Qt::Key_Clear, 0, true},
    {0x66, Qt::Key_Right, 0, true},
    {0x67, Qt::Key_Home, 0, true},
    {0x68, Qt::Key_Up, 0, true},
    {0x69, Qt::Key_PageUp, 0, true},
    {0x6A, Qt::Key_Asterisk, 55, true},
    {0x6B, Qt::Key_Plus, 78, true},
    {0x6D, Qt::Key_Minus, 74, true},
    {0x6E, Qt::Key_Period, 83, true},
    {0x6E, Qt::Key_Comma, 121, true},
    {0x6E, Qt::Key_Delete, 0, true},
    {0x6F, Qt::Key_Slash, 98, true},
    {0x6C, Qt::Key_Enter, 96, true},
    {0x6C, Qt::Key_Enter, 0},
    // Punctuation of a US layout, with its shifted forms.
    {0xBA, Qt::Key_Semicolon, 39},
    {0xBA, Qt::Key_Colon, 0},
    {0xBB, Qt::Key_Equal, 13},
    {0xBB, Qt::Key_Plus, 0},
    {0xBC, Qt::Key_Comma, 51},
    {0xBC, Qt::Key_Less, 0},
    {0xBD, Qt::Key_Minus, 12},
    {0xBD, Qt::Key_Underscore, 0},
    {0xBE, Qt::Key_Period, 52},
    {0xBE, Qt::Key_Greater, 0},
    {0xBF, Qt::Key_Slash, 53},
    {0xBF, Qt::Key_Question, 0},
    {0xC0, Qt::Key_QuoteLeft, 41},
    {0xC0, Qt::Key_AsciiTilde, 0},
    {0xDB, Qt::Key_BracketLeft, 26},
    {0xDB, Qt::Key_BraceLeft, 0},
    {0xDC, Qt::Key_Backslash, 43},
    {0xDC, Qt::Key_Bar, 0},
    {0xDD, Qt::Key_BracketRight, 27},
    {0xDD, Qt::Key_BraceRight, 0},
    {0xDE, Qt::Key_Apostrophe, 40},
    {0xDE, Qt::Key_QuoteDbl, 0},
    {0xE2, 0, 86},
    // Modifiers: the left key first; the right one by its place.
    {0xA0, Qt::Key_Shift, 42},
    {0xA1, Qt::Key_Shift, 54},
    {0xA2, Qt::Key_Control, 29},
    {0xA3, Qt::Key_Control, 97},
    {0xA4, Qt::Key_Alt, 56},
    {0xA5, Qt::Key_AltGr, 100},
    {0x5B, Qt::Key_Meta, 125},
    {0x5B, Qt::Key_Super_L, 0},
    {0x5C, Qt::Key_Super_R, 126},
    // Media and browser keys.
    {0xAD, Qt::Key_VolumeMute, 113},
    {0xAE, Qt::Key_VolumeDown, 114},
    {0xAF, Qt::Key_VolumeUp, 115},
    {0xB0, Qt::Key_MediaNext, 163},
    {0xB1, Qt::Key_MediaPrevious, 165},
    {0xB2, Qt::Key_MediaStop, 166},
    {0xB3, Qt::Key_MediaTogglePlayPause, 164},
    {0xB3, Qt::Key_MediaPlay, 0},
    {0xB3, Qt::Key_MediaPause, 0},
    {0xB4, Qt::Key_LaunchMail, 155},
    {0xB5, Qt::Key_LaunchMedia, 226},
    {0xB6, Qt::Key_Launch0, 0},
    {0xB7, Qt::Key_Calculator, 140},
    {0xA6, Qt::Key_Back, 158},
    {0xA7, Qt::Key_Forward, 159},
    {0xA8, Qt::Key_Refresh, 173},
    {0xA9, Qt::Key_Stop, 128},
    {0xAA, Qt::Key_Search, 217},
    {0xAB, Qt::Key_Favorites, 156},
    {0xAC, Qt::Key_HomePage, 172},
});

// X and Wayland key codes are evdev codes moved up by 8.
constexpr std::uint32_t kEvdevOffset = 8;

int ByPlace(std::uint32_t nativeScanCode) {
    if (nativeScanCode <= kEvdevOffset) {
        return 0;
    }
    const int evdev = static_cast<int>(nativeScanCode - kEvdevOffset);
    for (const KeyRow& row : kKeys) {
        if (row.evdev == evdev) {
            return row.vk;
        }
    }
    return 0;
}

int ByToolkitKey(int qtKey, bool keypad) {
    if (keypad) {
        for (const KeyRow& row : kKeys) {
            if (row.keypad && row.qtKey == qtKey) {
                return row.vk;
            }
        }
    }
    for (const KeyRow& row : kKeys) {
        if (!row.keypad && row.qtKey == qtKey) {
            return row.vk;
        }
    }
    return 0;
}

}  // namespace

int VirtualKeyOf(int qtKey, bool keypad, std::uint32_t nativeScanCode) {
    // A letter is the layout's letter (an AZERTY "A" is VK A wherever it
    // sits); every other key is known by its place, which holds under any
    // layout and tells the left modifier from the right.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return qtKey;
    }
    if (const int vk = ByPlace(nativeScanCode); vk != 0) {
        return vk;
    }
    return ByToolkitKey(qtKey, keypad);
}

}  // namespace pointrix::ui
