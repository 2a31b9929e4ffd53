/*
 * Prepares the settings store when a page is reloaded on the worker. Only lighting needs work:
 * missing rows of the profile are created through EnsureLightRows, while the other four reloads do
 * nothing.
 */
#include "feature_seams.h"
#include "features/lighting.h"
#include "platform/trace.h"

namespace pointrix::device {

namespace {

class FeaturePageReloader final : public PageReloader {
  public:
    explicit FeaturePageReloader(std::shared_ptr<store::SettingsDatabase> db)
        : db_(std::move(db)) {}

    void ReloadButtons(int, const CurrentDevice&) override {}
    void ReloadMacros(int, const CurrentDevice&) override {}
    void ReloadReportRate(int, const CurrentDevice&) override {}
    void ReloadDpi(int, const CurrentDevice&) override {}
    void ReloadLighting(int profile, const CurrentDevice& device) override {
        // The checks run left to right, so a model without lighting or a profile number of 0 or
        // less never reaches the database. db_ is dereferenced unchecked and must not be null. A
        // failure is only traced, and the caller is not told.
        if (device.lighting && profile > 0 &&
            !features::EnsureLightRows(*db_, profile, device.lightModes)) {
            pointrix::Trace(pointrix::TraceLevel::Warning, "worker: the lighting rows of profile " +
                                                               std::to_string(profile) +
                                                               " could not be created");
        }
    }

  private:
    std::shared_ptr<store::SettingsDatabase> db_;
};

}  // namespace

std::shared_ptr<PageReloader> MakeFeaturePageReloader(std::shared_ptr<store::SettingsDatabase> db) {
    return std::make_shared<FeaturePageReloader>(std::move(db));
}

}  // namespace pointrix::device
