#pragma once

#include <array>
#include <functional>

#include "device/worker/feature_seams.h"

namespace pointrix::store {
class SettingsDatabase;
}

namespace pointrix::features {

// The store part of the worker's page reloads: a profile's missing lighting
// rows are created for the modes the selected model offers. The other pages
// only show what is stored, so their store part is empty.
class StorePageReloader final : public device::PageReloader {
  public:
    // `lighting` says whether the selected model has lighting and which modes
    // (0-5) it offers; asked at each reload, as the model can change.
    struct LightingOffer {
        bool lighting = false;
        std::array<bool, 6> modes{};
    };
    StorePageReloader(store::SettingsDatabase& db, std::function<LightingOffer()> lighting);

    void ReloadButtons(int) override {}
    void ReloadMacros(int) override {}
    void ReloadReportRate(int) override {}
    void ReloadLighting(int profile) override;
    void ReloadDpi(int) override {}

  private:
    store::SettingsDatabase& db_;
    std::function<LightingOffer()> lighting_;
};

}  // namespace pointrix::features
