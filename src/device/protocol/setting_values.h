#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pointrix::device {

// Plain values the frames carry; callers fill them from the active profile.

inline constexpr int kSentDpiStages = 6;
inline constexpr int kLightColourSlots = 7;

struct DpiStages {
    int index = 0;  // active stage, from 0
    int count = 0;  // stages in use
    std::array<int, kSentDpiStages> dpi{};
    bool operator==(const DpiStages&) const = default;
};

// Colours as R + 256 x G + 65536 x B.
struct DpiColours {
    std::array<std::uint32_t, kSentDpiStages> rgb{};
    bool operator==(const DpiColours&) const = default;
};

struct SensorOptions {
    int liftoffHeight = 0;
    int sensorFlag = 0;  // value 8 and value 4 are the two switches the mouse keeps
    bool operator==(const SensorOptions&) const = default;
};

inline constexpr int kSensorSwitchA = 8;
inline constexpr int kSensorSwitchB = 4;

struct PowerOptions {
    int sleepLight = 0;
    int moveWakeup = 0;
    int moveCloseLight = 0;
    int buttonRespondTime = 0;
    bool operator==(const PowerOptions&) const = default;
};

struct LightingRow {
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    std::array<std::uint32_t, kLightColourSlots> colours{};
    bool operator==(const LightingRow&) const = default;
};

// What the mouse reports of its lighting.
struct LightingState {
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    bool operator==(const LightingState&) const = default;
};

// How a macro bound to a button repeats (the macro's play_type / play_times).
struct MacroPlay {
    int playType = 0;
    int playTimes = 0;
    bool operator==(const MacroPlay&) const = default;
};

// One button's assigned function.
struct ButtonRow {
    int buttonCode = 0;  // position in the button block
    int type = 0;  // 1 mouse, 2 key, 3 media, 4 macro, 5 DPI, 6, 7 repeated click, 8 system, 9
    int value = 0;
    int value2 = 0;
    int value3 = 0;
    std::optional<MacroPlay> macro;  // the bound macro, when type 4 and it exists
    bool operator==(const ButtonRow&) const = default;
};

// Kinds of macro events.
enum class MacroEventKind : int {
    kDelay = 1,
    kKeyDown = 2,
    kKeyUp = 3,
    kButtonDown = 4,
    kButtonUp = 5
};

// One event of a macro, in record order: key events carry a virtual-key
// code, button events button bits, delays milliseconds.
struct MacroStep {
    int type = 0;
    int value = 0;
    bool operator==(const MacroStep&) const = default;
};

// The device-information reply, decoded.
struct DeviceInfo {
    std::string identity;  // bytes 4 to 7, each byte one character, as they come
    int sensorCode = 0;
    int rateCapability = 0;  // the raw byte
    int rateLevel = 4;       // 4 to 7
    int chargingState = 0;
    int batteryLevel = 0;
    int linkFlag = 0;  // 0: receiver answers, no mouse linked
    bool operator==(const DeviceInfo&) const = default;
};

}  // namespace pointrix::device
