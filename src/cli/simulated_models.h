#pragma once

#include <optional>
#include <string>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "device/device_manager.h"
#include "device/sim/simulated_catalog.h"
#include "device/sim/simulated_model.h"

namespace pointrix::cli {

// What a --simulate entry asks for, and its simulated mouse.
using device::ResolveSimulatedEntry;
using device::SimulatedEntry;
using device::SimulatedModelFor;

// The registry's list from the catalog.
std::vector<device::SupportedModel> RegistryModels(const DeviceCatalog& catalog);

}  // namespace pointrix::cli
