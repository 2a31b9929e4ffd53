/*
 * Converts the catalog's supported models into the device layer's own type, one for one and in the
 * same order.
 */
#include "simulated_models.h"

namespace pointrix::cli {

std::vector<device::SupportedModel> RegistryModels(const DeviceCatalog& catalog) {
    std::vector<device::SupportedModel> models;
    for (const auto& entry : catalog.SupportedModels()) {
        // Filled by position, so this order must match the fields of SupportedModel.
        models.push_back(
            {entry.vid, entry.pid, entry.name, entry.modelNumber, entry.mode, entry.devId});
    }
    return models;
}

}  // namespace pointrix::cli
