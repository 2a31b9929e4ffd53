#include <gtest/gtest.h>

#include "device/protocol/button_codes.h"
#include "device/protocol/command_codes.h"
#include "device/protocol/frames.h"
#include "support/device_test_support.h"

namespace pointrix::test {
namespace {

using namespace device;

std::vector<std::uint8_t> Of(const Frame& frame) {
    return {frame.bytes.begin(), frame.bytes.begin() + static_cast<std::ptrdiff_t>(frame.length)};
}

// Expected frame: the given leading bytes, zeros, and the checksum at 32.
std::vector<std::uint8_t> Expect(std::initializer_list<int> leading, std::size_t length,
                                 int checksum) {
    auto bytes = Bytes(leading, length);
    bytes[32] = static_cast<std::uint8_t>(checksum);
    return bytes;
}

struct FrameCase {
    const char* name;
    Frame frame;
    std::vector<std::uint8_t> expected;
};

class FrameTable : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameTable, BuildsExactBytes) {
    const auto& c = GetParam();
    EXPECT_EQ(Hex(Of(c.frame)), Hex(c.expected)) << c.name;
}

const SensorLimits kSensor4Limits = LookupSensorLimits(4, SensorTableVariant::kRefresh);

LightingRow Light(int mode) {
    return {mode, 3, 2, {0x0000FF, 0x00FF00, 0xFF0000, 0x010203, 0, 0xFFFFFF, 0x808080}};
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FrameTable,
    testing::Values(
        FrameCase{"report rate 4", BuildReportRateFrame(4),
                  Expect({0x00, 0x02, 0x00, 0x01, 0x01, 0x04}, 65, 0x04)},
        // index 1 of 4 stages; 12000 and 50 are limited to the sensor's 8000 and 100
        FrameCase{"dpi stages sensor 4",
                  BuildDpiStagesFrame({1, 4, {1600, 800, 400, 12000, 50, 3200}}, 4, kSensor4Limits),
                  Expect({0x00, 0x03, 0x00, 0x01, 0x25, 0x14, 0x10, 0x00, 0x10, 0x00,
                          0x08, 0x00, 0x08, 0x00, 0x04, 0x00, 0x04, 0x00, 0x50, 0x00,
                          0x50, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x00, 0x20, 0x00},
                         33, 0x2E)},
        FrameCase{"dpi stages sensor 17 high code",
                  BuildDpiStagesFrame({0, 1, {12000, 12000, 12000, 12000, 12000, 12000}}, 17,
                                      LookupSensorLimits(17, SensorTableVariant::kRefresh)),
                  Expect({0x00, 0x03, 0x00, 0x01, 0x25, 0x01, 0xDC, 0x00, 0xDC, 0x00,
                          0xDC, 0x00, 0xDC, 0x00, 0xDC, 0x00, 0xDC, 0x00, 0xDC, 0x00,
                          0xDC, 0x00, 0xDC, 0x00, 0xDC, 0x00, 0xDC, 0x00, 0xDC, 0x00},
                         33, (1 + 12 * 0xDC) & 0xFF)},
        FrameCase{"dpi colours",
                  BuildDpiColoursFrame({{255, 16711680, 65280, 0x123456, 0, 0xFFFFFF}}),
                  Expect({0x00, 0x04, 0x00, 0x01, 0x12, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
                          0xFF, 0x00, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF},
                         65, 0x96)},
        FrameCase{"lighting mode 0", BuildLightingFrame(Light(0)),
                  Expect({0x00, 0x05, 0x00, 0x01, 0x02, 0x00, 0x32}, 65, 0x32)},
        FrameCase{"lighting mode 1", BuildLightingFrame(Light(1)),
                  Expect({0x00, 0x05, 0x00, 0x01, 0x03, 0x01, 0x32, 0x00}, 65, 0x33)},
        FrameCase{"lighting mode 2", BuildLightingFrame(Light(2)),
                  Expect({0x00, 0x05, 0x00, 0x01, 0x18, 0x02, 0x32, 0x07, 0xFF, 0x00,
                          0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x03, 0x02, 0x01,
                          0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80},
                         65, (0x02 + 0x32 + 7 + 0xFF * 3 + 6 + 0xFF * 3 + 0x80 * 3) & 0xFF)},
        FrameCase{"lighting mode 3", BuildLightingFrame(Light(3)),
                  Expect({0x00, 0x05, 0x00, 0x01, 0x05, 0x03, 0x32, 0xFF, 0x00, 0x00}, 65,
                         (3 + 0x32 + 0xFF) & 0xFF)},
        FrameCase{"lighting mode 4", BuildLightingFrame(Light(4)),
                  Expect({0x00, 0x05, 0x00, 0x01, 0x02, 0x04, 0x32}, 65, 0x36)},
        FrameCase{"lighting unknown mode carries the header only", BuildLightingFrame(Light(7)),
                  Expect({0x00, 0x05, 0x00, 0x01, 0x00}, 65, 0)},
        // flag 53 has value 4 but not value 8
        FrameCase{"sensor options", BuildSensorOptionsFrame({2, 53}),
                  Expect({0x00, 0x06, 0x00, 0x01, 0x05, 0x02, 0x00, 0x01, 0x00, 0x00}, 65, 3)},
        FrameCase{"sensor options both switches", BuildSensorOptionsFrame({1, 12}),
                  Expect({0x00, 0x06, 0x00, 0x01, 0x05, 0x01, 0x01, 0x01}, 65, 3)},
        FrameCase{"power options", BuildPowerOptionsFrame({1, 1, 0, 8}),
                  Expect({0x00, 0x07, 0x00, 0x01, 0x04, 0x01, 0x01, 0x00, 0x08}, 65, 0x0A)},
        // Stored values beyond their fields are clamped, not cut to their low bits.
        FrameCase{"power options out of range", BuildPowerOptionsFrame({99999, -1, 2, 300}),
                  Expect({0x00, 0x07, 0x00, 0x01, 0x04, 0xFF, 0x00, 0x02, 0xFF}, 65,
                         (0xFF + 2 + 0xFF) & 0xFF)},
        FrameCase{"report rate out of range", BuildReportRateFrame(256),
                  Expect({0x00, 0x02, 0x00, 0x01, 0x01, 0xFF}, 65, 0xFF)},
        FrameCase{"sensor options out of range", BuildSensorOptionsFrame({-5, 0}),
                  Expect({0x00, 0x06, 0x00, 0x01, 0x05}, 65, 0)},
        // 99 stages are six, index 9 the last of them; -400 and 99999999 DPI the
        // sensor's limits
        FrameCase{
            "dpi stages out of range",
            BuildDpiStagesFrame({9, 99, {-400, 99999999, 400, 400, 400, 400}}, 4, kSensor4Limits),
            Expect({0x00, 0x03, 0x00, 0x01, 0x25, 0x56, 0x01, 0x00, 0x01, 0x00,
                    0x50, 0x00, 0x50, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00,
                    0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00},
                   33, (0x56 + 2 + 0xA0 + 32) & 0xFF)},
        FrameCase{"lighting levels out of range", BuildLightingFrame({1, 40, -3, {}}),
                  Expect({0x00, 0x05, 0x00, 0x01, 0x03, 0x01, 0xF0, 0x00}, 65, 0xF1)},
        FrameCase{"button map factory", BuildButtonMapFrame({}),
                  Expect({0x00, 0x09, 0x00, 0x01, 0x0F, 0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10,
                          0x04, 0x00, 0x10, 0x08, 0x00, 0x10, 0x10, 0x00, 0x40, 0x01, 0x00},
                         33, 0xB0)},
        FrameCase{"restore defaults", BuildRestoreDefaultsFrame(),
                  Expect({0x00, 0x0F, 0x00, 0x01, 0x01, 0xFF}, 33, 0xFF)},
        FrameCase{"lighting read preparation", BuildPrepareLightingReadFrame(),
                  Expect({0x00, 0x0E, 0x00, 0x01, 0x01, 0x01}, 33, 0x01)},
        FrameCase{"device information", BuildReadFrame(kCmdDeviceInfo),
                  Expect({0x00, 0x10}, 33, 0)},
        FrameCase{"read dpi stages", BuildReadFrame(kCmdReadDpiStages),
                  Expect({0x00, 0x13}, 33, 0)}));

TEST(ButtonMapFrame, AssignmentsReplaceFactoryBytes) {
    std::vector<ButtonRow> rows = {
        {2, 2, 0x04, 0x03, 0, {}},         // Ctrl+Shift+A
        {3, 4, 7, 0, 0, MacroPlay{0, 5}},  // macro repeated 5 times
        {4, 4, 8, 0, 0, std::nullopt},     // macro that does not exist: unchanged
        {9, 1, 1, 0, 0, {}},               // lands on the checksum byte
        {19, 1, 1, 0, 0, {}},              // beyond the block: skipped
        {-1, 1, 1, 0, 0, {}},
    };
    const Frame frame = BuildButtonMapFrame(rows);
    EXPECT_EQ(frame.bytes[5 + 6], 0x70);
    EXPECT_EQ(frame.bytes[5 + 7], 0x03);
    EXPECT_EQ(frame.bytes[5 + 8], 0x04);
    EXPECT_EQ(frame.bytes[5 + 9], 0x90);
    EXPECT_EQ(frame.bytes[5 + 10], 0x23);
    EXPECT_EQ(frame.bytes[5 + 11], 0x05);
    EXPECT_EQ(frame.bytes[5 + 12], 0x10);  // button 4 keeps its factory 10 10 00
    EXPECT_EQ(frame.bytes[5 + 13], 0x10);
    EXPECT_EQ(frame.bytes[32], FrameChecksum(frame.View()));
    EXPECT_EQ(frame.length, 33u);
}

struct ButtonCase {
    ButtonRow row;
    std::optional<ButtonBytes> expected;
};

class ButtonCodes : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonCodes, Encodes) {
    const auto& c = GetParam();
    EXPECT_EQ(EncodeButtonFunction(c.row), c.expected)
        << "type " << c.row.type << " value " << c.row.value;
}

