// The device worker under the same faults: its receiver's mouse linking and dropping a hundred
// times, and each write task meeting a mouse that refuses or vanishes. The worker keeps
// running and taking tasks, a failed write shows nothing, and the store keeps every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/protocol/command_codes.h"
#include "device/task_codes.h"
#include "macros/store_snapshot.h"
#include "worker/worker_rig.h"

namespace pointrix::test {
namespace {

// While the mouse is away a write still goes to the receiver, which refuses it; each such
// write waits out its fifty reads, so only a few rounds write then.
TEST(WorkerFlapping, AHundredLinksAndDropsKeepTheWorkerAndTheStore) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kReceiver);
    rig.Start();
    ASSERT_TRUE(rig.db->IsOpen());
    const std::string rows = StoreSnapshot(rig.db->path());
    const std::vector<long long> dropped = {kTalonModel, 1, 0};
    const std::vector<long long> linked = {kTalonModel, 1, 1};
    const auto rateBlock = [&mouse] { return mouse->Memory().blocks[device::kCmdWriteReportRate]; };

    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        rig.view->Clear();
        mouse->SetLinked(false);
        ASSERT_TRUE(rig.view->WaitFor("SetDeviceState", 3s, dropped));
        if (round % 33 == 0) {
            const auto before = rateBlock();
            mouse->ClearReceivedFrames();
            rig.Push(device::Task::kWriteReportRate);
            ASSERT_TRUE(rig.WaitIdle());
            EXPECT_LE(WorkerRig::FramesWithCode(*mouse, device::kCmdWriteReportRate), 1u);
            EXPECT_EQ(rateBlock(), before);  // nothing reached a mouse
        }

        rig.view->Clear();
        mouse->SetLinked(true);
        ASSERT_TRUE(rig.view->WaitFor("SetDeviceState", 3s, linked));
        ASSERT_TRUE(
            rig.view->WaitFor("ShowPage", 3s, {static_cast<long long>(device::Page::kDpi), 1}));
        mouse->ClearReceivedFrames();
        rig.Push(device::Task::kWriteReportRate);
        ASSERT_TRUE(rig.WaitIdle());
        EXPECT_EQ(WorkerRig::FramesWithCode(*mouse, device::kCmdWriteReportRate), 1u);
        ASSERT_TRUE(rig.worker->IsRunning());
    }
    EXPECT_EQ(StoreSnapshot(rig.db->path()), rows);
}

struct WorkerFault {
    const char* name;
    void (*set)(device::SimulatedMouse&);
};

const WorkerFault kWorkerFaults[] = {
    {"StatusNotZero", [](device::SimulatedMouse& m) { m.SetReplyStatus(0x05); }},
    {"VanishesAtTheWrite", [](device::SimulatedMouse& m) { m.VanishAfterWrites(1); }},
    {"VanishesAtTheSecondWrite", [](device::SimulatedMouse& m) { m.VanishAfterWrites(2); }},
};

struct WorkerWrite {
    const char* name;
    device::Task task;
};

const WorkerWrite kWorkerWrites[] = {
    {"WriteAll", device::Task::kWriteAll},
    {"Buttons", device::Task::kWriteButtons},
    {"Lighting", device::Task::kWriteLighting},
    {"DpiStages", device::Task::kWriteDpiStages},
    {"DpiColours", device::Task::kWriteDpiColours},
    {"ReportRate", device::Task::kWriteReportRate},
    {"SensorOptions", device::Task::kWriteSensorOptions},
    {"PowerOptions", device::Task::kWritePowerOptions},
};

class WorkerWriteUnderFault : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(WorkerWriteUnderFault, ShowsNothingAndKeepsTheStoreAndTheWorker) {
    const WorkerFault& fault = kWorkerFaults[std::get<0>(GetParam())];
    const WorkerWrite& write = kWorkerWrites[std::get<1>(GetParam())];
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    ASSERT_TRUE(rig.db->IsOpen());
    const std::string rows = StoreSnapshot(rig.db->path());
    rig.view->Clear();
    fault.set(*mouse);
    rig.Push(write.task);
    ASSERT_TRUE(rig.WaitIdle(15s));
    // A cable write that failed changes nothing on screen; the full write shows the stored
    // pages before it sends, and nothing else.
    for (const auto& call : rig.view->Calls()) {
        EXPECT_EQ(call.name, "ShowPage");
    }
    EXPECT_EQ(StoreSnapshot(rig.db->path()), rows);
    // The worker is still there and takes the next task.
    ASSERT_TRUE(rig.worker->IsRunning());
    rig.Push(device::Task::kReload);
    EXPECT_TRUE(rig.WaitIdle(15s));
    EXPECT_EQ(StoreSnapshot(rig.db->path()), rows);
}

std::string WorkerWriteName(const testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::string(kWorkerFaults[std::get<0>(info.param)].name) + "_" +
           kWorkerWrites[std::get<1>(info.param)].name;
}

// A refused reply costs every transaction its fifty reads, so that fault meets the single
// writes only; the vanishing mouse meets every write task.
std::vector<std::tuple<int, int>> WorkerCases() {
    std::vector<std::tuple<int, int>> cases;
    for (int f = 0; f < static_cast<int>(std::size(kWorkerFaults)); ++f) {
        for (int w = 0; w < static_cast<int>(std::size(kWorkerWrites)); ++w) {
            if (f == 0 && (kWorkerWrites[w].task == device::Task::kWriteAll ||
                           kWorkerWrites[w].task == device::Task::kWriteButtons)) {
                continue;
            }
            cases.emplace_back(f, w);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Drills, WorkerWriteUnderFault, testing::ValuesIn(WorkerCases()),
                         WorkerWriteName);

}  // namespace
}  // namespace pointrix::test
