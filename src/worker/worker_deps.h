#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/device_catalog.h"
#include "device/device_manager.h"
#include "device_view.h"
#include "feature_seams.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"

namespace pointrix::device {

// What the worker works with. Everything is shared: a worker that does not
// stop in time is left running and keeps what it uses alive.
struct WorkerDeps {
    std::shared_ptr<DeviceManager> devices;
    std::shared_ptr<store::SettingsDatabase> db;
    std::shared_ptr<const DeviceCatalog> catalog;
    std::filesystem::path productDir;
    std::filesystem::path dataFolder;  // holds db/
    SettingsStore settings;            // "DeviceType"
    std::shared_ptr<DeviceView> view;
    // Later features; empty ones do nothing and say so in the trace.
    std::shared_ptr<PageReloader> pages;
    std::shared_ptr<UpdateTasks> updates;
    std::shared_ptr<FirmwareUpgrader> firmware;
    // Between two cycles while a device is polled.
    std::chrono::milliseconds pause{2};
    // One poll's wait for a report. Queued work and stops end it at once, so
    // it is long: an idle window should not wake for nothing. Bounded anyway,
    // so a wake-up that got lost costs a delay, not a hang.
    std::chrono::milliseconds notificationWait{2000};
};

// A shared pointer to one of the process-wide instances, which outlive
// every worker.
template <typename T>
std::shared_ptr<T> ProcessWide(T& instance) {
    return std::shared_ptr<T>(&instance, [](T*) {});
}

}  // namespace pointrix::device
