#pragma once

#include <optional>
#include <string>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "device/device_manager.h"
#include "device/sim/simulated_model.h"

namespace pointrix::cli {

// What a --simulate entry asks for.
struct SimulatedEntry {
    const DeviceModel* model = nullptr;
    const ConnectionEntry* connection = nullptr;
    std::string error;
};

// "<device_attr|dev_id>[:cable|:receiver]"; without a suffix the model's
// first connection (its cable one when it has one).
SimulatedEntry ResolveSimulatedEntry(const DeviceCatalog& catalog, const std::string& entry);

// The simulated mouse of a catalog connection, its factory state taken from
// the model's description (when there is one).
device::SimulatedModel SimulatedModelFor(const DeviceCatalog& catalog,
                                         const ConnectionEntry& connection,
                                         const std::optional<DeviceDescription>& description);

// The registry's list from the catalog.
std::vector<device::SupportedModel> RegistryModels(const DeviceCatalog& catalog);

}  // namespace pointrix::cli
