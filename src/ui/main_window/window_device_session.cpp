/*
 * Builds a device session for one window and runs it as that window's background worker. Create
 * wires the parts in dependency order: catalog, backends, worker with its window views and update
 * tasks, then the hot-plug handler and the watch on the monitor's descriptor. Tasks pushed by the
 * window go straight to the worker, while plug events come in through the watch and
 * HotplugReadable to the handler. Start may be called only on a session that Create returned, and
 * both Stop and the destructor drop the watch before they stop the worker.
 */
#include "ui/main_window/window_device_session.h"

#include <mutex>

#include "app/device_description.h"
#include "device/backend_factory.h"
#include "device/device_manager.h"
#include "device/hidapi_backend.h"
#include "device/sim/simulated_catalog.h"
#include "device/sim/simulated_hotplug.h"
#include "platform/folders.h"
#include "platform/linux/udev_hotplug_monitor.h"
#include "platform/trace.h"
#include "store/settings_database.h"
#include "ui/dui/fd_watch.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/queued_device_view.h"
#include "ui/main_window/window_update_view.h"
#include "worker/device_worker.h"
#include "worker/hotplug_handler.h"
#include "worker/network_task_thread.h"
#include "worker/tee_device_view.h"
#include "worker/worker_update_tasks.h"

namespace pointrix::ui {

std::unique_ptr<DeviceSession> DeviceSession::Create(DeviceMainDlg& window,
                                                     const DeviceSessionSetup& setup,
                                                     std::string* error) {
    // The constructor is private, so make_unique cannot be used. An early return below destroys a
    // half-built session, which is why the destructor checks worker_.
    std::unique_ptr<DeviceSession> s(new DeviceSession());
    s->catalog_ = std::make_shared<DeviceCatalog>();
    s->catalog_->Load(setup.productDir);

    device::BackendRequest request;
    // A bare pointer: catalog_ is declared before backends_ and so is destroyed after it.
    request.catalog = s->catalog_.get();
    request.productDir = setup.productDir;
    request.simulate = setup.simulate;
    request.simState = setup.simState;
    request.hotplug = true;
    std::string why;
    s->backends_ = device::MakeBackends(request, why);
    if (!s->backends_) {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    }
    s->backend_ = s->backends_->backend;
    // A borrowed pointer that may be null, in which case no watch is made below.
    s->monitor_ = s->backends_->Hotplug();
    if (!s->backends_->hotplugNote.empty()) {
        Trace(TraceLevel::Debug,
              "hot-plug: " + s->backends_->hotplugNote + "; plugging will not be seen");
    }

    auto& devices = device::DeviceManager::Instance();
    devices.SetBackend(s->backend_);
    device::WorkerDeps deps;
    deps.devices = device::ProcessWide(devices);
    deps.db = device::ProcessWide(setup.database != nullptr ? *setup.database
                                                            : store::SettingsDatabase::Instance());
    deps.catalog = s->catalog_;
    deps.productDir = setup.productDir;
    deps.dataFolder = setup.dataFolder;
    deps.settings = setup.settings;
    auto view = std::make_shared<QueuedDeviceView>(window);
    // The worker's own page reloader takes the lighting modes from the model it selected.
    deps.view = view;
    if (setup.observer != nullptr) {
        deps.view = std::make_shared<device::TeeDeviceView>(view, setup.observer);
    }
    // One centre is shared by the links, the network thread and the session, so StopAll in Stop
    // acts on the same one the tasks use.
    s->updates_ =
        setup.updates != nullptr ? setup.updates : std::make_shared<update::UpdateCenter>();
    update::UpdateTaskSetup updateSetup;
    updateSetup.localVersion = s->catalog_->Software().version;
    updateSetup.upgradeUrl = s->catalog_->Software().upgrade;
    updateSetup.tempFolder = TempFolder(setup.dataFolder);
    updateSetup.publisherKey = setup.productDir / "update" / "publisher.pub";
    const update::UpdateTaskLinks links{s->updates_, std::make_shared<WindowUpdateView>(window),
                                        window.GetDispatcher()};
    // A stalled server must never hold up a device task.
    deps.updates = std::make_shared<update::NetworkTaskThread>(
        update::MakeWorkerUpdateTasks(updateSetup, links), s->updates_);
    deps.firmware = update::MakeWorkerFirmwareUpgrader(
        updateSetup.tempFolder, updateSetup.publisherKey, updateSetup.http, links);
    s->worker_ = std::make_unique<device::DeviceWorker>(deps);
    // Is given the worker itself, so it is made second; worker_ is also declared before handler_
    // and destroyed after it.
    s->handler_ = std::make_unique<device::HotplugHandler>(s->catalog_, s->backend_, *s->worker_);
    if (s->monitor_ != nullptr) {
        // The callback keeps the object's address, which stays the same when the unique_ptr is
        // moved out to the caller.
        s->watch_ =
            DUI::WatchReadable(s->monitor_->EventFd(), [raw = s.get()] { raw->HotplugReadable(); });
    }
    // Both hooks hold a bare pointer to the worker, so they may be called only while this session
    // lives.
    window.SetForgetSettingsRead([worker = s->worker_.get()] { worker->ForgetSettingsRead(); });
    window.SetPendingMacroHook(
        [worker = s->worker_.get()](int buttonCode) { worker->SetPendingMacroButton(buttonCode); });
    return s;
}

DeviceSession::~DeviceSession() {
    watch_.reset();
    if (worker_ != nullptr) {
        worker_->Stop();
    }
}

void DeviceSession::HotplugReadable() {
    if (monitor_ != nullptr && handler_ != nullptr) {
        handler_->HandleAll(*monitor_);
    }
}

bool DeviceSession::Start() {
    return worker_->Start();
}

bool DeviceSession::Stop(std::chrono::milliseconds timeout) {
    // No plug event may reach the handler while the worker is ending.
    watch_.reset();
    // A transfer in progress must not hold the worker past its time.
    updates_->StopAll();
    return worker_->Stop(timeout);
}

bool DeviceSession::IsRunning() const {
    return worker_->IsRunning();
}

void DeviceSession::PushTask(device::Task task) {
    worker_->PushTask(task);
}

bool DeviceSession::PushTaskUnlessWaiting(device::Task task) {
    return worker_->PushTaskUnlessWaiting(task);
}

void DeviceSession::Wake() {
    worker_->Wake();
}

}  // namespace pointrix::ui
