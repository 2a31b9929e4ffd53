#include "device/protocol/upgrade_packets.h"

#include <algorithm>
#include <iterator>

namespace pointrix::device {

namespace {

UpgradePacket ControlPacket(std::uint8_t code, std::uint8_t action) {
    UpgradePacket packet;
    packet.fill(kPadding);
    packet[0] = kUpgradeReportNumber;
    packet[1] = kUpgradeMarker;
    packet[2] = code;
    packet[3] = 0x00;
    packet[4] = action;
    return packet;
}

}  // namespace

std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001U)
                                  : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

UpgradePacket BuildEnterUpgradePacket() {
    return ControlPacket(0x02, 0x01);
}

UpgradePacket BuildLeaveUpgradePacket() {
    return ControlPacket(0x06, 0x02);
}

std::size_t ImagePacketCount(std::size_t imageLength) {
    return (imageLength + kPacketDataLength - 1) / kPacketDataLength;
}

std::size_t FullImagePacketCount(std::size_t imageLength) {
    return imageLength / kPacketDataLength;
}

UpgradePacket BuildImagePacket(std::span<const std::uint8_t> image, std::size_t packetIndex) {
    UpgradePacket packet;
    packet.fill(kPadding);
    packet[0] = kUpgradeReportNumber;
    packet[1] = kUpgradeMarker;
    packet[3] = 0x00;
    const std::size_t start = std::min(image.size(), packetIndex * kPacketDataLength);
    const std::size_t bytes = std::min(kPacketDataLength, image.size() - start);
    const std::size_t blocks =
        std::max<std::size_t>(1, (bytes + kBlockDataLength - 1) / kBlockDataLength);
    packet[kUpgradeLengthOffset] = static_cast<std::uint8_t>(blocks * kBlockLength);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint8_t* block = packet.data() + kFirstBlockOffset + b * kBlockLength;
        const auto sequence = static_cast<std::uint16_t>(packetIndex * kBlocksPerPacket + b);
        block[0] = static_cast<std::uint8_t>(sequence & 0xFF);
        block[1] = static_cast<std::uint8_t>(sequence >> 8);
        const std::size_t from = start + b * kBlockDataLength;
        const std::size_t count =
            from < start + bytes ? std::min(kBlockDataLength, start + bytes - from) : 0;
        std::copy_n(image.data() + from, count, block + 2);
        const std::uint16_t crc =
            Crc16Modbus(std::span<const std::uint8_t>(block, 2 + kBlockDataLength));
        block[18] = static_cast<std::uint8_t>(crc & 0xFF);
        block[19] = static_cast<std::uint8_t>(crc >> 8);
    }
    return packet;
}

int TransferPercent(std::size_t fullPackets, std::size_t fullPacketCount) {
    if (fullPacketCount == 0) {
        return 10;
    }
    return static_cast<int>(10 + (90 * fullPackets) / fullPacketCount);
}

std::optional<std::uint16_t> ImageHeaderRelease(std::span<const std::uint8_t> image) {
    constexpr std::uint8_t kMagic[4] = {'P', 'X', 'F', 'W'};
    if (image.size() < kImageHeaderLength ||
        !std::equal(std::begin(kMagic), std::end(kMagic), image.begin())) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(image[4] | (image[5] << 8));
}

std::optional<std::uint16_t> ReleaseOfVersion(std::string_view version) {
    if (version.empty() || version.size() > 4) {
        return std::nullopt;
    }
    std::uint16_t release = 0;
    for (const char c : version) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        release = static_cast<std::uint16_t>(release * 16 + digit);
    }
    return release;
}

}  // namespace pointrix::device