ButtonRow Fn(int type, int value, int value2 = 0, std::optional<MacroPlay> macro = {}) {
    return {1, type, value, value2, 0, macro};
}

INSTANTIATE_TEST_SUITE_P(
    Functions, ButtonCodes,
    testing::Values(
        ButtonCase{Fn(1, 1), ButtonBytes{0x10, 0x01, 0x00}},
        ButtonCase{Fn(1, 2), ButtonBytes{0x10, 0x04, 0x00}},
        ButtonCase{Fn(1, 4), ButtonBytes{0x30, 0x32, 0x03}},
        ButtonCase{Fn(1, 8), ButtonBytes{0x20, 0xFF, 0x00}},
        ButtonCase{Fn(1, 10), ButtonBytes{0x10, 0x00, 0xF6}},
        ButtonCase{Fn(1, 11), ButtonBytes{0x10, 0x00, 0x00}},
        ButtonCase{Fn(2, 0x04, 0x01), ButtonBytes{0x70, 0x01, 0x04}},
        ButtonCase{Fn(2, 0xE1, 0), ButtonBytes{0x70, 0x02, 0x00}},     // lone left Shift
        ButtonCase{Fn(2, 0xE6, 0x01), ButtonBytes{0x70, 0x01, 0x40}},  // Ctrl + right Alt
        ButtonCase{Fn(3, 1), ButtonBytes{0x80, 0x83, 0x01}},
        ButtonCase{Fn(3, 8), ButtonBytes{0x80, 0xE2, 0x00}},
        ButtonCase{Fn(3, 9), ButtonBytes{0x80, 0x00, 0x00}},
        ButtonCase{Fn(4, 3, 0, MacroPlay{1, 1}), ButtonBytes{0x90, 0x11, 0x00}},
        ButtonCase{Fn(4, 3, 0, MacroPlay{2, 1}), ButtonBytes{0x90, 0x41, 0x00}},
        ButtonCase{Fn(4, 3, 0, MacroPlay{3, 1}), ButtonBytes{0x90, 0x11, 0x00}},
        ButtonCase{Fn(4, 3, 0, MacroPlay{0, 0}), ButtonBytes{0x90, 0x01, 0x00}},
        ButtonCase{Fn(4, 3), std::nullopt}, ButtonCase{Fn(5, 1), ButtonBytes{0x40, 0x02, 0x00}},
        ButtonCase{Fn(5, 3), ButtonBytes{0x40, 0x01, 0x00}},
        ButtonCase{Fn(6, 1), ButtonBytes{0x60, 0x04, 0x00}},
        ButtonCase{Fn(6, 2), ButtonBytes{0x60, 0x01, 0x00}}, ButtonCase{Fn(6, 3), std::nullopt},
        ButtonCase{Fn(7, 0x105, 0x20), ButtonBytes{0x30, 0x05, 0x20}},
        ButtonCase{Fn(8, 1), ButtonBytes{0x80, 0x6F, 0x00}},
        ButtonCase{Fn(8, 5), ButtonBytes{0x80, 0x23, 0x02}},
        ButtonCase{Fn(8, 7), ButtonBytes{0x70, 0x08, 0x07}},
        ButtonCase{Fn(8, 11), ButtonBytes{0x70, 0x01, 0x1B}},
        ButtonCase{Fn(9, 42), ButtonBytes{0x60, 0x00, 0x00}}, ButtonCase{Fn(0, 1), std::nullopt},
        ButtonCase{Fn(10, 1), std::nullopt}));

