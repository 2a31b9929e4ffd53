#pragma once

namespace pointrix::device {

// Windows virtual-key code (the stored key form) to USB HID keyboard usage;
// 0 when the key has none.
int VirtualKeyToUsage(int virtualKey);

// HID modifier bit of a modifier key, given as a Windows virtual-key code or
// as a HID usage 0xE0 to 0xE7; 0 for every other key.
int VirtualKeyToModifierBit(int key);

// True for a HID usage of the modifier range 0xE0 to 0xE7.
constexpr bool IsModifierUsage(int usage) {
    return usage >= 0xE0 && usage <= 0xE7;
}

// True for the virtual keys of the left and right Shift, Ctrl, Alt and Windows keys.
constexpr bool IsModifierVirtualKey(int virtualKey) {
    return (virtualKey >= 0xA0 && virtualKey <= 0xA5) || virtualKey == 0x5B || virtualKey == 0x5C;
}

}  // namespace pointrix::device
