// Names of the running window's session-bus service, shared by the service
// and by pointrixctl's client.
#pragma once

#include <string>
#include <string_view>

namespace pointrix::bus {

inline constexpr const char* kServiceName = "io.pointrix.Pointrix1";
inline constexpr const char* kManagerPath = "/io/pointrix/Pointrix1";
// One object per model below this, named by its device_attr.
inline constexpr const char* kDevicePathPrefix = "/io/pointrix/Pointrix1/device/";
inline constexpr const char* kManagerInterface = "io.pointrix.Pointrix1.Manager";
inline constexpr const char* kDeviceInterface = "io.pointrix.Pointrix1.Device";
// On each model's object beside the device interface.
inline constexpr const char* kAppProfilesInterface = "io.pointrix.Pointrix1.AppProfiles";

inline constexpr const char* kErrorInvalid = "io.pointrix.Pointrix1.Error.Invalid";
inline constexpr const char* kErrorNotConnected = "io.pointrix.Pointrix1.Error.NotConnected";
inline constexpr const char* kErrorStoreFailed = "io.pointrix.Pointrix1.Error.StoreFailed";
// The change is stored but the mouse did not confirm its write; the text is
// the one pointrixctl gives when it writes alone.
inline constexpr const char* kErrorWriteFailed = "io.pointrix.Pointrix1.Error.WriteFailed";
// The mouse was not linked or answered none of a settings read; the store is
// unchanged and the text is the one pointrixctl gives when it reads alone.
inline constexpr const char* kErrorReadFailed = "io.pointrix.Pointrix1.Error.ReadFailed";
// Everything was sent and confirmed but a button whose macro is longer than
// the mouse takes: it keeps its own function there. The text is the one
// pointrixctl gives when it writes alone.
inline constexpr const char* kErrorMacroTooLong = "io.pointrix.Pointrix1.Error.MacroTooLong";

// A model's object: the prefix and its device_attr, every character other
// than a letter, a digit or '_' (not allowed in an object path) as '_'.
inline std::string DeviceObjectPath(std::string_view deviceAttr) {
    std::string path = kDevicePathPrefix;
    for (const char c : deviceAttr) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        path += plain ? c : '_';
    }
    if (deviceAttr.empty()) {
        path += '_';
    }
    return path;
}

}  // namespace pointrix::bus
