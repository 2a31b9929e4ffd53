#pragma once

#include <cstdint>

namespace pointrix {

// How a mouse is reached: the catalog's `mode` value of a connection, and what
// the registry reports for the selected model (kNone: none of its interfaces
// is open).
enum class ConnectionMode : std::int32_t { kNone = -1, kCable = 0, kReceiver = 1 };

// The number files, traces and the tool print for a mode.
constexpr int ModeNumber(ConnectionMode mode) {
    return static_cast<int>(mode);
}

}  // namespace pointrix
