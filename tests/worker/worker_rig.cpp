/*
 * Builds a worker over a simulated mouse and lets a test drive it step by step. The constructor
 * wires the shared parts into the worker's dependencies, and Start queues the first task before
 * the worker runs. After that Push and WaitIdle work as a pair: one counts what was queued, the
 * other polls until the worker has finished as many. The frame helpers look at the other end, at
 * what the mouse received.
 */
#include "worker_rig.h"

#include <gtest/gtest.h>

#include <thread>

#include "device/task_codes.h"
#include "localization/lan_text.h"
#include "support/test_paths.h"

namespace pointrix::test {

WorkerRig::WorkerRig(std::chrono::milliseconds notificationWait) {
    SetLanguageProductDir(ProductDataDir());
    SetCurrentLanguage(1033);
    EXPECT_TRUE(catalog->Load(ProductDataDir()));
    devices->SetRetryPause(10);
    device::WorkerDeps deps;
    deps.devices = devices;
    deps.db = db;
    deps.catalog = catalog;
    deps.productDir = ProductDataDir();
    deps.dataFolder = dir / "data";
    deps.settings = SettingsStore(dir / "config");
    deps.view = view;
    deps.notificationWait = notificationWait;
    worker = std::make_unique<device::DeviceWorker>(deps);
    handler = std::make_unique<device::HotplugHandler>(catalog, backend, *worker);
}

WorkerRig::~WorkerRig() {
    // Stop may give up with a task still running, so the second wait lets that task end before the
    // members it uses are destroyed.
    worker->Stop(3000ms);
    worker->WaitFinished(5000ms);
}

std::shared_ptr<device::SimulatedMouse> WorkerRig::AddTalon(ConnectionMode mode) {
    device::SimulatedModel model;
    model.name = "Pointrix Talon Wireless";
    model.devId = "PT02";
    model.productId = mode == ConnectionMode::kReceiver ? kTalonReceiverPid : kTalonCablePid;
    model.sensorCode = 17;
    model.batteryLevel = 70;
    auto mouse = backend->AddMouse(model, mode);
    mouse->SetReplyDelay(0ms);
    return mouse;
}

void WorkerRig::Start() {
    Push(device::Task::kStartupRefresh);
    ASSERT_TRUE(worker->Start());
    ASSERT_TRUE(WaitIdle());
}

void WorkerRig::Push(device::Task task) {
    // A test that queues by another route must raise this itself, or WaitIdle returns too early.
    ++pushed;
    worker->PushTask(task);
}

bool WorkerRig::WaitIdle(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Start pushes one task, so after three more pushes this waits for four.
    while (worker->TasksFinished() < pushed) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::size_t WorkerRig::FramesWithCode(const device::SimulatedMouse& mouse, std::uint8_t code) {
    std::size_t n = 0;
    for (const auto& frame : mouse.ReceivedFrames()) {
        // The code is the second byte; the size test keeps shorter frames from being indexed past
        // their end.
        if (frame.size() > 1 && frame[1] == code) {
            ++n;
        }
    }
    return n;
}

bool WorkerRig::WaitForFrames(const device::SimulatedMouse& mouse, std::uint8_t code,
                              std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (FramesWithCode(mouse, code) >= count) {
            return true;
        }
        std::this_thread::sleep_for(2ms);
    }
    // One last look catches a frame that came during the final sleep.
    return FramesWithCode(mouse, code) >= count;
}

}  // namespace pointrix::test