TEST(ReplyDecoders, ReadTheirFields) {
    auto reply = Bytes({0x13, 0x00, 0, 0, 0x14, 16, 0, 16, 0, 0, 0, 0, 0, 80, 0}, 32);
    const auto dpi = DecodeDpiStages(reply, 4);
    ASSERT_TRUE(dpi);
    EXPECT_EQ(dpi->index, 1);
    EXPECT_EQ(dpi->count, 4);
    EXPECT_EQ(dpi->dpi[0], 1600);
    EXPECT_FALSE(dpi->dpi[1].has_value());  // code 0 decodes below 50
    EXPECT_EQ(dpi->dpi[2], 8000);

    const auto colours = DecodeDpiColours(Bytes({0x14, 0, 0, 0, 0xFF, 0, 0, 0x56, 0x34, 0x12}, 32));
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->rgb[0], 255u);
    EXPECT_EQ(colours->rgb[1], 0x123456u);

    EXPECT_EQ(DecodeLightingState(Bytes({0x15, 0, 0, 0, 2, 0x4A}, 32)), (LightingState{2, 4, 10}));
    EXPECT_EQ(DecodeSensorOptions(Bytes({0x16, 0, 0, 0, 3, 1, 0}, 32)),
              (SensorReading{3, true, false}));
    EXPECT_EQ(DecodePowerOptions(Bytes({0x17, 0, 0, 0, 5, 1, 0, 9}, 32)),
              (PowerOptions{5, 1, 0, 9}));
    EXPECT_EQ(DecodeReceiverVersion(Bytes({0x20, 0, 0, 0, 0x01, 0x07}, 32)), "107");
    EXPECT_EQ(DecodeReceiverVersion(Bytes({0x20, 0, 0, 0, 0x1A, 0x2B}, 32)), "1A2B");
    EXPECT_EQ(DecodeReportRate(Bytes({0x12, 0, 0, 0, 3}, 32)), 3);

    const auto info =
        DecodeDeviceInfo(Bytes({0x10, 0, 0, 0, 'A', 'L', 0x80, '1', 0, 0, 17, 0x40, 1, 77, 1}, 32));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identity, std::string("AL\x80"
                                          "1"));  // bytes kept as they came
    EXPECT_EQ(info->sensorCode, 17);
    EXPECT_EQ(info->rateLevel, 7);
    EXPECT_EQ(info->chargingState, 1);
    EXPECT_EQ(info->batteryLevel, 77);
    EXPECT_EQ(info->linkFlag, 1);
}

