/*
 * Asks the callback for the lighting offer, a missing callback counting as no lighting, and passes
 * just a positive profile with lighting on to EnsureLightRows, ignoring its result.
 */
#include "page_reloads.h"

#include "lighting.h"
#include "store/settings_database.h"

namespace pointrix::features {

StorePageReloader::StorePageReloader(store::SettingsDatabase& db,
                                     std::function<LightingOffer()> lighting)
    : db_(db), lighting_(std::move(lighting)) {}

void StorePageReloader::ReloadLighting(int profile) {
    const LightingOffer offer = lighting_ ? lighting_() : LightingOffer{};
    if (offer.lighting && profile > 0) {
        EnsureLightRows(db_, profile, offer.modes);
    }
}

}  // namespace pointrix::features
