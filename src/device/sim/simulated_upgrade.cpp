/*
 * Plays the receiving end of a firmware upgrade: an enter packet opens a session, image packets
 * are appended in sequence, and a leave packet ends it and has the collected image checked.
 * HandleWrite logs each packet and Take sorts it by its code byte. A refusal changes the status,
 * and only an accepted image packet or a new enter packet sets it back to kReceiving, so leaving
 * right after a refusal installs nothing. There is no lock here; SimulatedMouse calls in under its
 * own mutex.
 */
#include "simulated_upgrade.h"

#include <algorithm>

#include "device/protocol/upgrade_packets.h"

namespace pointrix::device {

namespace {

constexpr std::size_t kMaxLoggedWrites = 4096;
constexpr std::uint8_t kMagic[4] = {'P', 'X', 'F', 'W'};
// The control packets as the mouse expects them: code byte, action byte, padding after.
constexpr std::uint8_t kEnterCode = 0x02;
constexpr std::uint8_t kEnterAction = 0x01;
constexpr std::uint8_t kLeaveCode = 0x06;
constexpr std::uint8_t kLeaveAction = 0x02;

std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool AllPadding(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == kPadding; });
}

}  // namespace

// Header layout: four magic bytes, release at 4, body length at 6, checksum of the body at 10,
// numbers low byte first. CheckImage reads the same offsets, so both must change together. A total
// shorter than the header gives a header with an empty body.
std::vector<std::uint8_t> BuildSimulatedFirmwareImage(std::uint16_t release,
                                                      std::size_t totalLength) {
    const std::size_t length = std::max(totalLength, kSimImageHeaderLength);
    std::vector<std::uint8_t> image(length);
    const std::size_t bodyLength = length - kSimImageHeaderLength;
    for (std::size_t i = 0; i < bodyLength; ++i) {
        // Every byte value, 0xFF included, so padding cannot pass for data.
        image[kSimImageHeaderLength + i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
    }
    std::copy(std::begin(kMagic), std::end(kMagic), image.begin());
    image[4] = static_cast<std::uint8_t>(release & 0xFF);
    image[5] = static_cast<std::uint8_t>(release >> 8);
    for (int i = 0; i < 4; ++i) {
        // Low byte first: a body of 0x0123 bytes is written as 0x23, 0x01, 0, 0.
        image[6 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((bodyLength >> (8 * i)) & 0xFF);
    }
    const std::uint16_t crc =
        Crc16Modbus(std::span<const std::uint8_t>(image).subspan(kSimImageHeaderLength));
    image[10] = static_cast<std::uint8_t>(crc & 0xFF);
    image[11] = static_cast<std::uint8_t>(crc >> 8);
    return image;
}

// Collected data and the expected sequence number stay as they are, so the sender can repeat the
// packet.
SimulatedUpgrade::WriteOutcome SimulatedUpgrade::Refuse(SimUpgradeStatus why) {
    report_.status = why;
    ++report_.refusedWrites;
    return {};
}

SimulatedUpgrade::WriteOutcome SimulatedUpgrade::HandleWrite(std::span<const std::uint8_t> report) {
    // Logging comes before the checks, so refused packets are in the log too. Beyond 4096 the
    // oldest is dropped.
    if (report_.writes.size() >= kMaxLoggedWrites) {
        report_.writes.pop_front();
    }
    report_.writes.emplace_back(report.begin(), report.end());
    return Take(report);
}

SimulatedUpgrade::WriteOutcome SimulatedUpgrade::Take(std::span<const std::uint8_t> report) {
    // The exact length is required first, which keeps the fixed offsets read further on inside the
    // report.
    if (report.size() != kUpgradePacketLength || report[0] != kUpgradeReportNumber ||
        report[1] != kUpgradeMarker || report[3] != 0x00) {
        return Refuse(SimUpgradeStatus::kBadPacket);
    }
    const std::uint8_t code = report[kUpgradeLengthOffset];
    // The same byte is a code in control packets and a data length in image packets, so 2 and 6
    // are taken as codes before any length is considered.
    if (code == kEnterCode || code == kLeaveCode) {
        const std::uint8_t action = code == kEnterCode ? kEnterAction : kLeaveAction;
        if (report[4] != action || !AllPadding(report.subspan(5))) {
            return Refuse(SimUpgradeStatus::kBadPacket);
        }
        if (code == kLeaveCode) {
            return Leave(report);
        }
        // Entering again in the middle of a session starts over: image, sequence and packet count
        // are reset, while the count of enter packets and the log go on.
        ++report_.enterPackets;
        entered_ = true;
        lastPacketSeen_ = false;
        nextSequence_ = 0;
        image_.clear();
        lateWritePending_.reset();
        report_.imagePackets = 0;
        report_.status = SimUpgradeStatus::kReceiving;
        return {static_cast<int>(report.size()), false, std::nullopt};
    }
    return TakeImagePacket(report);
}

SimulatedUpgrade::WriteOutcome SimulatedUpgrade::TakeImagePacket(
    std::span<const std::uint8_t> report) {
    if (!entered_) {
        return Refuse(SimUpgradeStatus::kNotEntered);
    }
    const std::uint8_t lengthByte = report[kUpgradeLengthOffset];
    if (lengthByte != kBlockLength && lengthByte != 2 * kBlockLength &&
        lengthByte != 3 * kBlockLength) {
        return Refuse(SimUpgradeStatus::kBadPacket);
    }
    // A packet with fewer blocks than fit marks the end of the image, so nothing may follow it.
    if (lastPacketSeen_) {
        return Refuse(SimUpgradeStatus::kOutOfOrder);
    }
    const std::size_t blocks = lengthByte / kBlockLength;
    const auto unused = report.subspan(kFirstBlockOffset + blocks * kBlockLength);
    if (!AllPadding(unused)) {
        return Refuse(SimUpgradeStatus::kBadPacket);
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        // Each block is a two-byte sequence number, its data, and a checksum over both. The number
        // has 16 bits, so 65535 is followed by 0. All blocks are checked before any is stored; a
        // packet is taken whole or not at all.
        const std::uint8_t* block = report.data() + kFirstBlockOffset + b * kBlockLength;
        if (Le16(block) != ((nextSequence_ + b) & 0xFFFF)) {
            return Refuse(SimUpgradeStatus::kOutOfOrder);
        }
        const std::uint16_t crc =
            Crc16Modbus(std::span<const std::uint8_t>(block, 2 + kBlockDataLength));
        if (Le16(block + 2 + kBlockDataLength) != crc) {
            return Refuse(SimUpgradeStatus::kBadChecksum);
        }
    }

    // Counts accepted image packets from 0 since the enter packet. A refused packet does not
    // advance it, so refusePacket turns down each repeat as well.
    const std::size_t packet = report_.imagePackets;
    if (faults_.refusePacket && *faults_.refusePacket == packet) {
        return Refuse(SimUpgradeStatus::kRefusedByFault);
    }
    // Remembering the packet's number lets its repeat through. The status is left alone, so this
    // delay does not spoil the upgrade.
    if (faults_.latePacket && *faults_.latePacket == packet && lateWritePending_ != packet) {
        // Busy: this write fails, the answer to it comes when the mouse is ready again.
        lateWritePending_ = packet;
        std::vector<std::uint8_t> answer(kUpgradePacketLength, 0x00);
        answer[0] = kUpgradeReportNumber;
        answer[1] = kUpgradeMarker;
        answers_.push_back({Clock::now() + faults_.lateBy, std::move(answer)});
        ++report_.refusedWrites;
        return {};
    }

    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint8_t* data = report.data() + kFirstBlockOffset + b * kBlockLength + 2;
        image_.insert(image_.end(), data, data + kBlockDataLength);
    }
    // Counts blocks, not packets: after blocks 6, 7 and 8 the next packet must start with 9.
    nextSequence_ += blocks;
    lastPacketSeen_ = blocks < kBlocksPerPacket;
    ++report_.imagePackets;
    report_.status = SimUpgradeStatus::kReceiving;
    const bool vanish = faults_.vanishAfterPacket && *faults_.vanishAfterPacket == packet;
    return {static_cast<int>(report.size()), vanish, std::nullopt};
}

SimulatedUpgrade::WriteOutcome SimulatedUpgrade::Leave(std::span<const std::uint8_t> report) {
    ++report_.leavePackets;
    WriteOutcome outcome{static_cast<int>(report.size()), false, std::nullopt};
    // Leaving without a session is accepted and counted but installs nothing.
    if (!entered_) {
        return outcome;
    }
    entered_ = false;
    if (report_.status == SimUpgradeStatus::kReceiving) {
        outcome.installed = CheckImage();
        report_.status =
            outcome.installed ? SimUpgradeStatus::kInstalled : SimUpgradeStatus::kBadImage;
        if (outcome.installed) {
            report_.installedRelease = outcome.installed;
        }
    }
    image_.clear();
    return outcome;
}

std::optional<std::uint16_t> SimulatedUpgrade::CheckImage() const {
    if (image_.size() < kSimImageHeaderLength ||
        !std::equal(std::begin(kMagic), std::end(kMagic), image_.begin())) {
        return std::nullopt;
    }
    const std::size_t bodyLength = Le32(image_.data() + 6);
    const std::size_t length = kSimImageHeaderLength + bodyLength;
    // Whole blocks arrive: the image plus padding up to the end of its last block, no more.
    const std::size_t blocks = (length + kBlockDataLength - 1) / kBlockDataLength;
    // The length field comes from the image itself; one larger than everything received is
    // rejected before subspan uses it.
    if (bodyLength > image_.size() || image_.size() != blocks * kBlockDataLength ||
        !AllPadding(std::span<const std::uint8_t>(image_).subspan(length))) {
        return std::nullopt;
    }
    const auto body =
        std::span<const std::uint8_t>(image_).subspan(kSimImageHeaderLength, bodyLength);
    if (Crc16Modbus(body) != Le16(image_.data() + 10)) {
        return std::nullopt;
    }
    return Le16(image_.data() + 4);
}

// Returns 0 while no answer is due, which HandleRead takes as a reason to keep waiting.
int SimulatedUpgrade::TakeAnswer(std::span<std::uint8_t> buffer) {
    if (answers_.empty() || answers_.front().readyAt > Clock::now()) {
        return 0;
    }
    const auto& bytes = answers_.front().bytes;
    const std::size_t n = std::min(buffer.size(), bytes.size());
    std::copy_n(bytes.begin(), n, buffer.begin());
    answers_.pop_front();
    return static_cast<int>(n);
}

// Tells HandleRead how long it may sleep, since no signal comes when a late answer falls due.
std::optional<SimulatedUpgrade::Clock::time_point> SimulatedUpgrade::NextAnswerAt() const {
    if (answers_.empty()) {
        return std::nullopt;
    }
    return answers_.front().readyAt;
}

}  // namespace pointrix::device
