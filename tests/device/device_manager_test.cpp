/*
 * Exercises the device manager against simulated mice instead of real hardware. A test adds models
 * to a SimulatedRig, calls Start with the selected model so that interfaces are listed and
 * identified, and then talks to rig.devices. The handle returned by Add changes the mouse's
 * behaviour, such as silence, delay or loss of link, and shows the frames it received. Start
 * itself exchanges frames with the mouse, so faults aimed at one command are set after it, and
 * frames or trace lines are cleared before they are counted.
 */
#include <gtest/gtest.h>

#include "device/device_operations.h"
#include "device/protocol/command_codes.h"
#include "device/protocol/upgrade_packets.h"
#include "support/device_test_support.h"

namespace pointrix::test {
namespace {

using namespace device;

// Both mice are listed, but the current device follows the selected model, here Beta, although
// Alpha was added first.
TEST(Registry, ListsConfigurationInterfacesAndResolvesModels) {
    SimulatedRig rig;
    rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Add(BetaModel(), ConnectionMode::kCable);
    rig.Start(kBetaModel);

    const auto records = rig.devices.Records();
    ASSERT_EQ(records.size(), 2u);  // the upgrade interfaces are not listed
    EXPECT_EQ(records[0].modelNumber, kAlphaModel);
    EXPECT_EQ(records[0].identity, "AL01");
    EXPECT_EQ(records[0].index, 0);
    EXPECT_EQ(records[0].productString, "Pointrix Alpha");
    EXPECT_EQ(records[1].modelNumber, kBetaModel);
    EXPECT_EQ(records[1].index, 1);
    const auto current = rig.devices.CurrentDevice();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->productId, kBetaCable);
    EXPECT_EQ(rig.devices.ConnectionKind(), ConnectionMode::kCable);
    EXPECT_TRUE(rig.devices.IsOnline(kAlphaModel));
    EXPECT_FALSE(rig.devices.IsOnline(999));

    std::vector<HidDeviceInfo> list;
    ASSERT_TRUE(rig.devices.GetOnlineList(list));
    // The online list is narrowed to the selected model. Selecting 0 lifts that limit, so the
    // count goes from one to two.
    EXPECT_EQ(list.size(), 1u);
    rig.devices.SetSelectedModel(0);
    ASSERT_TRUE(rig.devices.GetOnlineList(list));
    EXPECT_EQ(list.size(), 2u);
}

TEST(Registry, CablePreferredOverReceiver) {
    SimulatedRig rig;
    rig.Add(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);  // enumerated first
    rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    const auto current = rig.devices.CurrentDevice();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->productId, kAlphaCable);
    EXPECT_EQ(current->connectionMode, ConnectionMode::kCable);
    EXPECT_EQ(rig.devices.ConnectionKind(), ConnectionMode::kCable);
    // The receiver loses the choice but stays known, so its release number can still be asked for
    // by connection mode.
    EXPECT_EQ(rig.devices.ReleaseNumberByMode(ConnectionMode::kReceiver), 0x0100u);
}

