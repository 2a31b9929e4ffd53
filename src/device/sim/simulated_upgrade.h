#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "device/protocol/upgrade_packets.h"

namespace pointrix::device {

// The image a simulated mouse takes: the header of upgrade_packets.h, then the body.
inline constexpr std::size_t kSimImageHeaderLength = kImageHeaderLength;

// An image of exactly totalLength bytes (at least the header) for that release number.
std::vector<std::uint8_t> BuildSimulatedFirmwareImage(std::uint16_t release,
                                                      std::size_t totalLength);

// Where the simulated upgrade stands; the refusals name why the last packet was turned down.
enum class SimUpgradeStatus {
    kIdle,            // no enter-upgrade packet yet
    kReceiving,       // entered, image packets coming
    kInstalled,       // left with a complete, valid image
    kBadPacket,       // wrong report number, marker, length byte or padding
    kOutOfOrder,      // a block number other than the next one, or data after the last packet
    kBadChecksum,     // a block whose CRC does not match
    kNotEntered,      // image data without the enter-upgrade packet
    kRefusedByFault,  // turned down by the injected fault
    kBadImage,        // left with an image that is short, too long or fails its own check
};

// Faults to inject; packet numbers count image packets from 0.
struct SimUpgradeFaults {
    std::optional<std::size_t> refusePacket;       // every write of it fails
    std::optional<std::size_t> vanishAfterPacket;  // it is taken, then the mouse is gone
    std::optional<std::size_t> latePacket;         // its first write fails, the answer comes late
    std::chrono::milliseconds lateBy{0};
};

// What a test can see of the upgrade side.
struct SimUpgradeReport {
    SimUpgradeStatus status = SimUpgradeStatus::kIdle;
    int enterPackets = 0;
    int leavePackets = 0;
    std::size_t imagePackets = 0;  // taken since the last enter
    int refusedWrites = 0;
    std::optional<std::uint16_t> installedRelease;  // of the last good image
    std::deque<std::vector<std::uint8_t>> writes;   // every write, taken or not (the last 4096)
};

// The device side of the upgrade interface. Not thread safe: the mouse calls it under its lock.
class SimulatedUpgrade {
  public:
    using Clock = std::chrono::steady_clock;

    struct WriteOutcome {
        int result = -1;                         // bytes taken, or -1
        bool vanish = false;                     // the mouse goes away after this write
        std::optional<std::uint16_t> installed;  // a good image was just completed
    };

    void SetFaults(const SimUpgradeFaults& faults) { faults_ = faults; }
    WriteOutcome HandleWrite(std::span<const std::uint8_t> report);

    // An answer that is due by now, copied into buffer; its length, or 0 when none is due.
    int TakeAnswer(std::span<std::uint8_t> buffer);
    std::optional<Clock::time_point> NextAnswerAt() const;

    const SimUpgradeReport& Report() const { return report_; }

  private:
    WriteOutcome Refuse(SimUpgradeStatus why);
    WriteOutcome Take(std::span<const std::uint8_t> report);
    WriteOutcome TakeImagePacket(std::span<const std::uint8_t> report);
    WriteOutcome Leave(std::span<const std::uint8_t> report);
    std::optional<std::uint16_t> CheckImage() const;

    SimUpgradeFaults faults_;
    SimUpgradeReport report_;
    bool entered_ = false;
    bool lastPacketSeen_ = false;  // a short packet ended the image
    std::size_t nextSequence_ = 0;
    std::vector<std::uint8_t> image_;  // the data of every block taken, padding included
    std::optional<std::size_t> lateWritePending_;  // the packet whose first write failed already
    struct Answer {
        Clock::time_point readyAt;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Answer> answers_;
};

}  // namespace pointrix::device
