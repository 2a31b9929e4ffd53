#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pointrix::device {

// Output reports are 33 or 65 bytes including the report number 0x00.
inline constexpr std::size_t kShortFrameLength = 33;
inline constexpr std::size_t kLongFrameLength = 65;
inline constexpr std::size_t kCommandOffset = 1;
inline constexpr std::size_t kPartOffset = 3;
inline constexpr std::size_t kLengthOffset = 4;
inline constexpr std::size_t kPayloadOffset = 5;
inline constexpr std::size_t kChecksumOffset = 32;
inline constexpr std::size_t kMaxPartPayload = 27;

// Replies and notifications as the program sees them (report number removed).
inline constexpr std::size_t kReplyPayloadOffset = 4;

// One command as handed to the transaction: a zero-filled buffer and the
// number of bytes the command sends.
struct Frame {
    std::array<std::uint8_t, kLongFrameLength> bytes{};
    std::size_t length = kShortFrameLength;

    std::span<const std::uint8_t> View() const { return {bytes.data(), length}; }
    std::span<std::uint8_t> Span() { return {bytes.data(), length}; }
    bool operator==(const Frame&) const = default;
};

// A reply or unsolicited report, report number already removed.
struct Report {
    std::array<std::uint8_t, kLongFrameLength> bytes{};
    std::size_t length = 0;

    std::span<const std::uint8_t> View() const { return {bytes.data(), length}; }
};

// Sum of bytes 5 to 31 modulo 256; 0 for a buffer shorter than 33 bytes.
std::uint8_t FrameChecksum(std::span<const std::uint8_t> frame);
// Writes the checksum into byte 32 when the buffer has one.
void ApplyChecksum(std::span<std::uint8_t> frame);

// A frame with its header set (report number 0, code, 0, part, length) and
// the rest zero; the checksum is applied by the builders after the payload.
Frame MakeFrame(std::uint8_t code, std::size_t frameLength, std::uint8_t partByte,
                std::uint8_t lengthByte);

}  // namespace pointrix::device
