#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/sim/simulated_hotplug.h"
#include "support/temp_dir.h"
#include "worker/device_worker.h"
#include "worker/hotplug_handler.h"
#include "worker/recording_device_view.h"

namespace pointrix::test {

using namespace std::chrono_literals;

// The shipped product data's two-connection model.
inline constexpr int kTalonModel = 202;
inline constexpr std::uint16_t kTalonCablePid = 0x0002;
inline constexpr std::uint16_t kTalonReceiverPid = 0x0003;

// A worker over the simulator, with a real settings database in a temp
// folder and a recording view. Nothing runs until Start.
struct WorkerRig {
    explicit WorkerRig(
        std::chrono::milliseconds notificationWait = device::WorkerDeps{}.notificationWait);
    ~WorkerRig();

    std::shared_ptr<device::SimulatedMouse> AddTalon(ConnectionMode mode);
    // Queues the start-up refresh, starts the worker and waits until the
    // device read is over (its last page reload, or the no-device view).
    void Start();
    // Queues a task the rig waits for in WaitIdle.
    void Push(device::Task task);
    // Waits until every task pushed through the rig ran to its end.
    bool WaitIdle(std::chrono::milliseconds limit = 5s);
    // Frames the mouse received with that command code.
    static std::size_t FramesWithCode(const device::SimulatedMouse& mouse, std::uint8_t code);
    static bool WaitForFrames(const device::SimulatedMouse& mouse, std::uint8_t code,
                              std::size_t count, std::chrono::milliseconds limit);

    TempDir dir;
    std::shared_ptr<device::SimulatorBackend> backend =
        std::make_shared<device::SimulatorBackend>();
    std::shared_ptr<device::DeviceManager> devices =
        std::make_shared<device::DeviceManager>(backend);
    std::shared_ptr<store::SettingsDatabase> db = std::make_shared<store::SettingsDatabase>();
    std::shared_ptr<DeviceCatalog> catalog = std::make_shared<DeviceCatalog>();
    std::shared_ptr<device::RecordingDeviceView> view =
        std::make_shared<device::RecordingDeviceView>();
    device::SimulatedHotplug hotplug{backend};
    std::unique_ptr<device::DeviceWorker> worker;
    std::unique_ptr<device::HotplugHandler> handler;
    std::uint64_t pushed = 0;
};

}  // namespace pointrix::test
