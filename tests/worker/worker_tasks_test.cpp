/*
 * Feeds tasks, mouse reports and hotplug events to a worker and checks where their results show:
 * the frames the simulated mouse received, the calls the recording view kept and the values in the
 * settings database. A typical test starts the rig, clears what the start-up read left behind,
 * triggers one thing and waits for its effect. Tasks pushed through the rig are awaited with
 * WaitIdle. Reports and hotplug events do not raise the rig's count, so tests wait for the view
 * call they lead to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "device/protocol/command_codes.h"
#include "device/task_codes.h"
#include "worker_rig.h"

namespace pointrix::test {
namespace {

using device::ViewCall;

// Name and numbers must both match exactly, in order and length; other fields of the call are not
// compared. An empty list matches only a call recorded without numbers.
bool HasCall(const std::vector<ViewCall>& calls, const std::string& name,
             const std::vector<long long>& numbers) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const ViewCall& c) { return c.name == name && c.numbers == numbers; });
}

// Adds up the frames for every code from the start of the settings read to the power options, both
// included. It relies on the read commands having consecutive codes. The tests below expect 7 for
// one complete read, so a command added inside that range changes their number.
std::size_t SettingsReadFrames(const device::SimulatedMouse& mouse) {
    std::size_t n = 0;
    for (std::uint8_t code = device::kCmdStartSettingsRead; code <= device::kCmdReadPowerOptions;
         ++code) {
        n += WorkerRig::FramesWithCode(mouse, code);
    }
    return n;
}

// Equal tasks are not merged in the queue: three pushes give three frames.
TEST(WorkerTasks, TaskNineQueuedThreeTimesSendsThreeFrames) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    mouse->ClearReceivedFrames();
    for (int i = 0; i < 3; ++i) {
        rig.Push(device::Task::kWriteDpiStages);
    }
    ASSERT_TRUE(WorkerRig::WaitForFrames(*mouse, device::kCmdWriteDpiStages, 3, 3s));
    // The wait above ends at the third frame; only after the queue is done would a fourth one show
    // in the exact counts below.
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(WorkerRig::FramesWithCode(*mouse, device::kCmdWriteDpiStages), 3u);
    // The total equals the count for the one code, so the writes brought no other command with
    // them.
    EXPECT_EQ(mouse->ReceivedFrames().size(), 3u);
}

TEST(WorkerTasks, StartupReadStoresTheMouseSettingsOnce) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    const auto calls = rig.view->Calls();
    // In these tests 51 goes with a mouse on its cable, 52 with one on a receiver and 50 with a
    // lost link or device.
    EXPECT_TRUE(HasCall(calls, "SetStateText", {51}));
    // The second number is 0 for the cable and 1 for the receiver; the third drops to 0 when the
    // link is lost.
    EXPECT_TRUE(HasCall(calls, "SetDeviceState", {kTalonModel, 0, 1}));
    EXPECT_TRUE(HasCall(calls, "SetSelectDevice", {kTalonModel}));
    EXPECT_TRUE(HasCall(calls, "ShowPage", {static_cast<long long>(device::Page::kDpi), 1}));
    EXPECT_EQ(SettingsReadFrames(*mouse), 7u);
    // The mouse's own stage values are now those of the active profile.
    EXPECT_EQ(rig.db->GetConfigInt(1, "dpi_group1_value"), mouse->Model().dpi.dpi[1]);
    // Read through a second store on the same folder, so this sees what the worker saved and not a
    // value it merely holds.
    EXPECT_EQ(SettingsStore(rig.dir / "config").ReadDeviceType(), kTalonModel);
    // The lighting page's store part gave the new profile its lighting rows,
    // before the read stored the mouse's lighting state into them.
    EXPECT_GT(rig.db->CountLights(1), 0);
    EXPECT_EQ(rig.db->GetActiveLightMode(1), mouse->Model().lighting.mode);

    // A reload reads no more: the model was read in this run already.
    mouse->ClearReceivedFrames();
    rig.Push(device::Task::kReload);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(SettingsReadFrames(*mouse), 0u);
    // Until the read set is forgotten (a factory reset asks for that).
    rig.worker->ForgetSettingsRead();
    rig.Push(device::Task::kReload);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(SettingsReadFrames(*mouse), 7u);
}

TEST(WorkerTasks, TheRememberedModelGivesWayToTheOneThatIsPluggedIn) {
    WorkerRig rig;
    // Opened on the folder the worker's own settings use, so the model can be planted before Start
    // and read back afterwards.
    SettingsStore settings(rig.dir / "config");
    ASSERT_TRUE(settings.WriteDeviceType(201));  // a cable-only model, not plugged in
    rig.AddTalon(ConnectionMode::kReceiver);
    rig.Start();
    const auto calls = rig.view->Calls();
    EXPECT_TRUE(HasCall(calls, "SetSelectDevice", {kTalonModel}));
    EXPECT_TRUE(HasCall(calls, "SetStateText", {52}));
    // A remembered model that is absent must not lead to the empty view while another one is
    // plugged in.
    EXPECT_FALSE(HasCall(calls, "ShowNoDeviceView", {}));
    EXPECT_EQ(rig.worker->DeviceList().GetSelectDevice(), kTalonModel);
    EXPECT_EQ(settings.ReadDeviceType(), kTalonModel);
}

TEST(WorkerTasks, ASecondLinkReportDoesNotReadTheSettingsAgain) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kReceiver);
    rig.Start();
    ASSERT_EQ(SettingsReadFrames(*mouse), 7u);
    EXPECT_TRUE(HasCall(rig.view->Calls(), "SetStateText", {52}));

    mouse->ClearReceivedFrames();
    // With both records emptied, whatever is found below comes from the link change and not from
    // start-up.
    rig.view->Clear();
    mouse->SetLinked(false);
    // The calls are copied as soon as this returns, so the checks that follow also need the other
    // calls to have been recorded by then.
    ASSERT_TRUE(rig.view->WaitFor("ShowDeviceList", 3s, {0}));
    auto calls = rig.view->Calls();
    EXPECT_TRUE(HasCall(calls, "SetStateText", {50}));
    EXPECT_TRUE(HasCall(calls, "SetDeviceState", {kTalonModel, 1, 0}));
    EXPECT_TRUE(HasCall(calls, "ShowNoDevicePanels", {1}));
    EXPECT_TRUE(HasCall(calls, "ShowDeviceList", {0}));
    // The model shows DPI tips, so its pop-up goes.
    EXPECT_TRUE(HasCall(calls, "HideDpiPopup", {}));

    rig.view->Clear();
    mouse->SetLinked(true);
    ASSERT_TRUE(rig.view->WaitFor("ShowPage", 3s, {static_cast<long long>(device::Page::kDpi), 1}));
    calls = rig.view->Calls();
    EXPECT_TRUE(HasCall(calls, "SetStateText", {52}));
    EXPECT_TRUE(HasCall(calls, "SetDeviceState", {kTalonModel, 1, 1}));
    EXPECT_TRUE(HasCall(calls, "SelectPageTab", {1}));
    // The model was read at start-up, so linking again brings its page back without another seven
    // frames.
    EXPECT_EQ(SettingsReadFrames(*mouse), 0u);
}

TEST(WorkerTasks, AReceiverWithoutALinkedMouseEndsTheReadAfterTheInformation) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kReceiver);
    // Set before Start, so the start-up refresh already meets a receiver whose mouse is away.
    mouse->SetLinked(false, false);
    rig.Start();
    const auto calls = rig.view->Calls();
    // Shown as reached through the receiver, and no settings were read.
    EXPECT_TRUE(HasCall(calls, "SetDeviceState", {kTalonModel, 1, 1}));
    EXPECT_TRUE(HasCall(calls, "SetStateText", {52}));
    EXPECT_FALSE(HasCall(calls, "ShowPage", {static_cast<long long>(device::Page::kDpi), 1}));
    EXPECT_EQ(SettingsReadFrames(*mouse), 0u);
    const auto row = rig.worker->DeviceList().Find(kTalonModel);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->linkKind, ConnectionMode::kReceiver);

    // When the mouse links, it is asked who it is again and read.
    rig.view->Clear();
    mouse->SetLinked(true);
    ASSERT_TRUE(rig.view->WaitFor("ShowPage", 3s, {static_cast<long long>(device::Page::kDpi), 1}));
    // Start-up ended before the settings were read, so this link brings the full read, unlike a
    // second link after a complete one.
    EXPECT_EQ(SettingsReadFrames(*mouse), 7u);
}

TEST(WorkerTasks, ALinkReportWithoutBatteryLeavesTheBatteryAsItWas) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kReceiver);
    rig.Start();
    const auto before = rig.view->CallsNamed("SetBatteryInfo");
    ASSERT_FALSE(before.empty());
    // 70 is the level AddTalon gives the model, and 0 means not charging.
    EXPECT_EQ(before.back().numbers, (std::vector<long long>{70, 0}));

    rig.view->Clear();
    mouse->SetBattery(0, 1);  // the report then carries no battery information
    mouse->EmitLinkReport();
    ASSERT_TRUE(rig.view->WaitFor("ShowPage", 3s, {static_cast<long long>(device::Page::kDpi), 1}));
    ASSERT_TRUE(rig.WaitIdle());
    // Passes with no battery call at all; what it rules out is the 0 from the report replacing the
    // known 70.
    for (const auto& call : rig.view->CallsNamed("SetBatteryInfo")) {
        EXPECT_EQ(call.numbers, (std::vector<long long>{70, 0}));
    }

    rig.view->Clear();
    mouse->SetBattery(40, 1);
    mouse->EmitLinkReport();
    ASSERT_TRUE(rig.view->WaitFor("SetBatteryInfo", 3s, {40, 1}));
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.view->CallsNamed("SetBatteryInfo").back().numbers,
              (std::vector<long long>{40, 1}));
}

TEST(WorkerTasks, ALinkReportWithBatteryNeverShowsTheOlderLevel) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kReceiver);
    rig.Start();
    // Round one starts from 70 and goes to 40, round two goes from 40 to 12 and ends the charging,
    // so the older level always differs from the new one and would be noticed.
    for (const auto& [level, charging] : {std::pair{40, 1}, std::pair{12, 0}}) {
        rig.view->Clear();
        mouse->SetBattery(level, charging);
        mouse->EmitLinkReport();
        // Shown twice: from the device information, then from the report itself.
        const std::vector<long long> shown{level, charging};
        // Waiting for the second equal call makes sure both sources have shown their value before
        // the calls are checked one by one.
        ASSERT_TRUE(rig.view->WaitUntil(
            [&](const std::vector<device::ViewCall>& calls) {
                return std::count(calls.begin(), calls.end(),
                                  device::ViewCall{"SetBatteryInfo", shown, {}}) >= 2;
            },
            3s));
        // The kept device information is asked again, so nothing in between
        // shows the level before the report.
        for (const auto& call : rig.view->CallsNamed("SetBatteryInfo")) {
            EXPECT_EQ(call.numbers, (std::vector<long long>{level, charging})) << level;
        }
    }
}

TEST(WorkerTasks, ADpiStageReportStoresAndShowsTheStage) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    // The stored count is sent back unchanged, so the first report differs in the stage alone.
    const int count = rig.db->GetConfigInt(1, "dpi_count");
    rig.view->Clear();
    mouse->EmitDpiStageReport(3, count);
    ASSERT_TRUE(rig.view->WaitFor("ShowDpiStage", 3s, {3}));
    EXPECT_EQ(rig.db->GetConfigInt(1, "dpi_index"), 3);
    EXPECT_EQ(rig.view->Count("ShowDpiCount"), 0u);  // the count did not change

    // Now the stage stays at 3 and only the count moves. The view is not cleared in between, so
    // the single ShowDpiStage call below is still the one from the first report.
    mouse->EmitDpiStageReport(3, 4);
    ASSERT_TRUE(rig.view->WaitFor("ShowDpiCount", 3s, {4}));
    EXPECT_EQ(rig.db->GetConfigInt(1, "dpi_count"), 4);
    EXPECT_EQ(rig.view->Count("ShowDpiStage"), 1u);
}

TEST(WorkerTasks, UnpluggingTheLastDeviceShowsTheNoDeviceViewAndStopsPolling) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    // True for a mouse on its cable too, despite the name.
    ASSERT_TRUE(rig.worker->ReceiverPresent());
    rig.view->Clear();
    ASSERT_TRUE(rig.hotplug.Unplug(mouse));
    // Nothing in the rig feeds the handler by itself; the test passes the hotplug events on with
    // this call.
    EXPECT_EQ(rig.handler->HandleAll(rig.hotplug), 3);
    ASSERT_TRUE(rig.view->WaitFor("ShowNoDeviceView", 3s));
    ASSERT_TRUE(rig.view->WaitFor("ShowDeviceList", 3s, {0}));
    const auto calls = rig.view->Calls();
    EXPECT_TRUE(HasCall(calls, "SetStateText", {50}));
    EXPECT_TRUE(HasCall(calls, "SelectPageTab", {0}));
    EXPECT_TRUE(HasCall(calls, "SetAllDeviceState", {0}));
    EXPECT_FALSE(rig.worker->ReceiverPresent());
    EXPECT_TRUE(rig.devices->Records().empty());

    // Plugged in again: one arrival refresh finds it and reads nothing twice.
    rig.view->Clear();
    auto again = rig.hotplug.Replug(mouse);
    rig.handler->HandleAll(rig.hotplug);
    ASSERT_TRUE(rig.view->WaitFor("SetStateText", 3s, {51}));
    EXPECT_TRUE(rig.worker->ReceiverPresent());
}

TEST(WorkerTasks, TheDeviceVanishingInTheMiddleOfAWriteKeepsTheStore) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kReceiver);
    rig.Start();
    const int dpi = rig.db->GetConfigInt(1, "dpi_group0_value");
    const int rate = rig.db->GetConfigInt(1, "report_rate");
    mouse->ClearReceivedFrames();
    rig.view->Clear();
    // Two frames get through and the next write fails, which leaves the task cut off part way.
    mouse->VanishAfterWrites(2);
    rig.Push(device::Task::kWriteAll);
    // The write-failure handling of a receiver.
    ASSERT_TRUE(rig.view->WaitFor("SetDeviceState", 5s, {kTalonModel, 1, 1}));
    EXPECT_EQ(mouse->ReceivedFrames().size(), 2u);
    // The failed task leaves the stored values alone, so they still equal those noted before it.
    EXPECT_EQ(rig.db->GetConfigInt(1, "dpi_group0_value"), dpi);
    EXPECT_EQ(rig.db->GetConfigInt(1, "report_rate"), rate);

    // Its removal follows; the worker is still there to handle it.
    ASSERT_TRUE(rig.hotplug.Unplug(mouse));
    rig.handler->HandleAll(rig.hotplug);
    ASSERT_TRUE(rig.view->WaitFor("ShowNoDeviceView", 3s));
    EXPECT_FALSE(rig.worker->ReceiverPresent());
}

TEST(WorkerTasks, ACableWriteFailureChangesNothingShown) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    rig.view->Clear();
    mouse->SetRejectedCommand(device::kCmdWriteReportRate);
    rig.Push(device::Task::kWriteReportRate);
    // A rejected command is still recorded as received. Seeing it first proves the write was
    // tried, so the empty view below does not just mean that nothing ran.
    ASSERT_TRUE(WorkerRig::WaitForFrames(*mouse, device::kCmdWriteReportRate, 1, 3s));
    // The transaction gives up after its 50 reads; then nothing is shown.
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_TRUE(rig.view->Calls().empty());
}

TEST(WorkerTasks, WithoutAnOpenStoreNothingIsReadOrSent) {
    WorkerRig rig;
    // A damaged database is refused and left as it is.
    const auto file = rig.dir / "data" / "db" / "talon_wireless_data.db";
    // Must be in place before Start, because the start-up refresh is what meets the file.
    ASSERT_TRUE(WriteFile(file, std::string(4096, 'x')));
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    EXPECT_FALSE(rig.db->IsOpen());
    EXPECT_TRUE(HasCall(rig.view->Calls(), "SetStateText", {51}));
    EXPECT_EQ(SettingsReadFrames(*mouse), 0u);
    mouse->ClearReceivedFrames();
    rig.Push(device::Task::kWriteDpiStages);
    rig.Push(device::Task::kWriteAll);
    rig.Push(device::Task::kDpiFactoryReset);
    // Tasks that find no open store still count as finished, so this returns although none of the
    // three sends a frame.
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_TRUE(mouse->ReceivedFrames().empty());
    // Byte for byte the same: the file is neither repaired nor replaced by a new one.
    EXPECT_EQ(ReadFile(file), std::string(4096, 'x'));
}

TEST(WorkerTasks, FactoryResetsStoreTheDescriptionValues) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    store::ButtonAssignment assignment;
    // Profile 2, while the DPI checks use profile 1, so the last check shows that the device reset
    // reaches another profile's rows.
    assignment.profile = 2;
    assignment.key_code = 3;
    assignment.macro_type = 1;
    assignment.macro_value = 2;
    ASSERT_GT(rig.db->SaveButtonAssignment(assignment), 0);
    // Both values differ from the description's 800 and 5, so the checks below can pass only if
    // the reset rewrote them.
    ASSERT_TRUE(rig.db->SetConfigInt(1, "dpi_group0_value", 4000));
    ASSERT_TRUE(rig.db->SetConfigInt(1, "dpi_count", 2));

    mouse->ClearReceivedFrames();
    rig.Push(device::Task::kDpiFactoryReset);
    // The checks after this do not wait for the task to end. They rely on the store and the stages
    // frame being done before the colours frame goes out.
    ASSERT_TRUE(WorkerRig::WaitForFrames(*mouse, device::kCmdWriteDpiColours, 1, 3s));
    // The talon's description: five stages starting at 800.
    EXPECT_EQ(rig.db->GetConfigInt(1, "dpi_group0_value"), 800);
    EXPECT_EQ(rig.db->GetConfigInt(1, "dpi_count"), 5);
    EXPECT_EQ(WorkerRig::FramesWithCode(*mouse, device::kCmdWriteDpiStages), 1u);

    rig.Push(device::Task::kDeviceFactoryReset);
    ASSERT_TRUE(WorkerRig::WaitForFrames(*mouse, device::kCmdRestoreDefaults, 1, 3s));
    // The frame alone does not show that the task is over, so the rows are looked at only once it
    // has ended.
    ASSERT_TRUE(rig.WaitIdle());
    std::vector<store::ButtonAssignment> rows;
    EXPECT_EQ(rig.db->LoadButtonAssignments(2, rows), 0);
}

// The worker waits for a report from the mouse for an hour here: each way of
// giving it work must end that wait, or the frame would never come in time.
TEST(WorkerTasks, QueuedWorkEndsALongWaitForAReport) {
    struct Case {
        const char* name;
        ConnectionMode mode;
        bool linked;
        // Takes the rig as an argument because a plain function pointer accepts only lambdas that
        // capture nothing.
        void (*queue)(WorkerRig&);
    };
    const Case cases[] = {
        {"push, cable", ConnectionMode::kCable, true,
         [](WorkerRig& rig) { rig.Push(device::Task::kWriteDpiStages); }},
        {"push unless waiting, cable", ConnectionMode::kCable, true,
         [](WorkerRig& rig) {
             // This call goes straight to the worker, past Push, so the rig's count is raised by
             // hand for WaitIdle to cover the task.
             ++rig.pushed;
             ASSERT_TRUE(rig.worker->PushTaskUnlessWaiting(device::Task::kWriteDpiStages));
         }},
        {"push unless waiting, receiver without its mouse", ConnectionMode::kReceiver, false,
         [](WorkerRig& rig) {
             ++rig.pushed;
             ASSERT_TRUE(rig.worker->PushTaskUnlessWaiting(device::Task::kWriteDpiStages));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerRig rig(1h);
        auto mouse = rig.AddTalon(c.mode);
        if (!c.linked) {
            mouse->SetLinked(false, false);
        }
        rig.Start();
        mouse->ClearReceivedFrames();
        // Work queued too early could be picked up before the wait begins, and the case would then
        // pass without having ended any wait.
        std::this_thread::sleep_for(50ms);  // into the wait
        c.queue(rig);
        EXPECT_TRUE(WorkerRig::WaitForFrames(*mouse, device::kCmdWriteDpiStages, 1, 5s));
        EXPECT_TRUE(rig.WaitIdle());
        // Stopping has to end the hour's wait as well, since the worker is waiting for a report
        // again once its queue is empty.
        EXPECT_TRUE(rig.worker->Stop(5s));
    }
}

TEST(WorkerTasks, AReloadTheMouseDoesNotAnswerIsAFailedTask) {
    const struct {
        const char* what;
        // The reload sends one frame before the settings read. With 1 that frame uses up the
        // allowance and the read's first frame fails; with 2 the read's first frame still arrives
        // and the next one fails.
        int vanishAfterWrites;  // 0: stays
        bool failed;
    } cases[] = {
        {"answers", 0, false},
        // Still linked as far as the worker last heard: only the read finds it gone.
        {"gone at the read's first frame", 1, true},
        {"gone after the read's first frame", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkerRig rig;
        auto mouse = rig.AddTalon(ConnectionMode::kCable);
        rig.Start();
        // Otherwise the reload would skip the settings, already read at start-up, and the read
        // that should fail would never begin.
        rig.worker->ForgetSettingsRead();
        if (c.vanishAfterWrites > 0) {
            mouse->VanishAfterWrites(c.vanishAfterWrites);
        }
        // Taken just before the push, so the range checked at the end holds this reload and leaves
        // out the start-up refresh.
        const std::uint64_t before = rig.worker->TasksQueued();
        rig.Push(device::Task::kReload);
        // A failed task counts as finished too, so this wait succeeds in all three cases and only
        // the check below tells them apart.
        ASSERT_TRUE(rig.WaitIdle());
        EXPECT_EQ(rig.worker->WriteFailedAmong(before, rig.worker->TasksQueued()), c.failed);
    }
}

}  // namespace
}  // namespace pointrix::test
