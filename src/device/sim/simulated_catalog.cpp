#include "device/sim/simulated_catalog.h"

#include <algorithm>
#include <array>

#include "device/protocol/dpi_codes.h"
#include "store/config_keys.h"

namespace pointrix::device {

const DeviceModel* FindSimulatedModel(const DeviceCatalog& catalog, const std::string& entry) {
    std::string id = entry;
    const auto colon = id.rfind(':');
    if (colon != std::string::npos) {
        const std::string link = id.substr(colon + 1);
        if (link == "cable" || link == "receiver") {
            id.resize(colon);
        }
    }
    if (const DeviceModel* m = catalog.FindModelByAttr(id)) {
        return m;
    }
    for (const auto& connection : catalog.Connections()) {
        if (!id.empty() && connection.devId == id) {
            return catalog.FindModelByAttr(connection.deviceAttr);
        }
    }
    return nullptr;
}

namespace {

std::optional<int> ValueOf(const ConfigValues& values, const std::string& key) {
    for (const auto& [k, v] : values) {
        if (k == key) {
            return store::ConfigTextToInt(v);
        }
    }
    return std::nullopt;
}

// The sensors simulated mice are given, in catalog order; one whose range
// does not reach the model's factory stages gives way to the widest one.
int SensorFor(std::size_t modelIndex, int highestFactoryDpi) {
    constexpr std::array<int, 6> kSensors = {25, 17, 4, 38, 149, 5};
    const int sensor = kSensors[modelIndex % kSensors.size()];
    const auto limits = LookupSensorLimits(sensor, SensorTableVariant::kRefresh);
    return highestFactoryDpi > limits.highestDpi ? 149 : sensor;
}

}  // namespace

SimulatedEntry ResolveSimulatedEntry(const DeviceCatalog& catalog, const std::string& entry) {
    SimulatedEntry result;
    std::string id = entry;
    ConnectionMode wantedMode = ConnectionMode::kNone;
    const auto colon = id.rfind(':');
    if (colon != std::string::npos) {
        const std::string link = id.substr(colon + 1);
        if (link == "cable" || link == "receiver") {
            wantedMode = link == "cable" ? ConnectionMode::kCable : ConnectionMode::kReceiver;
            id.resize(colon);
        }
    }
    result.model = FindSimulatedModel(catalog, entry);
    if (result.model == nullptr) {
        result.error = "no model or dev_id '" + id + "' in the catalog (see pointrixctl catalog)";
        return result;
    }
    const auto connections = catalog.ConnectionsOf(*result.model);
    for (const auto* connection : connections) {
        if (wantedMode == ConnectionMode::kNone ? connection->mode == ConnectionMode::kCable
                                                : connection->mode == wantedMode) {
            result.connection = connection;
            break;
        }
    }
    if (result.connection == nullptr && wantedMode == ConnectionMode::kNone &&
        !connections.empty()) {
        result.connection = connections.front();
    }
    if (result.connection == nullptr) {
        result.error = "model '" + result.model->deviceAttr + "' has no " +
                       (wantedMode == ConnectionMode::kReceiver ? "receiver" : "cable") +
                       " connection";
    }
    return result;
}

SimulatedModel SimulatedModelFor(const DeviceCatalog& catalog, const ConnectionEntry& connection,
                                 const std::optional<DeviceDescription>& description) {
    SimulatedModel model;
    model.name = connection.modelName;
    model.devId = connection.devId;
    model.vendorId = static_cast<std::uint16_t>(connection.vid);
    model.productId = static_cast<std::uint16_t>(connection.pid);
    model.releaseNumber = 0x0105;
    const bool receiver = connection.mode == ConnectionMode::kReceiver;
    model.rateCapability = receiver ? 0x20 : 0x40;
    // The device information has no way to say "no battery": a model sold
    // only with a cable reports a full one that is not charging, the way a
    // mouse on bus power does; one with a receiver charges on its cable.
    const bool cableOnly = std::none_of(
        catalog.Connections().begin(), catalog.Connections().end(), [&](const ConnectionEntry& c) {
            return c.modelNumber == connection.modelNumber && c.mode == ConnectionMode::kReceiver;
        });
    model.batteryLevel = cableOnly ? 100 : 85;
    model.chargingState = cableOnly || receiver ? 0 : 1;

    std::size_t modelIndex = 0;
    for (std::size_t i = 0; i < catalog.Models().size(); ++i) {
        if (catalog.Models()[i].modelNumber == connection.modelNumber) {
            modelIndex = i;
            break;
        }
    }
    int highest = 0;
    if (description) {
        const auto& dpi = description->factoryDpi;
        model.dpi.index = ValueOf(dpi, "dpi_index").value_or(model.dpi.index);
        model.dpi.count = ValueOf(dpi, "dpi_count").value_or(model.dpi.count);
        for (std::size_t i = 0; i < model.dpi.dpi.size(); ++i) {
            const std::string stage = "dpi_group" + std::to_string(i);
            model.dpi.dpi[i] = ValueOf(dpi, stage + "_value").value_or(model.dpi.dpi[i]);
            model.dpiColours.rgb[i] = static_cast<std::uint32_t>(
                ValueOf(dpi, stage + "_rgb").value_or(static_cast<int>(model.dpiColours.rgb[i])));
            if (static_cast<int>(i) < model.dpi.count) {
                highest = std::max(highest, model.dpi.dpi[i]);
            }
        }
        const auto& options = description->factoryOptions;
        model.sensor.liftoffHeight =
            ValueOf(options, "liftoff_height").value_or(model.sensor.liftoffHeight);
        model.power.sleepLight = ValueOf(options, "sleep_light").value_or(model.power.sleepLight);
        model.power.moveWakeup = ValueOf(options, "move_wakeup").value_or(model.power.moveWakeup);
        model.power.moveCloseLight =
            ValueOf(options, "move_closelight").value_or(model.power.moveCloseLight);
        if (description->factoryReportRate) {
            model.reportRate = store::ConfigTextToInt(*description->factoryReportRate);
        }
        if (description->buttons) {
            for (const auto& button : *description->buttons) {
                model.buttons.push_back(
                    {button.code, button.funcType, button.funcValue, 0, 0, std::nullopt});
            }
        }
        // The first lighting mode the model offers, in the order the page lists them.
        for (int mode : {1, 2, 3, 4, 5, 0}) {
            if (description->lightModes[static_cast<std::size_t>(mode)].value_or(false)) {
                model.lighting.mode = mode;
                break;
            }
        }
    }
    model.sensorCode = SensorFor(modelIndex, highest);
    return model;
}

}  // namespace pointrix::device
