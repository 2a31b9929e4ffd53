#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pointrix::device {

// Everything on the upgrade interface is one 64-byte output report with report number 0x05.
inline constexpr std::size_t kUpgradePacketLength = 64;
using UpgradePacket = std::array<std::uint8_t, kUpgradePacketLength>;

inline constexpr std::uint8_t kUpgradeReportNumber = 0x05;
inline constexpr std::uint8_t kUpgradeMarker = 0x02;
inline constexpr std::size_t kUpgradeLengthOffset = 2;
inline constexpr std::size_t kFirstBlockOffset = 4;
inline constexpr std::size_t kBlockLength = 20;  // sequence, 16 data bytes, CRC
inline constexpr std::size_t kBlockDataLength = 16;
inline constexpr std::size_t kBlocksPerPacket = 3;
inline constexpr std::size_t kPacketDataLength = kBlockDataLength * kBlocksPerPacket;  // 48
inline constexpr std::uint8_t kPadding = 0xFF;

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final exclusive-or.
std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes);

UpgradePacket BuildEnterUpgradePacket();
UpgradePacket BuildLeaveUpgradePacket();

// Packets an image of imageLength bytes is sent in (the last one may be shorter).
std::size_t ImagePacketCount(std::size_t imageLength);
// The full 48-byte packets of an image: the divisor of the transfer percentage.
std::size_t FullImagePacketCount(std::size_t imageLength);

// Packet number packetIndex (from 0) of image: blocks 3k to 3k + 2, each with its sequence
// number and CRC; a short last block is padded, unused blocks stay padding. The caller keeps
// packetIndex below ImagePacketCount.
UpgradePacket BuildImagePacket(std::span<const std::uint8_t> image, std::size_t packetIndex);

// The percentage shown after full packet number fullPackets (counting from 1).
int TransferPercent(std::size_t fullPackets, std::size_t fullPacketCount);

// Every image starts with a 12-byte header:
//   0..3   "PXFW"
//   4..5   the release number the mouse reports once it runs the image, low byte first
//   6..9   body length, low byte first
//   10..11 CRC-16/MODBUS of the body, low byte first
inline constexpr std::size_t kImageHeaderLength = 12;

// The release number in an image's header; empty when image does not start with one.
std::optional<std::uint16_t> ImageHeaderRelease(std::span<const std::uint8_t> image);

// The release number a version text stands for: the mouse reports release 0x0108 as "108",
// so the text is read as 1 to 4 hexadecimal digits; empty for any other text.
std::optional<std::uint16_t> ReleaseOfVersion(std::string_view version);

}  // namespace pointrix::device
