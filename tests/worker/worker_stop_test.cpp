#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "device/protocol/command_codes.h"
#include "device/task_codes.h"
#include "worker_rig.h"

namespace pointrix::test {
namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(WorkerStop, AnIdleWorkerStopsAtOnce) {
    WorkerRig rig;
    rig.Start();  // no device: it sleeps on its queue
    EXPECT_FALSE(rig.worker->ReceiverPresent());
    const auto start = Clock::now();
    EXPECT_TRUE(rig.worker->Stop());
    EXPECT_LT(MillisecondsSince(start), 200);
    EXPECT_TRUE(rig.worker->Finished());
}

TEST(WorkerStop, APolledDeviceStopsWithinOnePoll) {
    WorkerRig rig;
    rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    ASSERT_TRUE(rig.worker->ReceiverPresent());
    const auto start = Clock::now();
    EXPECT_TRUE(rig.worker->Stop());
    EXPECT_LT(MillisecondsSince(start), 300);  // one 100 ms read at most
}

TEST(WorkerStop, AWaitingRemovalRefreshDoesNotHoldTheStop) {
    WorkerRig rig;
    rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    rig.Push(device::Task::kRemovalRefresh);  // begins with 500 ms of waiting
    // Polled: nothing reaches the view while the task waits, so a wait on the view would
    // only end once the refresh after the wait had begun.
    const auto deadline = Clock::now() + 1s;
    while (rig.worker->PendingTasks() != 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(rig.worker->PendingTasks(), 0u);
    rig.view->Clear();
    EXPECT_TRUE(rig.worker->Stop());
    // Cut short in its wait: the refresh after it never ran (no clock: the machine may be busy).
    EXPECT_TRUE(rig.view->Calls().empty());
}

TEST(WorkerStop, ATaskStillRunningIsLeftToFinishAfterTheBound) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    mouse->ClearReceivedFrames();
    mouse->SetAnswering(false);  // the write waits for all its reads: 1.5 s
    rig.Push(device::Task::kWriteDpiStages);
    ASSERT_TRUE(WorkerRig::WaitForFrames(*mouse, device::kCmdWriteDpiStages, 1, 2s));
    const auto start = Clock::now();
    EXPECT_FALSE(rig.worker->Stop(1000ms));
    const auto waited = MillisecondsSince(start);
    EXPECT_GE(waited, 950);
    EXPECT_LT(waited, 1300);
    EXPECT_FALSE(rig.worker->Finished());
    // It ends on its own with what it used still alive, and starts no other task.
    rig.Push(device::Task::kWriteDpiStages);
    EXPECT_TRUE(rig.worker->WaitFinished(3s));
    EXPECT_EQ(WorkerRig::FramesWithCode(*mouse, device::kCmdWriteDpiStages), 1u);
}

TEST(WorkerStop, AStoppedWorkerStartsAgain) {
    WorkerRig rig;
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    rig.Start();
    ASSERT_TRUE(rig.worker->Stop());
    mouse->ClearReceivedFrames();
    rig.Push(device::Task::kWriteReportRate);
    ASSERT_TRUE(rig.worker->Start());
    EXPECT_TRUE(WorkerRig::WaitForFrames(*mouse, device::kCmdWriteReportRate, 1, 2s));
}

}  // namespace
}  // namespace pointrix::test
