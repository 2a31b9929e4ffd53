#pragma once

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

// Everything a device command works with.
struct DeviceSession {
    CliProduct product;
    DeviceCatalog catalog;
    device::DeviceManager& devices = device::DeviceManager::Instance();
    const DeviceModel* model = nullptr;
    std::optional<DeviceDescription> description;
    DescriptionFiles descriptions;  // each read once, by the simulator and the model choice
    CurrentDevice current;
    store::SettingsDatabase& db = store::SettingsDatabase::Instance();
    int profile = 0;
    std::string storeError;  // the store's last complaint
    device::SensorContext sensor;
};

// Product, catalog, backend (the simulator with --simulate) and a registry refresh.
bool OpenDevices(CliContext& ctx, DeviceSession& s);
// The model to work on: the chosen one, or, when it is not plugged in and
// none was named, the first model that is.
bool ChooseConnectedModel(CliContext& ctx, DeviceSession& s);
// The same choice without reporting: false, with the reason in error, when there is no model.
bool PickConnectedModel(const CliContext& ctx, DeviceSession& s, std::string* error);
// Why supported interfaces could not be opened, one line each on stderr.
void ReportOpenFailures(const DeviceSession& s);
// The current device answers with a linked mouse; its sensor is known.
bool RequireMouse(CliContext& ctx, DeviceSession& s);

}  // namespace pointrix::cli
