// Simulated mice for the models of a catalog: what a --simulate entry
// names, and the simulated mouse of one of its connections.
#pragma once

#include <optional>
#include <string>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "device/sim/simulated_model.h"

namespace pointrix::device {

struct SimulatedEntry {
    const DeviceModel* model = nullptr;
    const ConnectionEntry* connection = nullptr;
    std::string error;
};

// The model of an entry "<device_attr|dev_id>[:cable|:receiver]", or nullptr.
const DeviceModel* FindSimulatedModel(const DeviceCatalog& catalog, const std::string& entry);

// Without a suffix the model's first connection (its cable one when it has one).
SimulatedEntry ResolveSimulatedEntry(const DeviceCatalog& catalog, const std::string& entry);

// The simulated mouse of a catalog connection, its factory state taken from
// the model's description (when there is one).
SimulatedModel SimulatedModelFor(const DeviceCatalog& catalog, const ConnectionEntry& connection,
                                 const std::optional<DeviceDescription>& description);

}  // namespace pointrix::device
