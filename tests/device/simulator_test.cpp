/*
 * Drives the simulated mice with the same frames a program would send and checks both the replies
 * and the memory behind them. The first tests talk to a SimulatedMouse directly through Send,
 * which writes a frame and reads the answer. The tests that need a state file go through a
 * SimulatorBackend, and there the order matters: mice are added first, UseStateFile then ties them
 * to the file, and after that a handle is opened and written to. Program runs are played by
 * backends in separate scopes, or by two backends side by side when processes are to overlap.
 */
#include <gtest/gtest.h>

#include "device/protocol/command_codes.h"
#include "device/protocol/frames.h"
#include "support/device_test_support.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

using namespace device;

// Returns the answer cut to the number of bytes read. The buffer has room for 65 bytes, the report
// number and a 64-byte report, so byte n of the report is reply[n + 1]. A negative count from the
// read becomes 0 before the cast to size_t and gives an empty vector; callers that index the
// result therefore rely on an answer having come.
std::vector<std::uint8_t> Send(SimulatedMouse& mouse, const Frame& frame) {
    EXPECT_GT(mouse.HandleWrite(SimInterface::kConfiguration, frame.View()), 0);
    std::vector<std::uint8_t> reply(65, 0);
    const int n = mouse.HandleRead(SimInterface::kConfiguration, reply, 100);
    reply.resize(static_cast<std::size_t>(std::max(n, 0)));
    return reply;
}

// Two mice give four entries, listed mouse by mouse in the order they were added, with usage page
// 0x0001 ahead of 0xFFEF. Change depends on this order when it picks a mouse by its index.
TEST(Simulator, PresentsBothInterfaces) {
    SimulatorBackend backend;
    backend.AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    backend.AddMouse(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);
    const auto list = backend.Enumerate();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].usagePage, 0x0001);
    EXPECT_EQ(list[0].usage, 0x0000);
    EXPECT_EQ(list[1].usagePage, 0xFFEF);
    EXPECT_EQ(list[2].productId, kAlphaReceiver);
    EXPECT_EQ(list[2].productString, "Pointrix Alpha Receiver");
    std::string error;
    EXPECT_TRUE(backend.Open(list[1].path, &error));
    // Two mice were added and neither has this path, so the open must fail and leave a reason in
    // error.
    EXPECT_FALSE(backend.Open("sim:9:configuration", &error));
    EXPECT_FALSE(error.empty());
}

TEST(Simulator, AnswersTheDeviceInformation) {
    auto model = AlphaModel(kAlphaCable);
    // The battery values are set before the mouse is built from the model. Finding 64 and 1 in the
    // decoded reply shows that they come from the model and are not fixed in the simulator.
    model.batteryLevel = 64;
    model.chargingState = 1;
    SimulatedMouse mouse(model, ConnectionMode::kCable);
    const auto reply = Send(mouse, BuildReadFrame(kCmdDeviceInfo));
    ASSERT_EQ(reply.size(), 65u);  // report number, then the whole input report
    EXPECT_EQ(reply[0], 0x00);
    // The decoder expects the report without its leading report number; given the whole reply, it
    // would read each field one byte too early.
    const auto info = DecodeDeviceInfo(std::span(reply).subspan(1));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identity, "AL01");
    EXPECT_EQ(info->sensorCode, 17);
    EXPECT_EQ(info->rateCapability, 0x20);
    EXPECT_EQ(info->batteryLevel, 64);
    EXPECT_EQ(info->chargingState, 1);
    EXPECT_EQ(info->linkFlag, 1);
}

