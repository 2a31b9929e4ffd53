#pragma once

#include <optional>
#include <string>

#include "app/device_description.h"
#include "store/settings_database.h"

namespace pointrix::features {

// What the window's first settings load leaves in a model's store, and so
// what every program opening the store leaves: four profiles named with the
// language's profile word and filled with the model's factory values, the
// first one active, and the active profile's lighting rows on a model with
// lighting. A store that has all of it is only read. Returns the active
// profile, 0 when there is none.
int PrepareModelSettings(store::SettingsDatabase& db, const CurrentDevice& device,
                         const std::optional<DeviceDescription>& description,
                         const std::string& profileWord);

}  // namespace pointrix::features
