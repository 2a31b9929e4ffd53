#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "frame.h"
#include "setting_values.h"

namespace pointrix::device {

// One 4-byte macro entry: event code, pause after it (ms, low byte first),
// key usage / modifier bit / button bits.
using MacroEntry = std::array<std::uint8_t, 4>;

// Entries of a macro's events in record order; delays become the pause of
// the entry before them.
std::vector<MacroEntry> EncodeMacro(std::span<const MacroStep> steps);

// The part count travels in four bits.
inline constexpr int kMaxMacroParts = 15;
inline constexpr std::size_t kMaxMacroEntries = 101;

// The frames of one macro write (button code, then the entries); empty when
// the macro has more entries than the part byte can number.
std::vector<Frame> BuildMacroFrames(int buttonCode, std::span<const MacroEntry> entries);

}  // namespace pointrix::device
