/*
 * Builds the command frames sent to the mouse and decodes its replies and unsolicited reports.
 * Each builder starts from MakeFrame, fills the payload from byte 5 and ends in Finish, which adds
 * the checksum. Decoders work on data without the report number, so reply payloads start at byte
 * 4, one lower than in a frame. They check the length with Holds before reading, and return an
 * empty result when data is missing. The functions share no state and do no device access
 * themselves.
 */
#include "frames.h"

#include <algorithm>
#include <cstdio>

#include "command_codes.h"

namespace pointrix::device {

namespace {

// Keeps the low eight bits, which suits values that are split into bytes on purpose, such as a DPI
// code. Settings go through FieldByte instead, where 300 becomes 255 and not 44.
constexpr std::uint8_t Byte(int v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}
// A stored value reaches the mouse within its field: a value out of range
// (an imported file, a hand-edited store) is clamped, never cut to its low bits.
constexpr int Fit(int v, int low, int high) {
    return std::clamp(v, low, high);
}
constexpr std::uint8_t FieldByte(int v) {
    return static_cast<std::uint8_t>(Fit(v, 0, 0xFF));
}
// Each half is clamped to 0 to 15 first, so an oversized low value cannot spill into the high
// half: 2 and 6 give 0x26, 20 and 3 give 0xF3.
constexpr std::uint8_t Nibbles(int high, int low) {
    return static_cast<std::uint8_t>((Fit(high, 0, 0x0F) << 4) | Fit(low, 0, 0x0F));
}

// Writes three bytes from the given index without a range check; the caller has to leave room for
// them.
void PutColour(Frame& frame, std::size_t at, std::uint32_t rgb) {
    const auto bytes = ColourBytes(rgb);
    std::copy(bytes.begin(), bytes.end(), frame.bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Must be the last step of a builder, since a payload byte changed afterwards would no longer
// match the checksum.
Frame Finish(Frame frame) {
    ApplyChecksum(frame.Span());
    return frame;
}

// Takes a number of bytes, not an index: reading reply[4] needs a count of 5.
bool Holds(std::span<const std::uint8_t> reply, std::size_t bytes) {
    return reply.size() >= bytes;
}

}  // namespace

// Red sits in the lowest byte of the stored value, so 0x0080FF gives FF 80 00. ColourFromBytes
// reverses this.
std::array<std::uint8_t, 3> ColourBytes(std::uint32_t rgb) {
    return {Byte(static_cast<int>(rgb & 0xFF)), Byte(static_cast<int>((rgb >> 8) & 0xFF)),
            Byte(static_cast<int>((rgb >> 16) & 0xFF))};
}

std::uint32_t ColourFromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

Frame BuildReportRateFrame(int reportRate) {
    Frame frame = MakeFrame(kCmdWriteReportRate, kLongFrameLength, 0x01, 1);
    frame.bytes[kPayloadOffset] = FieldByte(reportRate);
    return Finish(frame);
}

// Packs the active stage and the stage count into one byte, then writes a four-byte group for
// every stage in the array, including those beyond the count.
Frame BuildDpiStagesFrame(const DpiStages& stages, int sensorCode, const SensorLimits& limits) {
    // The length byte is 0x25 here, not the payload length.
    Frame frame = MakeFrame(kCmdWriteDpiStages, kShortFrameLength, 0x01, 0x25);
    // The count is settled first because it bounds the index. A count of 0 becomes 1, which forces
    // the index to 0.
    const int count = Fit(stages.count, 1, static_cast<int>(stages.dpi.size()));
    frame.bytes[kPayloadOffset] = Nibbles(Fit(stages.index, 0, count - 1), count);
    for (std::size_t i = 0; i < stages.dpi.size(); ++i) {
        // Clamping comes before encoding because the limits are in DPI, not in codes.
        const int code = EncodeDpi(sensorCode, ClampDpi(stages.dpi[i], limits));
        const std::size_t at = kPayloadOffset + 1 + 4 * i;
        // The code goes out low byte first and is then repeated. On the default scale 1600 DPI is
        // code 31, sent as 1F 00 1F 00.
        frame.bytes[at] = Byte(code);
        frame.bytes[at + 1] = Byte(code >> 8);
        frame.bytes[at + 2] = Byte(code);
        frame.bytes[at + 3] = Byte(code >> 8);
    }
    return Finish(frame);
}

Frame BuildDpiColoursFrame(const DpiColours& colours) {
    Frame frame = MakeFrame(kCmdWriteDpiColours, kLongFrameLength, 0x01, 18);
    for (std::size_t i = 0; i < colours.rgb.size(); ++i) {
        PutColour(frame, kPayloadOffset + 3 * i, colours.rgb[i]);
    }
    return Finish(frame);
}

// The mode decides both the length byte and which colours follow. Modes 0, 1, 4 and 5 send no
// colour, mode 2 sends the colour list and mode 3 only the first colour.
Frame BuildLightingFrame(const LightingRow& row) {
    std::uint8_t length = 0;
    switch (row.mode) {
        case 0:
        case 4:
        case 5:
            length = 2;
            break;
        case 1:
            length = 3;
            break;
        case 2:
            length = 24;
            // Two bytes for mode and levels plus one for the slot count leave 21 bytes, enough for
            // seven colours of three bytes.
            break;
        case 3:
            length = 5;
            break;
        default:
            length = 0;
            break;
    }
    Frame frame = MakeFrame(kCmdWriteLighting, kLongFrameLength, 0x01, length);
    // An unknown mode yields a frame with a header, a zero length byte and an empty payload; the
    // mode value itself is not sent.
    if (length == 0) {
        return Finish(frame);
    }
    frame.bytes[kPayloadOffset] = Byte(row.mode);
    frame.bytes[kPayloadOffset + 1] = Nibbles(row.brightness, row.speed);
    if (row.mode == 2) {
        frame.bytes[kPayloadOffset + 2] = kLightColourSlots;
        for (std::size_t i = 0; i < row.colours.size(); ++i) {
            PutColour(frame, kPayloadOffset + 3 + 3 * i, row.colours[i]);
        }
    } else if (row.mode == 3) {
        PutColour(frame, kPayloadOffset + 2, row.colours[0]);
    }
    return Finish(frame);
}

// The two switches are single bits in the stored flag but separate 0 or 1 bytes in the frame. The
// length byte counts five bytes, of which the last two stay zero.
Frame BuildSensorOptionsFrame(const SensorOptions& options) {
    Frame frame = MakeFrame(kCmdWriteSensorOptions, kLongFrameLength, 0x01, 5);
    frame.bytes[kPayloadOffset] = FieldByte(options.liftoffHeight);
    frame.bytes[kPayloadOffset + 1] = (options.sensorFlag & kSensorSwitchA) ? 1 : 0;
    frame.bytes[kPayloadOffset + 2] = (options.sensorFlag & kSensorSwitchB) ? 1 : 0;
    return Finish(frame);
}

Frame BuildPowerOptionsFrame(const PowerOptions& options) {
    Frame frame = MakeFrame(kCmdWritePowerOptions, kLongFrameLength, 0x01, 4);
    frame.bytes[kPayloadOffset] = FieldByte(options.sleepLight);
    frame.bytes[kPayloadOffset + 1] = FieldByte(options.moveWakeup);
    frame.bytes[kPayloadOffset + 2] = FieldByte(options.moveCloseLight);
    frame.bytes[kPayloadOffset + 3] = FieldByte(options.buttonRespondTime);
    return Finish(frame);
}

// Block and frame use the same offsets, so button code k lands at byte 5 + 3k in both. Codes 0 to
// 8 fill bytes 5 to 31; assignments for higher codes stay in the block and are not sent.
Frame BuildButtonMapFrame(std::span<const ButtonRow> rows) {
    Frame frame = MakeFrame(kCmdWriteButtonMap, kShortFrameLength, 0x01, 15);
    const auto block = BuildButtonBlock(rows);
    // Only bytes 5 to 31 travel; byte 32 is the checksum.
    std::copy(block.begin() + kPayloadOffset, block.begin() + kChecksumOffset,
              frame.bytes.begin() + kPayloadOffset);
    return Finish(frame);
}

Frame BuildRestoreDefaultsFrame() {
    Frame frame = MakeFrame(kCmdRestoreDefaults, kShortFrameLength, 0x01, 1);
    frame.bytes[kPayloadOffset] = 0xFF;
    return Finish(frame);
}

Frame BuildPrepareLightingReadFrame() {
    Frame frame = MakeFrame(kCmdPrepareLightingRead, kShortFrameLength, 0x01, 1);
    frame.bytes[kPayloadOffset] = 0x01;
    return Finish(frame);
}

// With an all-zero payload the checksum is 0, and the command code is the only byte that differs
// from zero.
Frame BuildReadFrame(std::uint8_t code) {
    return Finish(MakeFrame(code, kShortFrameLength, 0, 0));
}

std::optional<int> DecodeReportRate(std::span<const std::uint8_t> reply) {
    if (!Holds(reply, kReplyPayloadOffset + 1)) {
        return std::nullopt;
    }
    return reply[kReplyPayloadOffset];
}

std::optional<DpiStagesReading> DecodeDpiStages(std::span<const std::uint8_t> reply,
                                                int sensorCode) {
    // The last two bytes of the final group only repeat its code and are never read, so a reply
    // that ends before them is still accepted.
    if (!Holds(reply, kReplyPayloadOffset + 1 + 4 * std::size_t{kSentDpiStages} - 2)) {
        return std::nullopt;
    }
    DpiStagesReading reading;
    const std::uint8_t packed = reply[kReplyPayloadOffset];
    // Index and count are passed on as the mouse reports them, each 0 to 15. They are not limited
    // to the size of the dpi array, so check them before using them as a subscript.
    reading.index = packed >> 4;
    reading.count = packed & 0x0F;
    for (std::size_t i = 0; i < reading.dpi.size(); ++i) {
        const std::size_t at = kReplyPayloadOffset + 1 + 4 * i;
        // Only the first copy of the code is used, low byte first: 1F 00 is 31.
        const int code = reply[at] | (reply[at + 1] << 8);
        const int dpi = DecodeDpi(sensorCode, code);
        // A stage below 50 DPI stays nullopt without failing the whole reading. For sensor 5, code
        // 0 decodes to 0 and is left empty.
        if (dpi >= kLowestStoredDpi) {
            reading.dpi[i] = dpi;
        }
    }
    return reading;
}

std::optional<DpiColours> DecodeDpiColours(std::span<const std::uint8_t> reply) {
    if (!Holds(reply, kReplyPayloadOffset + 3 * std::size_t{kSentDpiStages})) {
        return std::nullopt;
    }
    DpiColours colours;
    for (std::size_t i = 0; i < colours.rgb.size(); ++i) {
        const std::size_t at = kReplyPayloadOffset + 3 * i;
        colours.rgb[i] = ColourFromBytes(reply[at], reply[at + 1], reply[at + 2]);
    }
    return colours;
}

std::optional<LightingState> DecodeLightingState(std::span<const std::uint8_t> reply) {
    if (!Holds(reply, kReplyPayloadOffset + 2)) {
        return std::nullopt;
    }
    const std::uint8_t packed = reply[kReplyPayloadOffset + 1];
    // The first payload byte is the mode; the high and low halves of the second follow the order
    // BuildLightingFrame packs them in, brightness then speed.
    return LightingState{reply[kReplyPayloadOffset], packed >> 4, packed & 0x0F};
}

std::optional<SensorReading> DecodeSensorOptions(std::span<const std::uint8_t> reply) {
    if (!Holds(reply, kReplyPayloadOffset + 3)) {
        return std::nullopt;
    }
    // Only the exact value 1 counts as on; any other byte reads as off.
    return SensorReading{reply[kReplyPayloadOffset], reply[kReplyPayloadOffset + 1] == 1,
                         reply[kReplyPayloadOffset + 2] == 1};
}

// Both switch bits are cleared before the reported ones are set, otherwise a switch turned off on
// the mouse would stay on in the stored flag. With A worth 8 and B worth 4, a stored 13 and a
// reading of only B give 13 - 12 + 4 = 5.
int MergeSensorFlag(int storedFlag, const SensorReading& reading) {
    int flag = storedFlag & ~(kSensorSwitchA | kSensorSwitchB);
    if (reading.switchA) {
        flag |= kSensorSwitchA;
    }
    if (reading.switchB) {
        flag |= kSensorSwitchB;
    }
    return flag;
}

std::optional<PowerOptions> DecodePowerOptions(std::span<const std::uint8_t> reply) {
    if (!Holds(reply, kReplyPayloadOffset + 4)) {
        return std::nullopt;
    }
    const std::size_t at = kReplyPayloadOffset;
    return PowerOptions{reply[at], reply[at + 1], reply[at + 2], reply[at + 3]};
}

std::optional<std::string> DecodeReceiverVersion(std::span<const std::uint8_t> reply) {
    if (!Holds(reply, kReplyPayloadOffset + 2)) {
        return std::nullopt;
    }
    char text[8];
    // Only the second byte is padded, so 01 and 05 give "105". Two bytes need at most four digits
    // and a terminator, which fits the buffer.
    std::snprintf(text, sizeof text, "%X%02X", reply[kReplyPayloadOffset],
                  reply[kReplyPayloadOffset + 1]);
    return std::string(text);
}

// Compares the whole byte, not single bits, so a combination such as 0x30 falls to level 4 like
// any unlisted value.
int RateCapabilityLevel(int capabilityByte) {
    switch (capabilityByte) {
        case 0x10:
            return 5;
        case 0x20:
            return 6;
        case 0x40:
            return 7;
        default:
            return 4;
    }
}

std::optional<DeviceInfo> DecodeDeviceInfo(std::span<const std::uint8_t> reply) {
    // The highest index read below is 14, hence 15 bytes.
    if (!Holds(reply, 15)) {
        return std::nullopt;
    }
    DeviceInfo info;
    for (std::size_t i = 4; i < 8; ++i) {
        // The four identity bytes are appended as raw characters, so the string may hold
        // unprintable or zero bytes; use its size, not a terminator, to find its end.
        info.identity.push_back(static_cast<char>(reply[i]));
    }
    info.sensorCode = reply[10];
    // The raw capability byte is kept beside the level derived from it, since several bytes map to
    // level 4.
    info.rateCapability = reply[11];
    info.rateLevel = RateCapabilityLevel(reply[11]);
    info.chargingState = reply[12];
    info.batteryLevel = reply[13];
    info.linkFlag = reply[14];
    return info;
}

// Unsolicited reports carry their data right after the code, from byte 1, and not at the reply
// payload offset. The length needed depends on the code: four bytes for a link report, two for a
// stage report.
Notification DecodeNotification(std::span<const std::uint8_t> report) {
    if (report.empty()) {
        return std::monostate{};
    }
    if (report[0] == kNotifyLink && report.size() >= 4) {
        return LinkReport{report[1] == 1, report[2], report[3]};
    }
    if (report[0] == kNotifyDpiStage && report.size() >= 2) {
        // Packed like the DPI stages reply, index in the high half: C2 26 means index 2 of 6
        // stages.
        return DpiStageReport{report[1] >> 4, report[1] & 0x0F};
    }
    return std::monostate{};
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The space goes before every byte except the first, so 0A FF gives "0a ff" with nothing
        // trailing, and empty input gives an empty string.
        if (i > 0) {
            text.push_back(' ');
        }
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace pointrix::device
