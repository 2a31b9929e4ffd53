#include "key_tables.h"

#include <array>
#include <utility>

namespace pointrix::device {

namespace {

struct KeyPair {
    int virtualKey;
    int usage;
};

// Single keys outside the contiguous ranges handled in code.
constexpr std::array kSingleKeys = {
    KeyPair{0x30, 0x27}, KeyPair{0x0D, 0x28}, KeyPair{0x1B, 0x29}, KeyPair{0x08, 0x2A},
    KeyPair{0x09, 0x2B}, KeyPair{0x20, 0x2C}, KeyPair{0xBD, 0x2D}, KeyPair{0xBB, 0x2E},
    KeyPair{0xDB, 0x2F}, KeyPair{0xDD, 0x30}, KeyPair{0xDC, 0x31}, KeyPair{666, 0x32},
    KeyPair{0xBA, 0x33}, KeyPair{0xDE, 0x34}, KeyPair{0xC0, 0x35}, KeyPair{0xBC, 0x36},
    KeyPair{0xBE, 0x37}, KeyPair{0xBF, 0x38}, KeyPair{0x14, 0x39}, KeyPair{0x2C, 0x46},
    KeyPair{0x91, 0x47}, KeyPair{0x13, 0x48}, KeyPair{0x2D, 0x49}, KeyPair{0x24, 0x4A},
    KeyPair{0x21, 0x4B}, KeyPair{0x2E, 0x4C}, KeyPair{0x23, 0x4D}, KeyPair{0x22, 0x4E},
    KeyPair{0x27, 0x4F}, KeyPair{0x25, 0x50}, KeyPair{0x28, 0x51}, KeyPair{0x26, 0x52},
    KeyPair{0x90, 0x53}, KeyPair{0x6F, 0x54}, KeyPair{0x6A, 0x55}, KeyPair{0x6D, 0x56},
    KeyPair{0x6B, 0x57}, KeyPair{0x6C, 0x58}, KeyPair{0x60, 0x62}, KeyPair{0x6E, 0x63},
    KeyPair{0xE2, 0x64}, KeyPair{0x5D, 0x65}, KeyPair{0x88, 0x88}, KeyPair{0x89, 0x89},
    KeyPair{0x8A, 0x8A}, KeyPair{0x8B, 0x8B}, KeyPair{0xFE, 0xAF}, KeyPair{0xA2, 0xE0},
    KeyPair{0xA0, 0xE1}, KeyPair{0xA4, 0xE2}, KeyPair{0x5B, 0xE3}, KeyPair{0xA3, 0xE4},
    KeyPair{0xA1, 0xE5}, KeyPair{0xA5, 0xE6}, KeyPair{0x5C, 0xE7}, KeyPair{301, 0xEC},
    KeyPair{302, 0xEB},
};

// Modifier bits in HID order: left Ctrl, Shift, Alt, Win, right Ctrl, Shift, Alt, Win.
constexpr std::array kModifierVirtualKeys = {162, 160, 164, 91, 163, 161, 165, 92};

}  // namespace

int VirtualKeyToUsage(int virtualKey) {
    if (virtualKey >= 0x41 && virtualKey <= 0x5A) {
        return virtualKey - 0x3D;
    }
    if (virtualKey >= 0x31 && virtualKey <= 0x39) {
        return virtualKey - 0x13;
    }
    if (virtualKey >= 0x70 && virtualKey <= 0x7B) {
        return virtualKey - 0x70 + 0x3A;
    }
    if (virtualKey >= 0x61 && virtualKey <= 0x69) {
        return virtualKey - 0x61 + 0x59;
    }
    if (virtualKey >= 0x7C && virtualKey <= 0x87) {
        return virtualKey - 0x7C + 0x68;
    }
    for (const auto& pair : kSingleKeys) {
        if (pair.virtualKey == virtualKey) {
            return pair.usage;
        }
    }
    return 0;
}

int VirtualKeyToModifierBit(int key) {
    for (std::size_t i = 0; i < kModifierVirtualKeys.size(); ++i) {
        if (kModifierVirtualKeys[i] == key) {
            return 1 << i;
        }
    }
    if (IsModifierUsage(key)) {
        return 1 << (key - 0xE0);
    }
    return 0;
}

}  // namespace pointrix::device
