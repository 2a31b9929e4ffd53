/*
 * Settles which catalog model a command works on, returning either a model pointer or the text of
 * an error for the caller to report.
 */
#include "model_choice.h"

namespace pointrix::cli {

ModelChoice FindNamedModel(const DeviceCatalog& catalog, const std::string& name) {
    ModelChoice choice;
    choice.model = catalog.FindModelByAttrOrNumber(name);
    if (choice.model == nullptr) {
        choice.error = "no model '" + name + "' in the catalog (see pointrixctl catalog)";
    }
    return choice;
}

ModelChoice ChooseModel(const DeviceCatalog& catalog, const CliContext& ctx,
                        const SettingsStore& settings) {
    // An explicit name is final: if it is unknown the result is an error, while the sources below
    // fall through to the next one when they find nothing.
    if (!ctx.model.empty()) {
        return FindNamedModel(catalog, ctx.model);
    }
    ModelChoice choice;
    if (!ctx.simulate.empty()) {
        choice.model = FindSimulatedModel(catalog, ctx.simulate.front());
    }
    if (choice.model == nullptr) {
        // A stored 0 counts as no device type, so the catalog is not searched for it.
        if (const int32_t stored = settings.ReadDeviceType(); stored != 0) {
            choice.model = catalog.FindModel(stored);
        }
    }
    if (choice.model == nullptr && !catalog.Models().empty()) {
        choice.model = &catalog.Models().front();
    }
    if (choice.model == nullptr) {
        choice.error = "the catalog has no models";
    }
    return choice;
}

}  // namespace pointrix::cli
