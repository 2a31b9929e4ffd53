/*
 * Prepares a model's store in dependency order: factory values are drawn from the device
 * description, the profile list is initialised with them, and light rows are then ensured for the
 * active profile that call returned.
 */
#include "settings_first_use.h"

#include "lighting.h"
#include "store/profile_list.h"

namespace pointrix::features {

int PrepareModelSettings(store::SettingsDatabase& db, const CurrentDevice& device,
                         const std::optional<DeviceDescription>& description,
                         const std::string& profileWord) {
    store::FactoryValues factory;
    // Without a description the list is initialised with default-constructed FactoryValues.
    if (description) {
        factory = FirstUseFactoryValues(*description);
    }
    const int active =
        store::InitializeProfileList(db, store::DefaultProfileNames(profileWord), factory);
    // Light rows belong to a profile, so they need a valid one as well as a device with lighting.
    if (active > 0 && device.lighting) {
        EnsureLightRows(db, active, device.lightModes);
    }
    return active;
}

}  // namespace pointrix::features
