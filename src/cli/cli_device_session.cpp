/*
 * Takes a command from its parsed options to a mouse it can talk to, gathering the state in one
 * DeviceSession. OpenDevices comes first: it fills the product and catalog, connects the backend
 * and refreshes the registry. ChooseConnectedModel then settles the model against the registry's
 * records, and RequireMouse asks the device itself and fills in the sensor limits. Each of these
 * steps reads what the earlier ones left in the session and has reported its own failure when it
 * returns false.
 */
#include "cli/cli_device_session.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "device/backend_factory.h"
#include "model_choice.h"
#include "platform/trace.h"
#include "simulated_models.h"

namespace pointrix::cli {

namespace {

// The request points into the session, so the product must be open and the catalog loaded before
// this call.
bool SetUpBackend(CliContext& ctx, DeviceSession& s) {
    device::BackendRequest request;
    request.catalog = &s.catalog;
    request.productDir = s.product.dir;
    request.simulate = ctx.simulate;
    request.simState = ctx.simState;
    request.descriptions = &s.descriptions;
    std::string error;
    const std::unique_ptr<device::Backends> backends = device::MakeBackends(request, error);
    if (!backends) {
        Fail(ctx, error);
        return false;
    }
    s.devices.SetBackend(backends->backend);
    return true;
}

}  // namespace

// Product, catalog, backend and a registry refresh.
bool OpenDevices(CliContext& ctx, DeviceSession& s) {
    s.product = OpenProduct(ctx);
    if (!LoadCatalog(ctx, s.product, s.catalog) || !SetUpBackend(ctx, s)) {
        return false;
    }
    // The hook goes in before Refresh, so messages raised by the refresh itself are traced too.
    if (ctx.trace) {
        TraceReportsToStderr(s.devices);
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
    // A model named with --model is kept even when absent, so the command fails on it instead of
    // touching another mouse. Otherwise the first record the catalog knows wins: with model 12
    // chosen and only 7 plugged in, s.model becomes 7. If no record matches, the choice stands and
    // RequireMouse reports it.
    if (ctx.model.empty() && !present(s.model->modelNumber)) {
        for (const auto& record : records) {
            if (const DeviceModel* m = s.catalog.FindModel(record.modelNumber)) {
                s.model = m;
                break;
            }
        }
    }
    // Selection and description wait for the fallback above; done earlier, they could describe a
    // model that is no longer s.model.
    s.devices.SetSelectedModel(s.model->modelNumber);
    s.description = LoadCurrentDevice(s.catalog, s.model->modelNumber, s.product.dir, s.current,
                                      s.descriptions);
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
        if (s.devices.ConnectionKind() == ConnectionMode::kReceiver) {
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