TEST(ReplyDecoders, ShortRepliesGiveNothing) {
    const auto reply = Bytes({0x13, 0x00, 0, 0, 0x14, 16, 0}, 26);  // one byte short of stage 5
    EXPECT_FALSE(DecodeDpiStages(reply, 4));
    EXPECT_FALSE(DecodeDpiColours(Bytes({0x14}, 21)));
    EXPECT_FALSE(DecodeReportRate(Bytes({0x12}, 4)));
    EXPECT_FALSE(DecodeLightingState(Bytes({0x15}, 5)));
    EXPECT_FALSE(DecodeSensorOptions(Bytes({0x16}, 6)));
    EXPECT_FALSE(DecodePowerOptions(Bytes({0x17}, 7)));
    EXPECT_FALSE(DecodeReceiverVersion(Bytes({0x20}, 5)));
    EXPECT_FALSE(DecodeDeviceInfo(Bytes({0x10}, 14)));
    EXPECT_TRUE(DecodeDeviceInfo(Bytes({0x10}, 15)));
}

TEST(RateCapability, Levels) {
    EXPECT_EQ(RateCapabilityLevel(0x10), 5);
    EXPECT_EQ(RateCapabilityLevel(0x20), 6);
    EXPECT_EQ(RateCapabilityLevel(0x40), 7);
    EXPECT_EQ(RateCapabilityLevel(0x30), 4);
    EXPECT_EQ(RateCapabilityLevel(0), 4);
}

