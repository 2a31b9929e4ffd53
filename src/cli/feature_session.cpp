#include "feature_session.h"

#include "device/hidapi_backend.h"
#include "device/sim/simulator_backend.h"
#include "model_choice.h"
#include "platform/folders.h"
#include "store/profile_list.h"
#include "ui/localization/lan_text.h"
#ifdef POINTRIX_CLI_GUI_CHECK
#include "app/gui/instance_path.h"
#endif

namespace pointrix::cli {

namespace {

bool GuiRuns() {
#ifdef POINTRIX_CLI_GUI_CHECK
    return gui::IsGuiInstanceRunning();
#else
    return false;
#endif
}

std::vector<device::SupportedModel> RegistryModels(const DeviceCatalog& catalog) {
    std::vector<device::SupportedModel> out;
    for (const SupportedModel& m : catalog.SupportedModels()) {
        out.push_back({m.vid, m.pid, m.name, m.modelNumber, m.mode, m.devId});
    }
    return out;
}

// "<device_attr|dev_id>[:cable|:receiver]" as a simulated mouse of the catalog.
bool AddSimulatedMouse(CliContext& ctx, const DeviceCatalog& catalog, const std::string& entry,
                       device::SimulatorBackend& backend) {
    const DeviceModel* model = FindSimulatedModel(catalog, entry);
    if (model == nullptr) {
        Fail(ctx, "--simulate " + entry + ": no such model in the catalog");
        return false;
    }
    int mode = -1;
    if (entry.ends_with(":cable")) {
        mode = kModeCable;
    } else if (entry.ends_with(":receiver")) {
        mode = kModeReceiver;
    }
    for (const ConnectionEntry* c : catalog.ConnectionsOf(*model)) {
        if (mode >= 0 && c->mode != mode) {
            continue;
        }
        device::SimulatedModel sim;
        sim.name = model->name;
        sim.devId = c->devId;
        sim.vendorId = static_cast<std::uint16_t>(c->vid);
        sim.productId = static_cast<std::uint16_t>(c->pid);
        backend.AddMouse(sim, c->mode == kModeReceiver ? device::ConnectionMode::kReceiver
                                                       : device::ConnectionMode::kCable);
        return true;
    }
    Fail(ctx, "--simulate " + entry + ": the model has no such connection");
    return false;
}

}  // namespace

void AddDeviceOptions(CLI::App& app, CliContext& ctx) {
    app.add_option("--simulate", ctx.simulate,
                   "Use a simulated mouse: <device_attr|dev_id>[:cable|:receiver]");
    app.add_option("--sim-state", ctx.simState, "File that keeps the simulated mouse's memory");
}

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
    if (forChange && GuiRuns()) {
        Fail(ctx, "the Pointrix window is running and owns the settings; close it first");
        return false;
    }
    s.device.name = s.model->name;
    s.device.deviceAttr = s.model->deviceAttr;
    s.description = ReadDeviceDescription(DescriptionFilePath(s.product.dir, s.model->deviceAttr));
    if (s.description) {
        ApplyDeviceDescription(*s.description, s.product.dir, s.device);
    }
    const auto dataFolder = DataFolder(s.product.startup.caption, ctx.dataDir);
    if (!CreateFolders(DatabaseFolder(dataFolder)) ||
        !s.db.OpenForDevice(dataFolder, s.model->deviceAttr)) {
        Fail(ctx,
             "cannot open the settings database " +
                 store::SettingsDatabase::DatabasePath(dataFolder, s.model->deviceAttr).string());
        return false;
    }
    const std::vector<std::string> names = store::DefaultProfileNames(GetLanText(61));
    store::FactoryValues factory;
    if (s.description) {
        factory = FactoryResetValues(*s.description);
        const auto rate = ReportRateResetValues(*s.description);
        factory.insert(factory.end(), rate.begin(), rate.end());
    }
    s.profile = store::InitializeProfileList(s.db, names, factory);
    if (s.profile <= 0) {
        Fail(ctx, "the settings database has no active profile");
        return false;
    }
    return true;
}

bool OpenApplyDevice(CliContext& ctx, const FeatureSession& s, ApplyDevice& out) {
    if (ctx.simulate.empty()) {
        out.backend = std::make_shared<device::HidapiBackend>();
    } else {
        auto sim = std::make_shared<device::SimulatorBackend>();
        for (const std::string& entry : ctx.simulate) {
            if (!AddSimulatedMouse(ctx, s.catalog, entry, *sim)) {
                return false;
            }
        }
        if (!ctx.simState.empty()) {
            std::string error;
            if (!sim->UseStateFile(ctx.simState, &error)) {
                Fail(ctx, "--sim-state: " + error);
                return false;
            }
        }
        out.backend = sim;
    }
    out.devices = std::make_unique<device::DeviceManager>(out.backend);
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
