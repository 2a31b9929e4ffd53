/*
 * Reaches the running window over the user's session bus, through libsystemd functions that are
 * loaded on first use. Connect hands out an object just when the window's bus name has an owner.
 * Call then builds a message, sends it, waits for the answer and turns the reply or error into a
 * WindowCall; CallDevice is the same for a model's object. The sd-bus handles are plain C objects,
 * so each function frees what it made.
 */
#include "window_bus.h"

#include <systemd/sd-bus.h>

#include <string_view>

#include "app/session_bus_names.h"
#include "platform/library_functions.h"
#include "platform/trace.h"

namespace pointrix::cli {

namespace {

// libsystemd, opened when a window is there to reach, so that other commands start
// without it and the libraries it pulls in.
#define POINTRIX_SD_BUS_FUNCTIONS(X)                           \
    X(call, sd_bus_call)                                       \
    X(call_method, sd_bus_call_method)                         \
    X(error_free, sd_bus_error_free)                           \
    X(error_is_set, sd_bus_error_is_set)                       \
    X(flush_close_unref, sd_bus_flush_close_unref)             \
    X(message_append_basic, sd_bus_message_append_basic)       \
    X(message_get_signature, sd_bus_message_get_signature)     \
    X(message_new_method_call, sd_bus_message_new_method_call) \
    X(message_read, sd_bus_message_read)                       \
    X(message_read_basic, sd_bus_message_read_basic)           \
    X(message_unref, sd_bus_message_unref)                     \
    X(open_user, sd_bus_open_user)

POINTRIX_LIBRARY_FUNCTIONS(SdBusFunctions, POINTRIX_SD_BUS_FUNCTIONS);

// Loads the library once, on the first call. A failed load is kept in `error`, which Connect
// tests; the other functions use the pointers untested and so rely on a successful Connect.
const SdBusFunctions& SdBus() {
    static const SdBusFunctions functions =
        SdBusFunctions::Load("libsystemd.so.0", "the session bus library");
    return functions;
}

// A change waits for the window's worker; longer than the window's own limit.
constexpr std::uint64_t kCallTimeoutUs = 30'000'000;

}  // namespace

std::unique_ptr<WindowBus> WindowBus::Connect() {
    if (!SdBus().error.empty()) {
        Trace(TraceLevel::Error, SdBus().error);
        return nullptr;
    }
    sd_bus* bus = nullptr;
    if (SdBus().open_user(&bus) < 0) {
        return nullptr;
    }
    // From here the object owns the connection, so the returns below close it through the
    // destructor.
    std::unique_ptr<WindowBus> window(new WindowBus(bus));
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // An int and not a bool, because sd-bus writes a "b" value as an int.
    int owned = 0;
    // Asks the bus itself who owns the name, so no message goes to the window. The reply is read
    // just when the call succeeded.
    const bool asked = SdBus().call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "NameHasOwner", &error, &reply,
                                           "s", bus::kServiceName) >= 0 &&
                       SdBus().message_read(reply, "b", &owned) >= 0;
    // Both release calls accept an unset error and a null message, so one cleanup serves success
    // and failure.
    SdBus().error_free(&error);
    SdBus().message_unref(reply);
    if (!asked || owned == 0) {
        return nullptr;
    }
    return window;
}

WindowBus::~WindowBus() {
    SdBus().flush_close_unref(bus_);
}

WindowCall WindowBus::CallDevice(const std::string& deviceAttr, const std::string& method,
                                 const std::vector<std::uint32_t>& args) {
    // The range constructor turns each number into a WindowArgument holding a uint32, so device
    // calls send nothing but arguments of type "u".
    return Call(bus::DeviceObjectPath(deviceAttr), bus::kDeviceInterface, method,
                std::vector<WindowArgument>(args.begin(), args.end()));
}

namespace {

// Picks the D-Bus type from the alternative the variant holds. The last step assumes a string:
// std::get would throw for a further alternative, so a new one needs its own branch before it.
int Append(sd_bus_message* call, const WindowArgument& arg) {
    if (const auto* number = std::get_if<std::uint32_t>(&arg)) {
        return SdBus().message_append_basic(call, SD_BUS_TYPE_UINT32, number);
    }
    if (const auto* flag = std::get_if<bool>(&arg)) {
        // sd-bus reads a boolean through a pointer to int; the address of a one-byte bool would
        // make it read too far.
        const int value = *flag ? 1 : 0;
        return SdBus().message_append_basic(call, SD_BUS_TYPE_BOOLEAN, &value);
    }
    // For strings sd-bus takes the character pointer itself, not the address of a variable as for
    // the other types.
    return SdBus().message_append_basic(call, SD_BUS_TYPE_STRING,
                                        std::get<std::string>(arg).c_str());
}

}  // namespace

WindowCall WindowBus::Call(const std::string& path, const char* interface,
                           const std::string& method, const std::vector<WindowArgument>& args) {
    WindowCall result;
    sd_bus_message* call = nullptr;
    if (SdBus().message_new_method_call(bus_, &call, bus::kServiceName, path.c_str(), interface,
                                        method.c_str()) < 0) {
        return result;
    }
    bool built = true;
    for (const WindowArgument& arg : args) {
        // After the first failure the remaining arguments are skipped. The half-built message is
        // not sent: `r` becomes -1 with no error set, and the result keeps its defaults.
        built = built && Append(call, arg) >= 0;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = built ? SdBus().call(bus_, call, kCallTimeoutUs, &error, &reply) : -1;
    if (r >= 0) {
        result.done = true;
        result.reached = true;
        std::uint32_t number = 0;
        const char* signature = SdBus().message_get_signature(reply, 1);
        // The number is read just when the whole reply is a single uint32. A reply with another
        // signature, or an empty one, still counts as done but sets no number.
        if (signature != nullptr && std::string_view(signature) == "u" &&
            SdBus().message_read_basic(reply, SD_BUS_TYPE_UINT32, &number) > 0) {
            result.number = number;
        }
    } else if (SdBus().error_is_set(&error)) {
        // Copied because the error's strings are released by error_free below, while the result
        // outlives it.
        const std::string name = error.name;
        // A window that went meanwhile, or one without this model's object.
        const bool gone = name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
                          name == "org.freedesktop.DBus.Error.NameHasNoOwner";
        // Every error name but these two counts as reached, so an unknown object gives reached
        // true with done left unset: a window is there but lacks this model.
        result.reached = !gone;
        result.errorName = name;
        result.message = error.message != nullptr ? error.message : name;
        if (name == "org.freedesktop.DBus.Error.UnknownObject") {
            result.message = "the window does not show this mouse (it is not plugged in)";
        }
    }
    SdBus().error_free(&error);
    SdBus().message_unref(reply);
    SdBus().message_unref(call);
    return result;
}

}  // namespace pointrix::cli
