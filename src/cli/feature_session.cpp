/*
 * Opens what a command needs before it can work: first the chosen model with its settings store,
 * then, on request, the connected mouse. OpenFeatureSession fills the session step by step, and
 * OpenApplyDevice relies on its catalog, product folder and model, so it must come second. Each
 * returns false at the first obstacle and leaves what was filled so far to the caller's object.
 */
#include "feature_session.h"

#include <cstdio>

#include "device/backend_factory.h"
#include "gui_guard.h"
#include "localization/lan_text.h"
#include "model_choice.h"
#include "platform/folders.h"
#include "platform/running_instance.h"
#include "platform/trace.h"
#include "simulated_models.h"
#include "store/profile_list.h"
#include "store_opening.h"

namespace pointrix::cli {

bool OpenFeatureSession(CliContext& ctx, FeatureSession& s, bool forChange) {
    s.product = OpenProduct(ctx);
    if (!LoadCatalog(ctx, s.product, s.catalog)) {
        return false;
    }
    const ModelChoice choice = ChooseModel(s.catalog, ctx, s.product.settings);
    if (choice.model == nullptr) {
        Fail(ctx, choice.error);
        return false;
    }
    s.model = choice.model;
    // The catalog's name and attributes go in first; a description, when there is one, is applied
    // on top of them.
    s.device.name = s.model->name;
    s.device.deviceAttr = s.model->deviceAttr;
    s.description = ReadDeviceDescription(DescriptionFilePath(s.product.dir, s.model->deviceAttr));
    if (s.description) {
        ApplyDeviceDescription(*s.description, s.product.dir, s.device);
    }
    const auto dataFolder = CliDataFolder(ctx, s.product.startup.caption);
    // The store opening gets pointers to the device and its description, so both must be filled in
    // by now.
    const auto opened =
        OpenCommandStore(ctx, s.db, s.storeError,
                         {dataFolder, s.model->deviceAttr, &s.device, &s.description,
                          DescriptionFilePath(s.product.dir, s.model->deviceAttr)},
                         forChange ? StoreAccess::kChange : StoreAccess::kRead);
    if (!opened) {
        return false;
    }
    s.guiRunning = opened->windowHoldsIt;
    s.profile = opened->activeProfile;
    if (s.profile <= 0) {
        Fail(ctx, "the settings database has no active profile");
        return false;
    }
    return true;
}

bool OpenApplyDevice(CliContext& ctx, const FeatureSession& s, ApplyDevice& out,
                     DeviceProblems problems) {
    // With kIgnore a failure is silent and leaves the exit code alone, which lets a caller merely
    // probe for a mouse.
    auto fail = [&](const std::string& message) {
        if (problems == DeviceProblems::kReport) {
            Fail(ctx, message);
        }
    };
    device::BackendRequest request;
    request.catalog = &s.catalog;
    request.productDir = s.product.dir;
    request.simulate = ctx.simulate;
    request.simState = ctx.simState;
    std::string error;
    const std::unique_ptr<device::Backends> backends = device::MakeBackends(request, error);
    if (!backends) {
        fail(error);
        return false;
    }
    out.backend = backends->backend;
    out.devices = std::make_unique<device::DeviceManager>(out.backend);
    if (ctx.trace) {
        // Hooked up before Refresh, so that the traffic of the search itself can be traced.
        TraceReportsToStderr(*out.devices);
    }
    out.devices->SetSupportedModels(RegistryModels(s.catalog));
    out.devices->Refresh();
    out.devices->SetSelectedModel(s.model->modelNumber);
    const auto info = device::CurrentDeviceInfo(*out.devices);
    // This runs after the model was selected, so another model's mouse being connected is not
    // enough.
    if (!out.devices->CurrentDevice() || !info) {
        fail("no " + s.model->name + " is connected; nothing was changed");
        return false;
    }
    // A receiver can be present without its mouse; sending to it would reach nothing.
    if (info->linkFlag == 0) {
        fail("the receiver of the " + s.model->name + " has no mouse linked; nothing was changed");
        return false;
    }
    out.sensor.sensorCode = info->sensorCode;
    out.sensor.limits =
        device::LookupSensorLimits(info->sensorCode, device::SensorTableVariant::kRefresh);
    out.rateLevel = info->rateLevel;
    return true;
}

}  // namespace pointrix::cli
