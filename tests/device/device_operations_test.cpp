/*
 * Runs the device read and write operations against a simulated mouse and checks both the frames
 * that reach it and what its memory holds afterwards. The fixture plugs in one cabled mouse, and
 * SentCodes turns the frames it received into a list of command codes that tests compare for
 * content and order. Tests with several phases clear the frame log between them, so a list covers
 * one phase. The last two tests build their own rig with a receiver in place of the cable.
 */
#include <gtest/gtest.h>

#include "device/device_operations.h"
#include "device/protocol/command_codes.h"
#include "support/device_test_support.h"

namespace pointrix::test {
namespace {

using namespace device;

class Operations : public testing::Test {
  protected:
    void SetUp() override {
        mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        rig.Start(kAlphaModel);
        // Frames that arrived while the rig started are dropped, so SentCodes lists what the test
        // itself causes.
        mouse->ClearReceivedFrames();
    }

    std::vector<int> SentCodes() const {
        std::vector<int> codes;
        for (const auto& frame : mouse->ReceivedFrames()) {
            // The command code is the second byte of a frame, so this relies on frames of two
            // bytes or more.
            codes.push_back(frame[1]);
        }
        return codes;
    }

    SimulatedRig rig;
    std::shared_ptr<SimulatedMouse> mouse;
    // Sensor 17 takes 100 to 12000 DPI in this variant, so the stages of SampleSettings, 400 to
    // 12000, lie within its range.
    SensorContext sensor{17, LookupSensorLimits(17, SensorTableVariant::kRefresh)};
};

DeviceSettings SampleSettings() {
    DeviceSettings settings;
    settings.buttons = {{1, 3, 4, 0, 0, {}}, {4, 5, 1, 0, 0, {}}};
    settings.lighting = LightingRow{2, 4, 1, {1, 2, 3, 4, 5, 6, 7}};
    settings.dpi = {2, 5, {400, 800, 1600, 3200, 6400, 12000}};
    // The first three are 0x0000FF, 0x00FF00 and 0xFF0000, one full channel each, so channels
    // swapped on just the write or the read side would show.
    settings.dpiColours = {{255, 65280, 16711680, 0x20A3FF, 0xFFFFFF, 0}};
    settings.reportRate = 3;
    settings.sensor = {2, 8};
    settings.power = {4, 0, 1, 6};
    return settings;
}

TEST_F(Operations, WriteAllSettingsInOrderAndReadBack) {
    const auto settings = SampleSettings();
    ASSERT_TRUE(WriteAllSettings(rig.devices, settings, true, sensor));
    EXPECT_EQ(SentCodes(), (std::vector<int>{0x09, 0x05, 0x03, 0x04, 0x02, 0x06, 0x07}));

    mouse->ClearReceivedFrames();
    const auto reading = ReadDeviceSettings(rig.devices, sensor.sensorCode, false);
    EXPECT_EQ(SentCodes(), (std::vector<int>{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
    EXPECT_EQ(reading.reportRate, 3);
    ASSERT_TRUE(reading.dpi);
    EXPECT_EQ(reading.dpi->index, 2);
    EXPECT_EQ(reading.dpi->count, 5);
    // The count is 5, yet the sixth stage must survive the trip too. Its 12000 lies on the coarser
    // part of the scale: 200 + (12000 - 10000) / 100 = code 220.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(reading.dpi->dpi[i], settings.dpi.dpi[i]) << i;
    }
    EXPECT_EQ(reading.dpiColours, settings.dpiColours);
    EXPECT_EQ(reading.lighting, (LightingState{2, 4, 1}));
    EXPECT_EQ(reading.sensor, (SensorReading{2, true, false}));
    EXPECT_EQ(reading.power, settings.power);
    EXPECT_FALSE(reading.receiverVersion);

    // Button n starts at byte 3 * n of the map: button 1 at 3, button 4 at 12.
    const auto buttons = mouse->Memory().blocks[kCmdWriteButtonMap];
    EXPECT_EQ(buttons[3], 0x80);  // button 1: media 0x00B6
    EXPECT_EQ(buttons[4], 0xB6);
    EXPECT_EQ(buttons[12], 0x40);  // button 4: DPI up
    EXPECT_EQ(buttons[13], 0x02);
}

// Lighting is left out in two ways, by the flag and by an empty row with the flag set. Either way
// 0x05 is the one code that drops out.
TEST_F(Operations, WithoutLightingNothingOfItIsSent) {
    auto settings = SampleSettings();
    ASSERT_TRUE(WriteAllSettings(rig.devices, settings, false, sensor));
    EXPECT_EQ(SentCodes(), (std::vector<int>{0x09, 0x03, 0x04, 0x02, 0x06, 0x07}));
    mouse->ClearReceivedFrames();
    settings.lighting.reset();
    ASSERT_TRUE(WriteAllSettings(rig.devices, settings, true, sensor));
    EXPECT_EQ(SentCodes(), (std::vector<int>{0x09, 0x03, 0x04, 0x02, 0x06, 0x07}));
}

TEST_F(Operations, AFailedWriteDoesNotStopTheOthers) {
    mouse->SetRejectedCommand(kCmdWriteDpiColours);
    EXPECT_FALSE(WriteAllSettings(rig.devices, SampleSettings(), false, sensor));
    // The rejected command still appears here because the mouse logs the frame before refusing it;
    // the refusal shows in the return value.
    EXPECT_EQ(SentCodes(), (std::vector<int>{0x09, 0x03, 0x04, 0x02, 0x06, 0x07}));
    EXPECT_EQ(mouse->Memory().blocks[kCmdWritePowerOptions][0], 4);
}

TEST_F(Operations, AVanishedMouseTakesNothingMore) {
    mouse->VanishAfterWrites(1);  // the button map is taken, then the mouse is gone
    EXPECT_FALSE(WriteAllSettings(rig.devices, SampleSettings(), true, sensor));
    EXPECT_EQ(SentCodes(), (std::vector<int>{0x09}));
}

TEST_F(Operations, PendingMacroGoesFirst) {
    PendingMacro macro{3, {}};
    // Eight pairs of a key step and a 20 pause make 16 steps. Each pair is stored as one four-byte
    // record, hence the 8 * 4 bytes expected below, which take two 0x08 frames.
    for (int i = 0; i < 8; ++i) {
        macro.steps.push_back({2, 0x41 + i});
        macro.steps.push_back({1, 20});
    }
    const std::vector<ButtonRow> rows = {{3, 4, 1, 0, 0, MacroPlay{0, 2}}};
    ASSERT_TRUE(WriteButtonMap(rig.devices, rows, macro));
    EXPECT_EQ(SentCodes(), (std::vector<int>{0x08, 0x08, 0x09}));
    const auto memory = mouse->Memory();
    ASSERT_EQ(memory.macros.count(3), 1u);
    EXPECT_EQ(memory.macros.at(3).size(), 8u * 4);
    EXPECT_EQ(memory.macros.at(3)[3], 0x04);  // A
    EXPECT_EQ(memory.macros.at(3)[1], 20);    // the pause after it
    EXPECT_EQ(memory.blocks[kCmdWriteButtonMap][9], 0x90);
    EXPECT_EQ(memory.blocks[kCmdWriteButtonMap][10], 0x23);
    EXPECT_EQ(memory.blocks[kCmdWriteButtonMap][11], 0x02);
}

TEST_F(Operations, RestoreDefaultsAndLightingRead) {
    ASSERT_TRUE(WriteReportRate(rig.devices, 1));
    EXPECT_TRUE(RestoreDeviceDefaults(rig.devices));
    EXPECT_EQ(ReadReportRate(rig.devices), AlphaModel(kAlphaCable).reportRate);
    mouse->ClearReceivedFrames();
    // Read on its own, lighting takes two frames, 0x0E and then 0x15, while ReadDeviceSettings
    // sends just 0x15 for it.
    const auto light = ReadLighting(rig.devices, 0);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->mode, AlphaModel(kAlphaCable).lighting.mode);
    EXPECT_EQ(SentCodes(), (std::vector<int>{0x0E, 0x15}));
}

TEST(OperationsOverReceiver, ReadsTheReceiverVersion) {
    SimulatedRig rig;
    rig.Add(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);
    rig.Start(kAlphaModel);
    const auto reading = ReadDeviceSettings(rig.devices, 17, true);
    EXPECT_EQ(reading.receiverVersion, "107");
    EXPECT_TRUE(reading.reportRate);
}

TEST(OperationsOverReceiver, WritesAfterTheLinkDropsFail) {
    SimulatedRig rig;
    auto receiver = rig.Add(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);
    rig.Start(kAlphaModel);
    ASSERT_TRUE(WriteReportRate(rig.devices, 3));
    receiver->SetLinked(false);
    EXPECT_FALSE(WriteReportRate(rig.devices, 1));
    // The failed write must leave the earlier value 3 in place.
    EXPECT_EQ(receiver->Memory().blocks[kCmdWriteReportRate][0], 3);
    // The link report read while waiting is still there for the poll.
    std::array<std::uint8_t, kNotificationLength> report{};
    ASSERT_TRUE(rig.devices.PollNotification(report, nullptr));
    EXPECT_EQ(report[0], kNotifyLink);
    EXPECT_EQ(report[1], 0);
}

}  // namespace
}  // namespace pointrix::test
