/*
 * Creates command frames with a filled header and computes their checksum. The payload must be
 * written between MakeFrame and ApplyChecksum, because the sum covers it.
 */
#include "frame.h"

namespace pointrix::device {

std::uint8_t FrameChecksum(std::span<const std::uint8_t> frame) {
    if (frame.size() <= kChecksumOffset) {
        return 0;
    }
    unsigned sum = 0;
    // The header and the checksum byte are left out, so applying the checksum twice gives the same
    // result. A sum of 0x101 is stored as 0x01.
    for (std::size_t i = kPayloadOffset; i < kChecksumOffset; ++i) {
        sum += frame[i];
    }
    return static_cast<std::uint8_t>(sum & 0xFFu);
}

void ApplyChecksum(std::span<std::uint8_t> frame) {
    if (frame.size() > kChecksumOffset) {
        frame[kChecksumOffset] = FrameChecksum(frame);
    }
}

Frame MakeFrame(std::uint8_t code, std::size_t frameLength, std::uint8_t partByte,
                std::uint8_t lengthByte) {
    Frame frame;
    // Capped at the buffer size so that View and Span never reach past the array.
    frame.length = frameLength > kLongFrameLength ? kLongFrameLength : frameLength;
    frame.bytes[0] = 0x00;
    frame.bytes[kCommandOffset] = code;
    frame.bytes[2] = 0x00;
    frame.bytes[kPartOffset] = partByte;
    frame.bytes[kLengthOffset] = lengthByte;
    return frame;
}

}  // namespace pointrix::device
