/*
 * Sends changes made through the feature functions to a simulated mouse and compares the frames it
 * receives with the stored values. Each change is stored first and names a task; RunWriteTask then
 * reads the database again and writes the matching frame, so storing has to come before sending.
 * Byte 1 of a frame tells the groups apart, and the values start at byte 5. The fixture's macro
 * hand-over is passed to each Send, so a pending macro would go out with the next button map. DPI
 * reset and reading the lighting back have task functions of their own.
 */
#include <gtest/gtest.h>

#include "device/protocol/frames.h"
#include "device/sim/simulator_backend.h"
#include "features/button_functions.h"
#include "features/device_values.h"
#include "features/dpi_stages.h"
#include "features/lighting.h"
#include "features/performance_options.h"
#include "features_fixture.h"

namespace pointrix::features {
namespace {

constexpr int kModel = 301;

// Changes made through the feature logic reach a simulated mouse as the
// frames the protocol builds from the stored values.
class DeviceWrites : public test::FeaturesTest {
  protected:
    // The supported-model entry repeats the simulated mouse's product id, FX01 and cable mode, and
    // it has to be set before Refresh looks for devices. The model is selected after that. Reply
    // delay and retry pause are zero to keep the tests quick.
    void SetUp() override {
        FeaturesTest::SetUp();
        device::SimulatedModel model;
        model.name = "Pointrix Fixture";
        model.devId = "FX01";
        model.productId = 0x0005;
        model.sensorCode = 17;
        mouse_ = backend_->AddMouse(model, ConnectionMode::kCable);
        mouse_->SetReplyDelay(std::chrono::milliseconds(0));
        devices_.SetSupportedModels({{0x1209, 0x0005, "", kModel, ConnectionMode::kCable, "FX01"}});
        devices_.SetRetryPause(0);
        devices_.Refresh();
        devices_.SetSelectedModel(kModel);
        // The same sensor code as the simulated model, since DPI values are encoded by sensor.
        sensor_.sensorCode = 17;
        sensor_.limits = device::LookupSensorLimits(17, device::SensorTableVariant::kRefresh);
    }

    // Runs the task and returns the last frame the mouse received.
    std::vector<std::uint8_t> Send(const FeatureChange& change) {
        EXPECT_TRUE(change.Accepted()) << change.error;
        // Frames from earlier writes are dropped first, so the last frame belongs to this change.
        // If the mouse received nothing, the result is empty.
        mouse_->ClearReceivedFrames();
        EXPECT_TRUE(RunWriteTask(change.task, devices_, db_, kProfile, sensor_, &handOver_));
        const auto frames = mouse_->ReceivedFrames();
        return frames.empty() ? std::vector<std::uint8_t>{} : frames.back();
    }
    static std::vector<std::uint8_t> Bytes(const device::Frame& frame) {
        return {frame.bytes.begin(), frame.bytes.begin() + static_cast<long>(frame.length)};
    }
    // Frames as written may carry the device's full report length.
    static std::vector<std::uint8_t> Head(std::vector<std::uint8_t> bytes, std::size_t n) {
        bytes.resize(n);
        return bytes;
    }

