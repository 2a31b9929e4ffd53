/*
 * Sends a firmware image to the upgrade interface as an enter packet, the numbered image packets
 * and a leave packet. StreamFirmwareImage frames the transfer, while SendImagePackets runs the
 * loop and records its progress and any failure in the shared result. The optional hooks are
 * called on the caller's thread between packets.
 */
#include "device/firmware/image_streaming.h"

#include "device/protocol/upgrade_packets.h"

namespace pointrix::device {

namespace {

// The mouse prepares its flash after the first two full packets.
constexpr int kFlashPreparePauseMs = 10;
constexpr std::size_t kPausedPackets = 2;

void SendImagePackets(DeviceManager& devices, std::span<const std::uint8_t> image,
                      const StreamHooks& hooks, StreamResult& result) {
    const std::size_t fullPackets = FullImagePacketCount(image.size());
    for (std::size_t k = 0; k < result.packetCount; ++k) {
        if (!devices.SendUpgradePacket(BuildImagePacket(image, k))) {
            result.failure = StreamFailure::kPacketNotSent;
            return;
        }
        ++result.packetsSent;
        if (k >= fullPackets) {
            return;  // the shorter last packet shows no percentage
        }
        if (k < kPausedPackets && hooks.pause) {
            hooks.pause(kFlashPreparePauseMs);
        }
        if (hooks.progress) {
            hooks.progress(TransferPercent(k + 1, fullPackets));
        }
    }
}

}  // namespace

StreamResult StreamFirmwareImage(DeviceManager& devices, std::span<const std::uint8_t> image,
                                 const StreamHooks& hooks) {
    StreamResult result;
    result.packetCount = ImagePacketCount(image.size());
    // Checked before the enter packet, so a refused image sends nothing to the mouse; packetCount
    // is already filled in.
    if (image.size() > kMaxFirmwareImageLength) {
        result.failure = StreamFailure::kImageTooLarge;
        return result;
    }
    result.enterSent = devices.SendUpgradePacket(BuildEnterUpgradePacket());
    if (!result.enterSent) {
        result.failure = StreamFailure::kEnterNotSent;
        return result;
    }
    SendImagePackets(devices, image, hooks, result);
    // Reached after a broken transfer too, since SendImagePackets reports failure only through the
    // result.
    result.leaveSent = devices.SendUpgradePacket(BuildLeaveUpgradePacket());
    // An earlier packet failure is kept as the cause; leaveSent still shows what became of the
    // leave packet.
    if (result.failure == StreamFailure::kNone && !result.leaveSent) {
        result.failure = StreamFailure::kLeaveNotSent;
    }
    return result;
}

}  // namespace pointrix::device
