// The update tasks on their own thread beside the real device worker: a
// stalled update server never holds up what the user changes on the mouse.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "device/protocol/command_codes.h"
#include "device/sim/simulator_backend.h"
#include "device/task_codes.h"
#include "localization/lan_text.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/test_paths.h"
#include "worker/device_worker.h"
#include "worker/network_task_thread.h"
#include "worker/recording_device_view.h"
#include "worker/window_messages.h"
#include "worker/worker_update_tasks.h"

namespace pointrix::test {
namespace {

using namespace std::chrono_literals;
using Message = std::tuple<unsigned, std::uintptr_t, std::intptr_t>;

// Keeps the window messages for the test to read. The network thread posts while the test thread
// polls, so both sides take the lock, and Posted returns a copy that stays valid after the lock is
// gone.
class Messages : public DUI::Dispatcher {
  public:
    bool PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        std::lock_guard lock(mutex_);
        posted_.emplace_back(message, wParam, lParam);
        return true;
    }
    std::vector<Message> Posted() const {
        std::lock_guard lock(mutex_);
        return posted_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Message> posted_;
};

// Records the labels of the software check and ignores the firmware and download calls, so one
// finished check adds one entry. It is locked for the same reason as Messages.
class Statuses : public update::UpdateView {
  public:
    void ShowSoftwareStatus(const std::string& label, bool) override { Add(label); }
    void ShowSoftwareCheckFailed(const std::string& label) override { Add(label); }
    void ShowFirmwareCheckFailed(const std::string&) override {}
    void ShowFirmwareStatus(const std::string&, bool) override {}
    void EndDownload(int) override {}
    void ShowUpgradeProgress(int, const std::string&) override {}
    std::vector<std::string> Shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }

  private:
    void Add(const std::string& label) {
        std::lock_guard lock(mutex_);
        shown_.push_back(label);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> shown_;
};

std::size_t DpiWrites(const device::SimulatedMouse& mouse) {
    std::size_t n = 0;
    for (const auto& frame : mouse.ReceivedFrames()) {
        // The command code is the second byte of a frame; the length test keeps shorter frames
        // from being read past their end.
        n += frame.size() > 1 && frame[1] == device::kCmdWriteDpiStages ? 1 : 0;
    }
    return n;
}

// Tests the condition before the deadline, so it is evaluated at least once even with a limit of
// zero, and then again about every 5 ms. The condition runs on the calling thread while other
// threads work, so it should read shared state only through calls that lock.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class NetworkTaskThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLanguageProductDir(ProductDataDir());
        SetCurrentLanguage(1033);
        ASSERT_TRUE(server_.Running());
        ASSERT_TRUE(catalog_->Load(ProductDataDir()));
        // A short retry pause here and no reply delay on the mouse below keep the device side
        // quick, so the one-second limit in the DPI test measures waiting behind the network and
        // not simulated slowness.
        devices_->SetRetryPause(10);
        device::SimulatedModel model;
        model.name = "Pointrix Vireo";
        model.devId = "PV01";
        model.productId = 0x0001;
        mouse_ = backend_->AddMouse(model, ConnectionMode::kCable);
        mouse_->SetReplyDelay(0ms);

        update::UpdateTaskSetup setup;
        setup.localVersion = "1.0.0";
        setup.upgradeUrl = server_.Url("/sw/");
        setup.tempFolder = dir_ / "temp";
        setup.http.useSystemProxy = false;  // the shipped time-outs: 30 s of silence
        // The thread and its tasks share one update center. The tests call StopAll on it to end a
        // transfer that is under way.
        network_ = std::make_shared<update::NetworkTaskThread>(
            update::MakeWorkerUpdateTasks(setup, {center_, statuses_, messages_}), center_);

        device::WorkerDeps deps;
        deps.devices = devices_;
        deps.db = db_;
        deps.catalog = catalog_;
        deps.productDir = ProductDataDir();
        deps.dataFolder = dir_ / "data";
        deps.settings = SettingsStore(dir_ / "config");
        deps.view = std::make_shared<device::RecordingDeviceView>();
        // This connects the two threads: a software check pushed to the device worker is passed on
        // to the network thread, which leaves the worker free for its next task.
        deps.updates = network_;
        worker_ = std::make_unique<device::DeviceWorker>(deps);
        // Queued before the start so that it is the first task the worker runs. Waiting for one
        // finished task means that the start-up work is over before a test counts frames or pushes
        // tasks of its own.
        worker_->PushTask(device::Task::kStartupRefresh);
        ASSERT_TRUE(worker_->Start());
        ASSERT_TRUE(WaitFor([&] { return worker_->TasksFinished() >= 1; }, 5s));
    }
    // Transfers are stopped first, as a stalled one could otherwise last until its 30-second
    // time-out. After that the worker is told to stop and given time to finish.
    void TearDown() override {
        center_->StopAll();
        worker_->Stop(3000ms);
        worker_->WaitFinished(5000ms);
    }

