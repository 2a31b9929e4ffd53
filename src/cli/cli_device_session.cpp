#include "cli/cli_device_session.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "device/hidapi_backend.h"
#include "device/sim/simulator_backend.h"
#include "model_choice.h"
#include "platform/trace.h"
#include "simulated_models.h"

namespace pointrix::cli {

namespace {

bool SetUpBackend(CliContext& ctx, DeviceSession& s) {
    if (ctx.simulate.empty()) {
        if (!ctx.simState.empty()) {
            Fail(ctx, "--sim-state needs --simulate");
            return false;
        }
        s.devices.SetBackend(std::make_shared<device::HidapiBackend>());
        return true;
    }
    auto simulator = std::make_shared<device::SimulatorBackend>();
    for (const auto& entry : ctx.simulate) {
        const auto resolved = ResolveSimulatedEntry(s.catalog, entry);
        if (!resolved.error.empty()) {
            Fail(ctx, "--simulate " + entry + ": " + resolved.error);
            return false;
        }
        const auto description =
            ReadDeviceDescription(DescriptionFilePath(s.product.dir, resolved.model->deviceAttr));
        const auto mode = resolved.connection->mode == kModeReceiver
                              ? device::ConnectionMode::kReceiver
                              : device::ConnectionMode::kCable;
        simulator->AddMouse(SimulatedModelFor(s.catalog, *resolved.connection, description), mode);
    }
    if (!ctx.simState.empty()) {
        std::string error;
        if (!simulator->UseStateFile(ctx.simState, &error)) {
            Fail(ctx, error);
            return false;
        }
    }
    s.devices.SetBackend(simulator);
    return true;
}

}  // namespace

// Product, catalog, backend and a registry refresh.
bool OpenDevices(CliContext& ctx, DeviceSession& s) {
    s.product = OpenProduct(ctx);
    if (!LoadCatalog(ctx, s.product, s.catalog) || !SetUpBackend(ctx, s)) {
        return false;
    }
    if (ctx.trace) {
        s.devices.SetTraceHook([](int level, const std::string& message) {
            if (level == device::kTraceReport) {
                const std::string line = message + "\n";
                std::fwrite(line.data(), 1, line.size(), stderr);
            } else {
                Trace(TraceLevel::Debug, message);
            }
        });
    }
    s.devices.SetSupportedModels(RegistryModels(s.catalog));
    s.devices.SetSelectedModel(0);
    s.devices.Refresh();
    return true;
}

// The model to work on: the chosen one, or, when it is not plugged in and
// none was named, the first model that is.
bool ChooseConnectedModel(CliContext& ctx, DeviceSession& s) {
    std::string error;
    if (!PickConnectedModel(ctx, s, &error)) {
        Fail(ctx, error);
        return false;
    }
    return true;
}

bool PickConnectedModel(const CliContext& ctx, DeviceSession& s, std::string* error) {
    const ModelChoice choice = ChooseModel(s.catalog, ctx, s.product.settings);
    if (choice.model == nullptr) {
        if (error != nullptr) {
            *error = choice.error;
        }
        return false;
    }
    s.model = choice.model;
    const auto records = s.devices.Records();
    auto present = [&](int number) {
        return std::any_of(records.begin(), records.end(),
                           [&](const device::HidDeviceInfo& r) { return r.modelNumber == number; });
    };
    if (ctx.model.empty() && !present(s.model->modelNumber)) {
        for (const auto& record : records) {
            if (const DeviceModel* m = s.catalog.FindModel(record.modelNumber)) {
                s.model = m;
                break;
            }
        }
    }
    s.devices.SetSelectedModel(s.model->modelNumber);
    s.description = LoadCurrentDevice(s.catalog, s.model->modelNumber, s.product.dir, s.current);
    return true;
}

void ReportOpenFailures(const DeviceSession& s) {
    for (const auto& failure : s.devices.OpenFailures()) {
        const std::string line = "pointrixctl: " + failure + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

// The current device answers with a linked mouse; its sensor is known.
bool RequireMouse(CliContext& ctx, DeviceSession& s) {
    if (!s.devices.CurrentDevice()) {
        ReportOpenFailures(s);
        if (s.devices.ConnectionKind() == 1) {
            Fail(ctx, "the receiver of " + s.model->name + " has no linked mouse");
        } else {
            Fail(ctx, "no supported device: " + s.model->name + " is not connected");
        }
        return false;
    }
    const auto info = device::CurrentDeviceInfo(s.devices);
    if (!info) {
        Fail(ctx, s.model->name + " does not answer");
        return false;
    }
    if (info->linkFlag == 0) {
        Fail(ctx, "the receiver of " + s.model->name + " answers but no mouse is linked to it");
        return false;
    }
    s.sensor = {info->sensorCode,
                device::LookupSensorLimits(info->sensorCode, device::SensorTableVariant::kRefresh)};
    return true;
}

}  // namespace pointrix::cli
