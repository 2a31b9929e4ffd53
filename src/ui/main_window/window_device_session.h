// The device side of the window: the HID backend (hidapi, or the simulator
// for --simulate), the device worker with the window as its view, and the
// hot-plug monitor read on the UI thread. It is the window's worker.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/device_catalog.h"
#include "device/backend_factory.h"
#include "device/task_codes.h"
#include "platform/settings_store.h"
#include "ui/shell/background_worker.h"

namespace DUI {
class FdWatch;
}

namespace pointrix {
namespace store {
class SettingsDatabase;
}
namespace update {
class UpdateCenter;
}
namespace device {
class DeviceView;
class DeviceWorker;
class HidBackend;
class HotplugHandler;
}  // namespace device
}  // namespace pointrix

namespace pointrix::ui {

class DeviceMainDlg;

struct DeviceSessionSetup {
    std::filesystem::path productDir;
    std::filesystem::path dataFolder;  // holds db/
    SettingsStore settings;
    store::SettingsDatabase* database = nullptr;  // nullptr: the process-wide one
    // Simulated mice ("<device_attr|dev_id>[:cable|:receiver]"); none: real ones.
    std::vector<std::string> simulate;
    // Shared with the version page; nullptr: the session's own.
    std::shared_ptr<update::UpdateCenter> updates;
    // Also told everything the worker shows the window (on the worker thread).
    std::shared_ptr<device::DeviceView> observer;
    // The simulated mice's memory is kept in this file (with simulate).
    std::string simState;
};

class DeviceSession final : public gui::BackgroundWorker {
  public:
    // nullptr, with error set, when a simulated mouse cannot be made.
    static std::unique_ptr<DeviceSession> Create(DeviceMainDlg& window,
                                                 const DeviceSessionSetup& setup,
                                                 std::string* error);
    ~DeviceSession() override;

    bool Start() override;
    bool Stop(std::chrono::milliseconds timeout) override;
    bool IsRunning() const override;
    void PushTask(device::Task task) override;
    bool PushTaskUnlessWaiting(device::Task task) override;
    void Wake() override;

    device::DeviceWorker& Worker() { return *worker_; }
    // Plugging of simulated mice; nullptr for real ones.
    device::SimulatedHotplug* SimulatedPlugs() const { return backends_->simulatedHotplug.get(); }
    device::SimulatorBackend* Simulator() const { return backends_->simulator.get(); }

  private:
    DeviceSession() = default;
    void HotplugReadable();

    std::shared_ptr<DeviceCatalog> catalog_;
    std::shared_ptr<device::HidBackend> backend_;
    std::unique_ptr<device::Backends> backends_;
    device::HotplugMonitor* monitor_ = nullptr;
    std::unique_ptr<device::DeviceWorker> worker_;
    std::unique_ptr<device::HotplugHandler> handler_;
    std::unique_ptr<DUI::FdWatch> watch_;
    std::shared_ptr<update::UpdateCenter> updates_;
};

}  // namespace pointrix::ui