    std::shared_ptr<device::SimulatorBackend> backend_ =
        std::make_shared<device::SimulatorBackend>();
    // Declared after backend_, which its initialiser uses.
    device::DeviceManager devices_{backend_};
    std::shared_ptr<device::SimulatedMouse> mouse_;
    device::SensorContext sensor_;
    MacroHandOver handOver_;
};

TEST_F(DeviceWrites, EveryGroupReachesTheMouse) {
    const auto key = ParseButtonFunctionText("key:ctrl+shift+F5", nullptr);
    ASSERT_TRUE(key);
    std::vector<std::uint8_t> sent = Send(AssignButtonFunction(db_, kProfile, 2, key->function));
    const auto map = device::BuildButtonMapFrame(device::LoadButtonRows(db_, kProfile));
    ASSERT_GE(sent.size(), map.length);
    EXPECT_EQ(Head(sent, map.length), Bytes(map));
    // Button 2 starts at 5 + 2 × 3 = 11 and holds the key type, the modifiers Ctrl and Shift, and
    // the usage of F5.
    EXPECT_EQ(sent[5 + 6], 0x70);
    EXPECT_EQ(sent[5 + 7], 0x03);
    EXPECT_EQ(sent[5 + 8], 0x3E);

    sent = Send(EditDpiStageValue(db_, kProfile, 0, "12000", 17));
    const auto stages =
        device::BuildDpiStagesFrame(device::LoadDpiStages(db_, kProfile), 17, sensor_.limits);
    EXPECT_EQ(Head(sent, stages.length), Bytes(stages));
    EXPECT_EQ(sent[6], 220);  // 12000 DPI on sensor 17

    sent = Send(SetDpiStageColour(db_, kProfile, 1, 0x0080FF));
    EXPECT_EQ(sent[1], 0x04);
    // Stage colours take three bytes each, so stage 1 starts at 5 + 3 = 8. The low byte goes
    // first: 0x0080FF is sent as FF 80 00.
    EXPECT_EQ(sent[8], 0xFF);
    EXPECT_EQ(sent[9], 0x80);

    sent = Send(SetReportRate(db_, kProfile, 4));
    EXPECT_EQ(Head(sent, 7), (std::vector<std::uint8_t>{0, 0x02, 0, 0x01, 0x01, 0x04, 0}));

    sent = Send(SetSensorSwitches(db_, kProfile, true, false, false));
    EXPECT_EQ(sent[1], 0x06);
    // With just the first of the three switches on, the 1 is expected in byte 7 and not in byte 6.
    EXPECT_EQ(sent[6], 0);
    EXPECT_EQ(sent[7], 1);

    sent = Send(SetSleepTime(db_, kProfile, 180));
    EXPECT_EQ(sent[1], 0x07);
    EXPECT_EQ(sent[5], 180);

    ASSERT_TRUE(EnsureLightRows(db_, kProfile, {true, true, true, true, true, true}));
    LightChange light;
    light.brightness = 2;
    light.colours = {{1, 0x00FF00}};
    sent = Send(ChangeLightMode(db_, kProfile, 3, light));
    // After the 5 in byte 4 come five bytes: mode 3, then 0x22, then the green 0x00FF00 as 00 FF
    // 00.
    EXPECT_EQ(Head(sent, 10),
              (std::vector<std::uint8_t>{0, 0x05, 0, 0x01, 5, 3, 0x22, 0, 0xFF, 0}));
}

TEST_F(DeviceWrites, MacroGoesOutBeforeTheButtonMapOnce) {
    const int macroId = db_.CreateMacro("Quick");
    ASSERT_EQ(
        db_.SaveMacroEvents({{0, macroId, 2, 0, 0x41, 0, "A"}, {0, macroId, 3, 1, 0x41, 0, "A"}}),
        2);
    const FeatureChange change =
        AssignButtonFunction(db_, kProfile, 3, {kMacroBinding, macroId, 0, {}}, &handOver_);
    ASSERT_TRUE(change.Accepted());
    mouse_->ClearReceivedFrames();
    // RunWriteTask is called directly because Send returns only the last frame, and here the order
    // of two frames matters: the macro's steps have to arrive before the map that refers to them.
    ASSERT_TRUE(RunWriteTask(change.task, devices_, db_, kProfile, sensor_, &handOver_));
    auto frames = mouse_->ReceivedFrames();
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_EQ(frames[0][1], 0x08);
    EXPECT_EQ(frames[0][5], 3);  // the button code
    EXPECT_EQ(frames[1][1], 0x09);
    mouse_->ClearReceivedFrames();
    // The first run used up the hand-over, so repeating the same task sends the button map alone.
    ASSERT_TRUE(RunWriteTask(change.task, devices_, db_, kProfile, sensor_, &handOver_));
    frames = mouse_->ReceivedFrames();
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0][1], 0x09);
}

TEST_F(DeviceWrites, DpiResetStoresTheDescriptionAndSendsStagesAndColours) {
    // Stage 0 is moved away from its described value first, so the 400 read back below can only
    // come from the reset.
    ASSERT_TRUE(EditDpiStageValue(db_, kProfile, 0, "5000", 17).Accepted());
    mouse_->ClearReceivedFrames();
    ASSERT_TRUE(RunDpiResetTask(devices_, db_, kProfile, FixtureDescription(), sensor_));
    EXPECT_EQ(Key("dpi_group0_value"), "400");
    const auto frames = mouse_->ReceivedFrames();
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_EQ(frames[0][1], 0x03);
    EXPECT_EQ(frames[0][5], 0x24);
    EXPECT_EQ(frames[1][1], 0x04);
    EXPECT_EQ(frames[1][5], 0xFF);
}

TEST_F(DeviceWrites, LightingReadBackBecomesTheActiveRow) {
    ASSERT_TRUE(EnsureLightRows(db_, kProfile, {true, true, true, true, true, true}));
    // Gives mode 3 a stored colour, which the last check expects to find unchanged after the
    // read-back has set brightness and speed.
    ASSERT_TRUE(ApplyLightColour(db_, kProfile, 3, 0x00FF00).Accepted());
    // The simulated mouse reports its factory lighting: mode 3, brightness 3, speed 2.
    ASSERT_TRUE(RunReadLightingTask(devices_, db_, kProfile, 0));
    EXPECT_EQ(db_.GetActiveLightMode(kProfile), 3);
    store::LightSetting row;
    ASSERT_TRUE(db_.GetLight(kProfile, 3, row));
    EXPECT_EQ(row.brightness, 3);
    EXPECT_EQ(row.speed, 2);
    EXPECT_EQ(row.color_value[0], 0x00FF00);
}

TEST_F(DeviceWrites, NotAWriteTask) {
    // The DPI reset is run by RunDpiResetTask, so RunWriteTask reports false for it, as it does
    // for kNone.
    EXPECT_FALSE(RunWriteTask(Task::kDpiFactoryReset, devices_, db_, kProfile, sensor_));
    EXPECT_FALSE(RunWriteTask(Task::kNone, devices_, db_, kProfile, sensor_));
}

}  // namespace
}  // namespace pointrix::features