TEST(Registry, ReceiverWithoutLinkedMouse) {
    SimulatedRig rig;
    auto receiver = rig.Add(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);
    receiver->SetLinked(false, false);
    rig.Start(kAlphaModel);

    // Every record starts as answering, so the receiver is the current device
    // until its information reply says nobody is linked.
    ASSERT_TRUE(rig.devices.CurrentDevice());
    EXPECT_EQ(rig.devices.ConnectionKind(), ConnectionMode::kReceiver);
    const auto info = CurrentDeviceInfo(rig.devices);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->linkFlag, 0);

    // The link state is set by hand and the current handle is dropped, so the next lookup has to
    // choose again and finds no record that answers.
    rig.devices.SetLinkState(kAlphaModel, ConnectionMode::kReceiver, kLinkNoMouse);
    rig.devices.ClearCurrentHandle();
    EXPECT_FALSE(rig.devices.CurrentDevice());
    EXPECT_FALSE(rig.devices.IsOnline(kAlphaModel));
    std::vector<HidDeviceInfo> linked;
    // An empty linked list is still a successful call, since the receiver itself is present.
    ASSERT_TRUE(rig.devices.GetLinkedList(linked));
    EXPECT_TRUE(linked.empty());

    // The mouse links up: the receiver's report brings the record back.
    receiver->SetLinked(true);
    std::array<std::uint8_t, kNotificationLength> report{};
    int model = -1;
    ASSERT_TRUE(rig.devices.PollNotification(report, &model));
    EXPECT_EQ(report[0], kNotifyLink);
    EXPECT_EQ(report[1], 1);
    EXPECT_EQ(model, kAlphaModel);
    // The report alone makes the device current again; no Refresh is needed in between.
    ASSERT_TRUE(rig.devices.CurrentDevice());
    EXPECT_EQ(CurrentDeviceInfo(rig.devices)->linkFlag, 1);

    // And drops again.
    rig.devices.ClearCurrentHandle();
    rig.devices.SetLinkState(kAlphaModel, ConnectionMode::kReceiver, kLinkNoMouse);
    receiver->SetLinked(false);
    ASSERT_TRUE(rig.devices.PollNotification(report, &model));
    // The state was already set to kLinkNoMouse above, so this shows that a report with a zero
    // link byte does not revive the record the way the earlier one did.
    EXPECT_EQ(rig.devices.Records()[0].linkState, kLinkNoMouse);
}

TEST(Registry, LinkRefreshMarksLostReceivers) {
    SimulatedRig rig;
    auto receiver = rig.Add(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);
    rig.Start(kAlphaModel);
    receiver->SetLinked(false);
    rig.devices.RefreshLinkStates();
    // A refresh that finds no mouse uses kLinkLost, a different state from the kLinkNoMouse that
    // the other test sets by hand.
    EXPECT_EQ(rig.devices.Records()[0].linkState, kLinkLost);
}

TEST(Registry, ALinkReportTheRefreshReadsStillReachesThePoll) {
    SimulatedRig rig;
    auto receiver = rig.Add(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);
    rig.Start(kAlphaModel);
    // The mouse drops and links again before the refresh that follows the drop reads.
    receiver->SetLinked(false);
    std::array<std::uint8_t, kNotificationLength> report{};
    ASSERT_TRUE(rig.devices.PollNotification(report, nullptr));
    ASSERT_EQ(report[1], 0);
    receiver->SetLinked(true);
    // The refresh takes the new link report off the same interface while it looks for its own
    // reply. It must hand that report on, or the poll would never learn that the mouse is back.
    rig.devices.RefreshLinkStates();
    EXPECT_EQ(rig.devices.Records()[0].linkState, kLinkAnswers);
    // The buffer still holds the drop report with the same first byte, so it is cleared to prove
    // that the next poll really fills it.
    report.fill(0);
    ASSERT_TRUE(rig.devices.PollNotification(report, nullptr));
    EXPECT_EQ(report[0], kNotifyLink);
    EXPECT_EQ(report[1], 1);
}

TEST(Registry, AnInterruptEndsOnlyTheNotificationPollAndLosesNoReport) {
    SimulatedRig rig;
    auto receiver = rig.Add(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);
    rig.Start(kAlphaModel);
    std::array<std::uint8_t, kNotificationLength> report{};

    // The interrupt stays in force until it is cleared, so both polls below fail. The link report
    // raised meanwhile has to wait and come out of the first poll afterwards.
    rig.devices.InterruptPoll();
    // A command's reply is read whatever the poll was told.
    Frame frame = BuildReadFrame(kCmdReadReportRate);
    EXPECT_TRUE(rig.devices.SendCommand(frame.Span()));
    receiver->SetLinked(false);
    EXPECT_FALSE(rig.devices.PollNotification(report, nullptr));
    EXPECT_FALSE(rig.devices.PollNotification(report, nullptr));  // until cleared

    rig.devices.ClearPollInterrupt();
    ASSERT_TRUE(rig.devices.PollNotification(report, nullptr));
    EXPECT_EQ(report[0], kNotifyLink);
    EXPECT_EQ(report[1], 0);
}

