#include "window_bus.h"

#include <systemd/sd-bus.h>

#include "app/session_bus_names.h"

namespace pointrix::cli {

namespace {

// A change waits for the window's worker; longer than the window's own limit.
constexpr std::uint64_t kCallTimeoutUs = 30'000'000;

}  // namespace

std::unique_ptr<WindowBus> WindowBus::Connect() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        return nullptr;
    }
    std::unique_ptr<WindowBus> window(new WindowBus(bus));
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    const bool asked = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus", "NameHasOwner", &error, &reply,
                                          "s", bus::kServiceName) >= 0 &&
                       sd_bus_message_read(reply, "b", &owned) >= 0;
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    if (!asked || owned == 0) {
        return nullptr;
    }
    return window;
}

WindowBus::~WindowBus() {
    sd_bus_flush_close_unref(bus_);
}

WindowCall WindowBus::CallDevice(const std::string& deviceAttr, const std::string& method,
                                 const std::vector<std::uint32_t>& args) {
    WindowCall result;
    const std::string path = bus::DeviceObjectPath(deviceAttr);
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus_, &call, bus::kServiceName, path.c_str(),
                                       bus::kDeviceInterface, method.c_str()) < 0) {
        return result;
    }
    bool built = true;
    for (const std::uint32_t value : args) {
        built = built && sd_bus_message_append_basic(call, SD_BUS_TYPE_UINT32, &value) >= 0;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = built ? sd_bus_call(bus_, call, kCallTimeoutUs, &error, &reply) : -1;
    if (r >= 0) {
        result.done = true;
        result.reached = true;
    } else if (sd_bus_error_is_set(&error)) {
        const std::string name = error.name;
        // A window that went meanwhile, or one without this model's object.
        const bool gone = name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
                          name == "org.freedesktop.DBus.Error.NameHasNoOwner";
        result.reached = !gone;
        result.errorName = name;
        result.message = error.message != nullptr ? error.message : name;
        if (name == "org.freedesktop.DBus.Error.UnknownObject") {
            result.message = "the window does not show this mouse (it is not plugged in)";
        }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return result;
}

}  // namespace pointrix::cli
