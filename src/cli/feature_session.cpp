#include "feature_session.h"

#include <cstdio>

#include "device/hidapi_backend.h"
#include "device/sim/simulator_backend.h"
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

namespace {

std::shared_ptr<device::HidBackend> SimulatedBackend(CliContext& ctx, const FeatureSession& s) {
    auto simulator = std::make_shared<device::SimulatorBackend>();
    for (const std::string& entry : ctx.simulate) {
        const SimulatedEntry resolved = ResolveSimulatedEntry(s.catalog, entry);
        if (!resolved.error.empty()) {
            Fail(ctx, "--simulate " + entry + ": " + resolved.error);
            return nullptr;
        }
        const auto description =
            ReadDeviceDescription(DescriptionFilePath(s.product.dir, resolved.model->deviceAttr));
        simulator->AddMouse(SimulatedModelFor(s.catalog, *resolved.connection, description),
                            resolved.connection->mode == kModeReceiver
                                ? device::ConnectionMode::kReceiver
                                : device::ConnectionMode::kCable);
    }
    if (!ctx.simState.empty()) {
        std::string error;
        if (!simulator->UseStateFile(ctx.simState, &error)) {
            Fail(ctx, error);
            return nullptr;
        }
    }
    return simulator;
}

}  // namespace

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
    s.device.name = s.model->name;
    s.device.deviceAttr = s.model->deviceAttr;
    s.description = ReadDeviceDescription(DescriptionFilePath(s.product.dir, s.model->deviceAttr));
    if (s.description) {
        ApplyDeviceDescription(*s.description, s.product.dir, s.device);
    }
    const auto dataFolder = CliDataFolder(ctx, s.product.startup.caption);
    const auto opened = OpenCommandStore(
        ctx, s.db, s.storeError, {dataFolder, s.model->deviceAttr, &s.device, &s.description},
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

bool OpenApplyDevice(CliContext& ctx, const FeatureSession& s, ApplyDevice& out) {
    if (ctx.simulate.empty()) {
        if (!ctx.simState.empty()) {
            Fail(ctx, "--sim-state needs --simulate");
            return false;
        }
        out.backend = std::make_shared<device::HidapiBackend>();
    } else {
        out.backend = SimulatedBackend(ctx, s);
        if (!out.backend) {
            return false;
        }
    }
    out.devices = std::make_unique<device::DeviceManager>(out.backend);
    if (ctx.trace) {
        out.devices->SetTraceHook([](int level, const std::string& message) {
            if (level == device::kTraceReport) {
                const std::string line = message + "\n";
                std::fwrite(line.data(), 1, line.size(), stderr);
            } else {
                Trace(TraceLevel::Debug, message);
            }
        });
    }
    out.devices->SetSupportedModels(RegistryModels(s.catalog));
    out.devices->Refresh();
    out.devices->SetSelectedModel(s.model->modelNumber);
    const auto info = device::CurrentDeviceInfo(*out.devices);
    if (!out.devices->CurrentDevice() || !info) {
        Fail(ctx, "no " + s.model->name + " is connected; nothing was changed");
        return false;
    }
    if (info->linkFlag == 0) {
        Fail(ctx,
             "the receiver of the " + s.model->name + " has no mouse linked; nothing was changed");
        return false;
    }
    out.sensor.sensorCode = info->sensorCode;
    out.sensor.limits =
        device::LookupSensorLimits(info->sensorCode, device::SensorTableVariant::kRefresh);
    out.rateLevel = info->rateLevel;
    return true;
}

}  // namespace pointrix::cli
