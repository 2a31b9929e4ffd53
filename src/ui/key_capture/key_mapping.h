// From the toolkit's key to the Windows virtual-key code that is stored.
#pragma once

#include <cstdint>

namespace pointrix::ui {

// `qtKey` is the toolkit's key number, `keypad` whether it came from the
// numeric keypad, `nativeScanCode` the X/Wayland key code (evdev code + 8;
// 0 when unknown, as for synthesised events). Keypad keys give the keypad
// codes whatever the Num Lock state; the side of a modifier comes from the
// scan code (left when there is none). 0 for a key without a code.
int VirtualKeyOf(int qtKey, bool keypad, std::uint32_t nativeScanCode);

}  // namespace pointrix::ui
