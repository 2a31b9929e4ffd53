// The one place that decides how the program reaches mice: the built-in
// simulator for --simulate entries, else hidapi, each with its hot-plug
// source. The window, the CLI's sessions and `monitor` all start here.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "device/hid_backend.h"
#include "device/sim/simulated_hotplug.h"
#include "device/sim/simulated_mouse.h"
#include "device/sim/simulator_backend.h"
#include "platform/hotplug_monitor.h"
#include "platform/linux/udev_hotplug_monitor.h"

namespace pointrix::device {

struct BackendRequest {
    const DeviceCatalog* catalog = nullptr;
    std::filesystem::path productDir;
    std::vector<std::string> simulate;         // "<device_attr|dev_id>[:cable|:receiver]" entries
    std::string simState;                      // the simulated mice's memory file; needs simulate
    bool hotplug = false;                      // also a source of arrival and removal events
    DescriptionFiles* descriptions = nullptr;  // the caller's, to share what is read; else own
};

struct Backends {
    std::shared_ptr<HidBackend> backend;
    std::shared_ptr<SimulatorBackend> simulator;        // only when simulating
    std::vector<std::shared_ptr<SimulatedMouse>> mice;  // in the order of the entries
    std::unique_ptr<SimulatedHotplug> simulatedHotplug;
    std::unique_ptr<UdevHotplugMonitor> udevHotplug;
    // Why plugging will not be seen, when a hot-plug source was asked for and none runs.
    std::string hotplugNote;

    HotplugMonitor* Hotplug() const;
};

// Nothing, with error set ("--simulate x: ...", "--sim-state needs --simulate", the
// state file's fault), when the request cannot be met.
std::unique_ptr<Backends> MakeBackends(const BackendRequest& request, std::string& error);

}  // namespace pointrix::device
