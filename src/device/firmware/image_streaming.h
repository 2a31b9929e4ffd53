// Streaming a firmware image to the mouse's upgrade interface: the part of an
// upgrade that talks to the mouse. Fetching and unpacking happen above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "device/device_manager.h"

namespace pointrix::device {

// Images whose block numbers would not fit their 16 bits are refused.
inline constexpr std::size_t kMaxFirmwareImageLength = std::size_t{65536} * 16;

enum class StreamFailure { kNone, kImageTooLarge, kEnterNotSent, kPacketNotSent, kLeaveNotSent };

struct StreamResult {
    StreamFailure failure = StreamFailure::kNone;
    std::size_t packetCount = 0;  // image packets the image needs
    std::size_t packetsSent = 0;
    bool enterSent = false;
    bool leaveSent = false;
};

struct StreamHooks {
    std::function<void(int percent)> progress;    // after each full packet
    std::function<void(int milliseconds)> pause;  // the time the mouse is given
};

// Enter upgrade mode, the image packets, leave. The upgrade interface must be
// open. Leave is sent whenever enter was, so the mouse never stays in upgrade
// mode after a transfer that broke off.
StreamResult StreamFirmwareImage(DeviceManager& devices, std::span<const std::uint8_t> image,
                                 const StreamHooks& hooks);

}  // namespace pointrix::device
