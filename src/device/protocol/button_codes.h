#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "setting_values.h"

namespace pointrix::device {

using ButtonBytes = std::array<std::uint8_t, 3>;

// The function a button has without an assignment.
ButtonBytes FactoryButtonBytes(int buttonCode);

// The three bytes of an assigned function; nullopt when the assignment
// leaves the button as it was (an unknown type, a macro that does not exist).
std::optional<ButtonBytes> EncodeButtonFunction(const ButtonRow& row);

// The 64-byte block the button map frame is cut from: factory functions,
// then every assignment whose bytes fit the block.
std::array<std::uint8_t, 64> BuildButtonBlock(std::span<const ButtonRow> rows);

}  // namespace pointrix::device