TEST(Notifications, DecodeKnownAndIgnoreOthers) {
    EXPECT_EQ(std::get<LinkReport>(DecodeNotification(Bytes({0xC0, 1, 80, 1}, 32))),
              (LinkReport{true, 80, 1}));
    EXPECT_EQ(std::get<LinkReport>(DecodeNotification(Bytes({0xC0, 2, 0, 0}, 32))),
              (LinkReport{false, 0, 0}));
    EXPECT_EQ(std::get<DpiStageReport>(DecodeNotification(Bytes({0xC2, 0x25}, 32))),
              (DpiStageReport{2, 5}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(DecodeNotification(Bytes({0xC1, 1}, 32))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(DecodeNotification(Bytes({0xC0, 1}, 2))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(DecodeNotification({})));
}

TEST(SensorFlag, MergeKeepsOtherBits) {
    EXPECT_EQ(MergeSensorFlag(53, {1, true, false}), 57);  // 53 - 4 + 8
    EXPECT_EQ(MergeSensorFlag(53, {1, false, true}), 53);
    EXPECT_EQ(MergeSensorFlag(0, {1, true, true}), 12);
}

TEST(Colours, LowByteFirst) {
    EXPECT_EQ(ColourBytes(255), (std::array<std::uint8_t, 3>{0xFF, 0, 0}));
    EXPECT_EQ(ColourBytes(0x20A3FF), (std::array<std::uint8_t, 3>{0xFF, 0xA3, 0x20}));
    EXPECT_EQ(ColourFromBytes(0xFF, 0xA3, 0x20), 0x20A3FFu);
}

TEST(Checksum, SumsPayloadBytesOnly) {
    Frame frame = MakeFrame(0x02, 33, 0x01, 0x01);
    frame.bytes[4] = 0xFF;  // header bytes do not count
    for (std::size_t i = 5; i < 32; ++i) {
        frame.bytes[i] = 0x10;
    }
    EXPECT_EQ(FrameChecksum(frame.View()), (27 * 0x10) & 0xFF);
    EXPECT_EQ(FrameChecksum(std::span(frame.bytes.data(), 32)), 0);
}

}  // namespace
}  // namespace pointrix::test