// The status is byte 2 of the reply, which is byte 1 of the report. The connection decides some
// answers: reading the receiver version is an unknown command on the cable but is accepted on the
// receiver.
TEST(Simulator, StatusBytes) {
    SimulatedMouse cable(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    EXPECT_EQ(Send(cable, BuildReportRateFrame(1))[2], kStatusAccepted);
    EXPECT_EQ(Send(cable, BuildReadFrame(0x55))[2], kSimStatusUnknownCommand);
    EXPECT_EQ(Send(cable, BuildReadFrame(kCmdReadReceiverVersion))[2], kSimStatusUnknownCommand);
    Frame damaged = BuildReportRateFrame(1);
    // Flipping all bits is certain to change the byte, so the frame no longer agrees with its
    // checksum. The same frame was accepted undamaged above, which leaves the checksum as the
    // reason for the refusal.
    damaged.bytes[32] ^= 0xFF;
    EXPECT_EQ(Send(cable, damaged)[2], kSimStatusBadChecksum);

    SimulatedMouse receiver(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);
    // With no mouse linked the receiver still answers for itself: a setting meant for the mouse is
    // refused, while device information and the receiver version are accepted.
    receiver.SetLinked(false, false);
    EXPECT_EQ(Send(receiver, BuildReportRateFrame(1))[2], kSimStatusNoMouse);
    const auto info = Send(receiver, BuildReadFrame(kCmdDeviceInfo));
    EXPECT_EQ(info[2], kStatusAccepted);
    EXPECT_EQ(info[1 + 14], 0);  // no mouse answers
    const auto version = Send(receiver, BuildReadFrame(kCmdReadReceiverVersion));
    EXPECT_EQ(version[2], kStatusAccepted);
    EXPECT_EQ(version[1 + 4], 0x01);
}

TEST(Simulator, ReadsReturnWhatWasWritten) {
    SimulatedMouse mouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    Send(mouse, BuildPowerOptionsFrame({3, 0, 1, 12}));
    const auto reply = Send(mouse, BuildReadFrame(kCmdReadPowerOptions));
    EXPECT_EQ(DecodePowerOptions(std::span(reply).subspan(1)), (PowerOptions{3, 0, 1, 12}));
    Send(mouse, BuildRestoreDefaultsFrame());
    // Comparing the whole memory, not just the power options, also shows any other block that
    // restoring left changed. The expected state depends on the model, so it is built from the
    // mouse's own.
    EXPECT_EQ(mouse.Memory(), SimulatedMouse::FactoryMemory(mouse.Model()));
}

TEST(Simulator, StartsFromTheFactoryState) {
    auto model = AlphaModel(kAlphaCable);
    model.reportRate = 3;
    // The first number comes back as the stage index and the second as the count, so swapping the
    // two would show as 3 and 2.
    model.dpi = {2, 3, {400, 800, 1600, 100, 100, 100}};
    SimulatedMouse mouse(model, ConnectionMode::kCable);
    const auto rate = Send(mouse, BuildReadFrame(kCmdReadReportRate));
    EXPECT_EQ(DecodeReportRate(std::span(rate).subspan(1)), 3);
    const auto stages = Send(mouse, BuildReadFrame(kCmdReadDpiStages));
    // The decoder needs the sensor code besides the bytes; 17 is what the Alpha model reports in
    // its device information.
    const auto dpi = DecodeDpiStages(std::span(stages).subspan(1), 17);
    ASSERT_TRUE(dpi);
    EXPECT_EQ(dpi->index, 2);
    EXPECT_EQ(dpi->count, 3);
    EXPECT_EQ(dpi->dpi[1], 800);
}

// The inner scope is the first run. Its backend and handle are gone before the second backend
// loads the file, so the rate 4 found at the end can have come only from there.
TEST(SimulatorState, KeepsMemoryBetweenRuns) {
    TempDir dir;
    const auto file = (dir / "mouse.state").string();
    {
        SimulatorBackend backend;
        auto mouse = backend.AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        std::string error;
        ASSERT_TRUE(backend.UseStateFile(file, &error)) << error;
        EXPECT_FALSE(ReadFile(file).empty());  // created from the factory state
        auto handle = backend.Open(backend.Enumerate()[0].path, &error);
        ASSERT_TRUE(handle);
        // No save is asked for after this write. The change has to reach the file through the
        // write itself, or at the latest when the backend is destroyed.
        handle->Write(BuildReportRateFrame(4).View());
    }
    SimulatorBackend backend;
    auto mouse = backend.AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    auto other = backend.AddMouse(BetaModel(), ConnectionMode::kCable);
    std::string error;
    ASSERT_TRUE(backend.UseStateFile(file, &error)) << error;
    EXPECT_EQ(mouse->Memory().blocks[kCmdWriteReportRate][0], 4);
    // The first run had no Beta mouse, so the file holds no entry for it. That must not fail the
    // load; the mouse simply stays in its factory state.
    EXPECT_EQ(other->Memory(), SimulatedMouse::FactoryMemory(other->Model()));
}

TEST(SimulatorState, EntriesOfOtherMiceSurvive) {
    TempDir dir;
    const auto file = (dir / "mouse.state").string();
    std::string error;
    {
        SimulatorBackend backend;
        auto beta = backend.AddMouse(BetaModel(), ConnectionMode::kCable);
        ASSERT_TRUE(backend.UseStateFile(file, &error));
        auto handle = backend.Open(backend.Enumerate()[0].path, &error);
        handle->Write(BuildReportRateFrame(1).View());
    }
    {
        // This run has the Alpha mouse alone. Beta's entry belongs to no mouse here, yet it must
        // still be in the file after whatever this run saves.
        SimulatorBackend backend;
        backend.AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        ASSERT_TRUE(backend.UseStateFile(file, &error));
    }
    SimulatorBackend backend;
    auto beta = backend.AddMouse(BetaModel(), ConnectionMode::kCable);
    ASSERT_TRUE(backend.UseStateFile(file, &error));
    EXPECT_EQ(beta->Memory().blocks[kCmdWriteReportRate][0], 1);
}

TEST(SimulatorState, DamagedFileIsReportedAndLeftAlone) {
    TempDir dir;
    const auto file = dir / "mouse.state";
    // The texts are wrong in different ways: an unknown first line, block content that is not
    // hexadecimal, a block number that is not accepted, and an entry without its closing end.
    for (const std::string& text :
         {std::string("not a state file\n"),
          std::string("pointrix-simulated-mouse-memory 1\nmouse x\nblock 02 zz\nend\n"),
          std::string("pointrix-simulated-mouse-memory 1\nmouse x\nblock 99 00\nend\n"),
          std::string("pointrix-simulated-mouse-memory 1\nmouse x\n")}) {
        ASSERT_TRUE(WriteFile(file, text));
        SimulatorBackend backend;
        auto mouse = backend.AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        std::string error;
        EXPECT_FALSE(backend.UseStateFile(file.string(), &error)) << text;
        EXPECT_NE(error.find("damaged"), std::string::npos);
        EXPECT_EQ(ReadFile(file), text);
        // A refused file must not be applied in part, so the mouse is still in its factory state.
        EXPECT_EQ(mouse->Memory(), SimulatedMouse::FactoryMemory(mouse->Model()));
    }
}

// One backend stands for one process using the file; each change goes
// through the mouse's configuration interface, as a program's would.
void Change(SimulatorBackend& backend, std::size_t mouse, const Frame& frame) {
    std::vector<std::string> configuration;
    // The mouse is picked by its place among the configuration entries, so 0 is the first one
    // added to this backend.
    for (const HidInterfaceInfo& info : backend.Enumerate()) {
        if (info.usagePage == 0x0001) {
            configuration.push_back(info.path);
        }
    }
    // A failed assertion here returns from Change alone; the calling test carries on after it.
    ASSERT_LT(mouse, configuration.size());
    std::string error;
    auto handle = backend.Open(configuration[mouse], &error);
    ASSERT_TRUE(handle) << error;
    EXPECT_GT(handle->Write(frame.View()), 0);
}

// The other sensor options keep the defaults of SensorOptions, so two of these frames carry
// different settings only in the lift-off height.
Frame LiftOff(int height) {
    SensorOptions options;
    options.liftoffHeight = height;
    return BuildSensorOptionsFrame(options);
}

// A run that reads the mouse and changes nothing leaves the file as it was,
// byte for byte, so it cannot put back what another process wrote meanwhile.
TEST(SimulatorState, ARunThatChangesNothingLeavesTheFileAlone) {
    TempDir dir;
    const auto file = (dir / "mouse.state").string();
    std::string error;
    {
        SimulatorBackend backend;
        backend.AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        ASSERT_TRUE(backend.UseStateFile(file, &error)) << error;
        Change(backend, 0, BuildReportRateFrame(4));
    }
    const std::string written = ReadFile(file) + "\n\n";  // not as this program writes it
    // The added newlines still load but would be lost if the file were written again, so the
    // comparison at the end catches even a rewrite with the same contents.
    ASSERT_TRUE(WriteFile(file, written));
    {
        SimulatorBackend backend;
        auto mouse = backend.AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        ASSERT_TRUE(backend.UseStateFile(file, &error)) << error;
        auto handle = backend.Open(backend.Enumerate()[0].path, &error);
        ASSERT_TRUE(handle);
        EXPECT_GT(handle->Write(BuildReadFrame(kCmdReadReportRate).View()), 0);
        std::vector<std::uint8_t> reply(65, 0);
        EXPECT_GT(handle->Read(reply, 100), 0);
        // The same value again is no change either.
        EXPECT_GT(handle->Write(BuildReportRateFrame(4).View()), 0);
        EXPECT_EQ(mouse->Memory().blocks[kCmdWriteReportRate][0], 4);
    }
    EXPECT_EQ(ReadFile(file), written);
}

// Two processes on one file, each with the same two mice: every change of
// either is in the file, whatever order they write in.
TEST(SimulatorState, TwoProcessesKeepEachOthersChanges) {
    TempDir dir;
    const auto file = (dir / "mouse.state").string();
    std::string error;
    SimulatorBackend first;
    SimulatorBackend second;
    // Both backends load the file before either changes a setting, so what each has loaded falls
    // behind as soon as the other saves.
    for (SimulatorBackend* backend : {&first, &second}) {
        backend->AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        backend->AddMouse(BetaModel(), ConnectionMode::kCable);
        ASSERT_TRUE(backend->UseStateFile(file, &error)) << error;
    }
    Change(first, 0, BuildReportRateFrame(4));   // alpha
    Change(second, 1, BuildReportRateFrame(1));  // beta
    // The second backend loaded the file before the first saved rate 4. Writing out that older
    // picture of the whole Alpha mouse would undo the rate, so the lift-off change must go in
    // without touching the other blocks.
    Change(second, 0, LiftOff(2));               // alpha, another part of it
    Change(first, 0, BuildReportRateFrame(3));   // alpha again, after the other's save
    Change(first, 1, LiftOff(1));                // beta, another part of it

    SimulatorBackend later;
    auto alpha = later.AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    auto beta = later.AddMouse(BetaModel(), ConnectionMode::kCable);
    ASSERT_TRUE(later.UseStateFile(file, &error)) << error;
    EXPECT_EQ(alpha->Memory().blocks[kCmdWriteReportRate],
              first.Mice()[0]->Memory().blocks[kCmdWriteReportRate]);
    EXPECT_EQ(alpha->Memory().blocks[kCmdWriteReportRate][0], 3);
    EXPECT_EQ(alpha->Memory().blocks[kCmdWriteSensorOptions],
              second.Mice()[0]->Memory().blocks[kCmdWriteSensorOptions]);
    EXPECT_EQ(beta->Memory().blocks[kCmdWriteReportRate][0], 1);
    EXPECT_EQ(beta->Memory().blocks[kCmdWriteSensorOptions],
              first.Mice()[1]->Memory().blocks[kCmdWriteSensorOptions]);
    // This guards the comparison of the sensor options above: if lift-off 2 gave the factory
    // block, that comparison would hold even with the change lost.
    EXPECT_NE(alpha->Memory().blocks[kCmdWriteSensorOptions],
              SimulatedMouse::FactoryMemory(alpha->Model()).blocks[kCmdWriteSensorOptions]);
}

TEST(SimulatorState, FormatReadsBack) {
    SimulatorState state;
    MouseMemory memory;
    // One block and one macro are filled, both away from index 0, so a format that drops either
    // kind or loses its index does not compare equal.
    memory.blocks[3][0] = 0x14;
    memory.macros[2] = {0x30, 0x01, 0x00, 0x04};
    state["1209:0001:41.4c.30.31:cable"] = memory;
    SimulatorState back;
    std::string error;
    ASSERT_TRUE(ParseSimulatorState(FormatSimulatorState(state), &back, &error)) << error;
    EXPECT_EQ(back, state);
}

}  // namespace
}  // namespace pointrix::test