TEST(Registry, ShortDevIdMatchesAnyReply) {
    SimulatedRig rig;
    auto model = AlphaModel(kAlphaCable);
    model.devId = "ZZ99";
    rig.Add(model, ConnectionMode::kCable);
    // The table is filled by hand instead of through Start, because the identity here must be the
    // two-letter "AL". It accepts whatever the mouse answers, even ZZ99, and gives the wildcard
    // number.
    rig.devices.SetSupportedModels(
        {{kVendor, kAlphaCable, "Alpha", kAlphaModel, ConnectionMode::kCable, "AL"}});
    rig.devices.SetRetryPause(0);
    // Refresh reads the supported models, so the table has to be set before it.
    rig.devices.Refresh();
    EXPECT_EQ(rig.devices.Records()[0].modelNumber, kWildcardModelNumber);
    EXPECT_EQ(rig.devices.ResolveModel(kVendor, kAlphaCable, ""), kWildcardModelNumber);
    // The short identity loosens only the identity check; a product id missing from the table
    // still resolves to 0.
    EXPECT_EQ(rig.devices.ResolveModel(kVendor, kBetaCable, "AL"), 0);
}

TEST(Registry, UnknownIdentityKeepsModelZero) {
    SimulatedRig rig;
    auto model = AlphaModel(kAlphaCable);
    model.devId = "al01";  // case matters
    rig.Add(model, ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    // The mouse stays in the list with model number 0, but it can become neither the current
    // device nor the target of a command.
    ASSERT_EQ(rig.devices.Records().size(), 1u);
    EXPECT_EQ(rig.devices.Records()[0].modelNumber, 0);
    EXPECT_FALSE(rig.devices.CurrentDevice());
    std::array<std::uint8_t, 65> frame{};
    EXPECT_FALSE(rig.devices.SendCommand(std::span(frame.data(), 33)));
}

TEST(Registry, UnsupportedInterfacesAreNotOpened) {
    SimulatedRig rig;
    // This product id is not among the supported ones, so no record is made at all, unlike a mouse
    // that merely gives an unknown identity.
    auto model = AlphaModel(0x000F);
    rig.Add(model, ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    EXPECT_TRUE(rig.devices.Records().empty());
    EXPECT_FALSE(rig.devices.CurrentDevice());
    EXPECT_EQ(rig.devices.ConnectionKind(), ConnectionMode::kNone);
    std::vector<HidDeviceInfo> list;
    // With no records the call itself fails, rather than succeeding with an empty list.
    EXPECT_FALSE(rig.devices.GetOnlineList(list));
}

TEST(Registry, NothingIsSentBeforeTheRefresh) {
    SimulatedRig rig;
    // The mouse is attached but Start is left out, so the manager has no record of it. The empty
    // frame list shows that the command was refused before anything was written.
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    Frame frame = BuildReportRateFrame(1);
    EXPECT_FALSE(rig.devices.SendCommand(frame.Span()));
    std::array<std::uint8_t, kNotificationLength> report{};
    EXPECT_FALSE(rig.devices.PollNotification(report, nullptr));
    EXPECT_TRUE(mouse->ReceivedFrames().empty());
}

TEST(Transaction, ConfirmedReplyReplacesTheBuffer) {
    SimulatedRig rig;
    rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    // The same buffer carries the request out and the reply back. The reply fills bytes 0 to 31
    // with the command code first, so byte 32 lies past it and must read as zero.
    Frame frame = BuildReadFrame(kCmdReadReportRate);
    std::size_t length = 0;
    ASSERT_TRUE(rig.devices.SendCommand(frame.Span(), &length));
    EXPECT_EQ(length, 32u);  // 33 bytes read, report number removed
    EXPECT_EQ(frame.bytes[0], kCmdReadReportRate);
    EXPECT_EQ(frame.bytes[1], 0x00);
    EXPECT_EQ(frame.bytes[4], 2);  // factory report rate
    EXPECT_EQ(frame.bytes[32], 0);
}

TEST(Transaction, NoConfirmationInFiftyReadsFails) {
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    // Drops the frames of the identification during Start, so that the count below covers this one
    // command.
    mouse->ClearReceivedFrames();
    mouse->SetAnswering(false);
    EXPECT_FALSE(WriteReportRate(rig.devices, 3));
    EXPECT_EQ(mouse->ReceivedFrames().size(), 1u);  // written once, never again

    // Replies that are not accepted count the same, and the buffer then
    // holds the last one read.
    mouse->SetAnswering(true);
    mouse->SetReplyStatus(0x05);
    // A refused reply differs from silence in one way: the call fails, but the caller can still
    // find the status 0x05 in byte 1.
    Frame frame = BuildReportRateFrame(3);
    EXPECT_FALSE(rig.devices.SendCommand(frame.Span()));
    EXPECT_EQ(frame.bytes[0], kCmdWriteReportRate);
    EXPECT_EQ(frame.bytes[1], 0x05);
}

TEST(Transaction, LateReplyWithinTheReadsIsTaken) {
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    // At 30 ms a read, six reads end after 180 ms without a reply and the seventh receives it, far
    // below the limit of fifty.
    mouse->SetReplyDelay(std::chrono::milliseconds(200));  // several 30 ms reads time out first
    EXPECT_TRUE(WriteReportRate(rig.devices, 3));
    EXPECT_EQ(ReadReportRate(rig.devices), 3);
}

TEST(Transaction, WriteFailureFailsAtOnce) {
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    mouse->SetFailWrites(true);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(WriteReportRate(rig.devices, 3));
    EXPECT_FALSE(ReadDpiStages(rig.devices, 17));
    // Not a timing goal: a failed write must not wait for replies at all.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
}

TEST(Transaction, DeviceVanishingMidTransaction) {
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    mouse->ClearReceivedFrames();
    mouse->VanishAfterWrites(2);  // the second macro part is taken, then the mouse is gone
    std::vector<MacroStep> steps;
    // Twenty steps are more than two frames can carry, so the macro is still being sent when the
    // mouse disappears.
    for (int i = 0; i < 20; ++i) {
        steps.push_back({2, 0x41});
    }
    EXPECT_FALSE(WriteMacro(rig.devices, 2, steps));
    // The count stays at two: after the failed write the remaining parts reach nobody.
    EXPECT_EQ(mouse->ReceivedFrames().size(), 2u);
    // The record still exists until the next Refresh, so commands and polls must cope with a
    // device that is listed but gone.
    EXPECT_FALSE(WriteReportRate(rig.devices, 1));
    EXPECT_FALSE(ReadDpiStages(rig.devices, 17));
    std::array<std::uint8_t, kNotificationLength> report{};
    EXPECT_FALSE(rig.devices.PollNotification(report, nullptr));

    rig.devices.Refresh();
    EXPECT_TRUE(rig.devices.Records().empty());
}

TEST(Transaction, ShortReplyIsAFailedRead) {
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    // The report rate is at index 4 once the report number is removed, so a reply of six bytes
    // still holds it. The stage, colour and power replies need more bytes and must fail rather
    // than return partly filled values.
    mouse->SetReplyLength(6);
    EXPECT_FALSE(ReadDpiStages(rig.devices, 17));
    EXPECT_FALSE(ReadDpiColours(rig.devices));
    EXPECT_FALSE(ReadPowerOptions(rig.devices));
    EXPECT_TRUE(ReadReportRate(rig.devices));  // its one byte is there
    EXPECT_TRUE(WriteReportRate(rig.devices, 1));
}

TEST(Transaction, UnsolicitedReportDuringATransactionIsKept) {
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    // The report is queued before the command is written, so the transaction meets it first. It
    // must neither take it for its reply nor throw it away.
    mouse->EmitDpiStageReport(2, 5);
    EXPECT_TRUE(WriteReportRate(rig.devices, 1));
    std::array<std::uint8_t, kNotificationLength> report{};
    std::size_t length = 0;
    int model = 0;
    ASSERT_TRUE(rig.devices.PollNotification(report, &model, &length));
    EXPECT_EQ(report[0], kNotifyDpiStage);
    // The two arguments 2 and 5 share one byte, one hex digit each, which gives 0x25.
    EXPECT_EQ(report[1], 0x25);
    EXPECT_EQ(model, kAlphaModel);
    EXPECT_FALSE(rig.devices.PollNotification(report, &model));  // nothing more
}

TEST(Trace, ReportsWrittenAndRead) {
    SimulatedRig rig;
    rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    std::vector<std::string> lines;
    // The hook receives messages of several levels, so the level is filtered here; otherwise other
    // messages would upset the count of two lines.
    rig.devices.SetTraceHook([&](int level, const std::string& message) {
        if (level == kTraceReport) {
            lines.push_back(message);
        }
    });
    rig.Start(kAlphaModel);
    lines.clear();
    ASSERT_TRUE(WriteReportRate(rig.devices, 4));
    ASSERT_EQ(lines.size(), 2u);
    std::string expectedWrite = "> 00 02 00 01 01 04";
    // Six bytes are spelled out above and the loop adds indices 6 to 64, which makes 65. They are
    // all zero except index 32, which is 04.
    for (int i = 6; i < 65; ++i) {
        expectedWrite += i == 32 ? " 04" : " 00";
    }
    EXPECT_EQ(lines[0], expectedWrite);
    EXPECT_EQ(lines[1].substr(0, 14), "< 02 00 00 00 ");
    // Two characters of marker, then 64 bytes of three characters each, less the missing last
    // space: 2 + 192 - 1 = 193. The read line is one byte shorter than the written one.
    EXPECT_EQ(lines[1].size(), 2 + 64 * 3 - 1);
}

TEST(Trace, InterestingPoints) {
    SimulatedRig rig;
    rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    std::vector<std::string> lines;
    // Installed before Start, because the messages expected below are produced while it runs.
    rig.devices.SetTraceHook([&](int level, const std::string& message) {
        if (level == kTraceInfo) {
            lines.push_back(message);
        }
    });
    rig.Start(kAlphaModel);
    // Only the first three messages and their order are fixed; later ones may be added freely.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "EnumerateDevice!");
    EXPECT_EQ(lines[1], "Open hid Device Suc!");
    EXPECT_EQ(lines[2], "UpdateUSBDevice path: sim:0:configuration");
}

TEST(Registry, SilentInterfaceIsListedWithoutModel) {
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    // Silenced before Start, so that the identification itself goes unanswered.
    mouse->SetAnswering(false);
    rig.Start(kAlphaModel);
    ASSERT_EQ(rig.devices.Records().size(), 1u);
    EXPECT_EQ(rig.devices.Records()[0].modelNumber, 0);
    EXPECT_TRUE(rig.devices.Records()[0].identity.empty());
    EXPECT_EQ(mouse->ReceivedFrames().size(), 2u);  // asked, then asked once more
    rig.devices.SetSelectedModel(0);
    // Selecting 0 lifts the model filter for lists, but it must not make a record with the
    // unresolved model number 0 count as online.
    EXPECT_FALSE(rig.devices.IsOnline(0));
}

TEST(Upgrade, InterfaceOpensAndTakesPackets) {
    SimulatedRig rig;
    rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    const auto packet = BuildEnterUpgradePacket();
    // Start opens only the configuration side. Upgrade packets are refused until the upgrade
    // interface has been opened by vendor and product id, and again once it is closed.
    EXPECT_FALSE(rig.devices.SendUpgradePacket(packet));
    // Beta is a known product but is not attached, so there is nothing to open.
    EXPECT_FALSE(rig.devices.OpenUpgradeInterface(kVendor, kBetaCable));
    ASSERT_TRUE(rig.devices.OpenUpgradeInterface(kVendor, kAlphaCable));
    EXPECT_TRUE(rig.devices.HasUpgradeInterface());
    EXPECT_TRUE(rig.devices.SendUpgradePacket(packet));
    rig.devices.CloseUpgradeInterface();
    EXPECT_FALSE(rig.devices.SendUpgradePacket(packet));
}

}  // namespace
}  // namespace pointrix::test