    // Members are destroyed from the last to the first: the worker goes first, and the server and
    // the folder go last. Keep these two at the top, so that they outlive the threads that use
    // them.
    TestHttpServer server_;
    TempDir dir_;
    std::shared_ptr<device::SimulatorBackend> backend_ =
        std::make_shared<device::SimulatorBackend>();
    std::shared_ptr<device::DeviceManager> devices_ =
        std::make_shared<device::DeviceManager>(backend_);
    std::shared_ptr<store::SettingsDatabase> db_ = std::make_shared<store::SettingsDatabase>();
    std::shared_ptr<DeviceCatalog> catalog_ = std::make_shared<DeviceCatalog>();
    std::shared_ptr<device::SimulatedMouse> mouse_;
    std::shared_ptr<update::UpdateCenter> center_ = std::make_shared<update::UpdateCenter>();
    std::shared_ptr<Statuses> statuses_ = std::make_shared<Statuses>();
    std::shared_ptr<Messages> messages_ = std::make_shared<Messages>();
    std::shared_ptr<update::NetworkTaskThread> network_;
    std::unique_ptr<device::DeviceWorker> worker_;
};

TEST_F(NetworkTaskThreadTest, ADpiChangeQueuedWhileTheServerStallsReachesTheMouse) {
    // The body has 5 bytes and the server falls silent after 2, so the check has a connection and
    // part of an answer but no end. Waiting for the request below proves that the check is really
    // running before the DPI change is queued.
    TestReply stall;
    stall.body = "1.0.1";
    stall.stallAfterBytes = 2;
    server_.Serve("/sw/version", stall);
    worker_->PushTask(device::Task::kSoftwareCheck);
    ASSERT_TRUE(WaitFor([&] { return !server_.Requests().empty(); }, 3s))
        << "the check asks the server";
    // Counted beforehand because the start-up refresh may have written stages already; what
    // matters is a further write.
    const std::size_t before = DpiWrites(*mouse_);
    const auto queued = std::chrono::steady_clock::now();
    worker_->PushTask(device::Task::kWriteDpiStages);
    ASSERT_TRUE(WaitFor([&] { return DpiWrites(*mouse_) > before; }, 3s))
        << "the DPI change waits behind the stalled check";
    // WaitFor allows 3 seconds so that a slow run still reaches this line, but the real limit is 1
    // second, far below the 30 seconds of silence the check would sit through.
    EXPECT_LT(std::chrono::steady_clock::now() - queued, 1s);
    EXPECT_TRUE(statuses_->Shown().empty()) << "the check is still waiting for the server";
    // With no time to wait this simply asks whether the thread is idle, and it must not be while
    // the transfer hangs.
    EXPECT_FALSE(network_->WaitIdle(0ms));

    // Stopping ends the stalled transfer well before its time-out.
    const auto stopping = std::chrono::steady_clock::now();
    center_->StopAll();
    EXPECT_TRUE(network_->WaitIdle(3s));
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 3s);
    // A stopped check still reports, once, with the same label as a failed one.
    EXPECT_EQ(statuses_->Shown(), std::vector<std::string>{GetLanText(update::kTextCheckFailed)});
}

TEST_F(NetworkTaskThreadTest, ResultsArriveAsTheSameMessagesInQueueOrder) {
    TestReply newer;
    newer.body = "1.0.1\n";
    server_.Serve("/sw/version", newer);
    worker_->PushTask(device::Task::kSoftwareCheck);
    worker_->PushTask(device::Task::kSoftwareCheck);
    ASSERT_TRUE(WaitFor([&] { return messages_->Posted().size() >= 2; }, 5s));
    // Both messages may be posted before the last job has ended, so the labels and the state are
    // read after the thread is idle.
    ASSERT_TRUE(network_->WaitIdle(3s));
    EXPECT_EQ(messages_->Posted(), (std::vector<Message>{{gui::kWmUpdateAvailable, 1, 1},
                                                         {gui::kWmUpdateAvailable, 1, 1}}));
    // The reply ends in a newline, which must appear neither in the label nor in the stored
    // version.
    EXPECT_EQ(statuses_->Shown(), (std::vector<std::string>{GetLanText(582) + ": v1.0.1",
                                                            GetLanText(582) + ": v1.0.1"}));
    EXPECT_EQ(center_->State().remoteSoftwareVersion, "1.0.1");
}

TEST(NetworkTaskThreadEnd, ItsEndDropsWaitingJobsAndStopsTheRunningOne) {
    TestHttpServer server;
    ASSERT_TRUE(server.Running());
    TestReply stall;
    stall.body = "1.0.1";
    stall.stallAfterBytes = 1;
    server.Serve("/sw/version", stall);
    auto center = std::make_shared<update::UpdateCenter>();
    auto statuses = std::make_shared<Statuses>();
    update::UpdateTaskSetup setup;
    setup.localVersion = "1.0.0";
    setup.upgradeUrl = server.Url("/sw/");
    setup.http.useSystemProxy = false;
    const auto start = std::chrono::steady_clock::now();
    {
        update::NetworkTaskThread thread(
            update::MakeWorkerUpdateTasks(setup, {center, statuses, nullptr}), center);
        // The first check hangs in its transfer and the other four wait behind it. The block's
        // closing brace then destroys the thread, which has to break off the first and drop the
        // rest. The 4 seconds below cover that and the wait for the request.
        for (int i = 0; i < 5; ++i) {
            thread.CheckSoftware();
        }
        ASSERT_TRUE(WaitFor([&] { return !server.Requests().empty(); }, 3s));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    // The broken-off check still shows its one label, and the test lets it arrive after the block
    // has ended. Dropped checks must show none, so a count other than 1 fails.
    EXPECT_TRUE(WaitFor([&] { return statuses->Shown().size() == 1; }, 3s));
    // Gives a check that was wrongly kept time to reach the server before the requests are
    // counted.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.Requests().size(), 1u) << "the waiting checks never ran";
}

}  // namespace
}  // namespace pointrix::test
