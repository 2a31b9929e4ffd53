/*
 * Builds the set of objects through which mice are reached, either simulated or real, from one
 * request. MakeBackends checks that the options fit together, then either has AddSimulatedMice
 * fill the result from the simulate entries or sets up hidapi with an optional udev monitor.
 * Hotplug then hands out whichever event source was created.
 */
#include "device/backend_factory.h"

#include "app/device_description.h"
#include "device/hidapi_backend.h"
#include "device/sim/simulated_catalog.h"

namespace pointrix::device {

// The pointer is borrowed from Backends, and is null when no source was requested or the udev one
// did not start.
HotplugMonitor* Backends::Hotplug() const {
    if (simulatedHotplug) {
        return simulatedHotplug.get();
    }
    return udevHotplug.get();
}

namespace {

// Needs request.catalog to be non-null, which MakeBackends checks first. On failure out may be
// half filled, and MakeBackends discards it.
bool AddSimulatedMice(const BackendRequest& request, Backends& out, std::string& error) {
    out.simulator = std::make_shared<SimulatorBackend>();
    DescriptionFiles own;
    DescriptionFiles& descriptions = request.descriptions != nullptr ? *request.descriptions : own;
    for (const std::string& entry : request.simulate) {
        const SimulatedEntry resolved = ResolveSimulatedEntry(*request.catalog, entry);
        if (!resolved.error.empty()) {
            error = "--simulate " + entry + ": " + resolved.error;
            return false;
        }
        const auto& description =
            descriptions.Read(DescriptionFilePath(request.productDir, resolved.model->deviceAttr));
        out.mice.push_back(out.simulator->AddMouse(
            SimulatedModelFor(*request.catalog, *resolved.connection, description),
            resolved.connection->mode));
    }
    if (!request.simState.empty() && !out.simulator->UseStateFile(request.simState, &error)) {
        return false;
    }
    if (request.hotplug) {
        out.simulatedHotplug = std::make_unique<SimulatedHotplug>(out.simulator);
    }
    out.backend = out.simulator;
    return true;
}

}  // namespace

std::unique_ptr<Backends> MakeBackends(const BackendRequest& request, std::string& error) {
    auto out = std::make_unique<Backends>();
    if (!request.simulate.empty()) {
        if (request.catalog == nullptr) {
            error = "--simulate needs the product catalog";
            return nullptr;
        }
        return AddSimulatedMice(request, *out, error) ? std::move(out) : nullptr;
    }
    if (!request.simState.empty()) {
        error = "--sim-state needs --simulate";
        return nullptr;
    }
    out->backend = std::make_shared<HidapiBackend>();
    if (request.hotplug) {
        out->udevHotplug = std::make_unique<UdevHotplugMonitor>();
        // A monitor that cannot start does not fail the request: the backend is still returned,
        // with the reason in hotplugNote.
        if (!out->udevHotplug->Start(&out->hotplugNote)) {
            out->udevHotplug.reset();
        }
    }
    return out;
}

}  // namespace pointrix::device
