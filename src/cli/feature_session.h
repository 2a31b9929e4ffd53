#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "cli_context.h"
#include "cli_support.h"
#include "device/device_manager.h"
#include "device/device_operations.h"
#include "store/settings_database.h"

namespace pointrix::cli {

// The chosen model's store, opened the way the program opens it when the
// model is selected: a new database gets its four profiles with the
// model's factory values; the active profile is the one commands change.
struct FeatureSession {
    CliProduct product;
    DeviceCatalog catalog;
    const DeviceModel* model = nullptr;
    std::optional<DeviceDescription> description;
    CurrentDevice device;
    store::SettingsDatabase db;
    int profile = 0;
    std::string storeError;   // the store's last complaint
    bool guiRunning = false;  // then nothing is written, not even a missing profile's rows
};

// False (one line on stderr, exit code set) when the product, the model or
// its store cannot be opened, or, for a change, when the desktop program
// runs and owns the store.
bool OpenFeatureSession(CliContext& ctx, FeatureSession& session, bool forChange);

// The mouse `--apply` sends to: the simulated mice of --simulate, else the
// real ones. Opened before anything is stored, so a missing mouse changes
// nothing.
struct ApplyDevice {
    std::unique_ptr<device::DeviceManager> devices;
    device::SensorContext sensor;
    int rateLevel = 4;
    std::shared_ptr<device::HidBackend> backend;
};
enum class DeviceProblems { kReport, kIgnore };
bool OpenApplyDevice(CliContext& ctx, const FeatureSession& session, ApplyDevice& out,
                     DeviceProblems problems = DeviceProblems::kReport);

}  // namespace pointrix::cli
