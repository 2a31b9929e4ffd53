#pragma once

#include <string>

#include "app/device_catalog.h"
#include "cli_context.h"
#include "device/sim/simulated_catalog.h"
#include "platform/settings_store.h"

namespace pointrix::cli {

// The model a command works on: --model (device_attr or device_type); else
// the model of the first --simulate entry (the simulated mouse is the one
// there is); else the stored "DeviceType" when it names a catalog model;
// else the first model of the catalog.
struct ModelChoice {
    const DeviceModel* model = nullptr;
    std::string error;  // why there is none
};
ModelChoice ChooseModel(const DeviceCatalog& catalog, const CliContext& ctx,
                        const SettingsStore& settings);

// A model named on the command line (device_attr or device_type).
ModelChoice FindNamedModel(const DeviceCatalog& catalog, const std::string& name);

// The model of a --simulate entry "<device_attr|dev_id>[:cable|:receiver]".
using device::FindSimulatedModel;

}  // namespace pointrix::cli
