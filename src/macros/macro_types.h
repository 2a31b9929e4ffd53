#pragma once

#include <cstdint>
#include <string>

namespace pointrix::macros {

// `MacroEventType`: the kinds of macro events (the type column of an event).
enum MacroEventType : int {
    kDelay = 1,
    kKeyDown = 2,
    kKeyUp = 3,
    kButtonDown = 4,
    kButtonUp = 5,
};

// `DelayType`: how recording inserts pauses.
enum DelayType : int {
    kNoDelay = 0,
    kRecordedDelay = 1,
    kFixedDelay = 2,
};

// `PlayType`: how the mouse repeats a macro.
enum PlayType : int {
    kRepeatCount = 0,
    kLoopModeA = 1,
    kLoopModeB = 2,
};

// The button bits of button events.
enum MouseButtonBit : int {
    kButtonLeft = 1,
    kButtonRight = 2,
    kButtonMiddle = 4,
    kButtonBackward = 8,
    kButtonForward = 16,
};

// The event list takes inserted events only while it has at most this many
// rows (so an insertion can go past it by the rows it adds at once).
inline constexpr int kMaxRowsForInsert = 199;
// Recording stops when the list counts this many events.
inline constexpr int kRecordEventLimit = 30;
// A recorded gap between two keys is cut to this.
inline constexpr int kMaxRecordedGapMs = 31000;
// The pause of `FixedDelay` and an edited `Delay` row.
inline constexpr int kMinPauseMs = 1;
inline constexpr int kMaxPauseMs = 10000;
// Repeat counts; devices with a code above kSmallRepeatDeviceCode take fewer.
inline constexpr int kMinPlayTimes = 1;
inline constexpr int kMaxPlayTimes = 999;
inline constexpr int kMaxPlayTimesSmall = 255;
inline constexpr int kSmallRepeatDeviceCode = 200;
// What the mouse can hold of one macro: entries (one per key or button event)
// the macro transfer can frame, and the encoder's buffer.
inline constexpr int kMaxDeviceEntries = 101;
inline constexpr int kEncodeBufferEntries = 255;
// The pause of one entry is a 16-bit field.
inline constexpr int kMaxEntryPauseMs = 65535;

// The entries the mouse gets for a macro: one per key or button event.
inline int DeviceEntryCount(const auto& eventsOrRows) {
    int entries = 0;
    for (const auto& e : eventsOrRows) {
        entries += e.type >= kKeyDown && e.type <= kButtonUp ? 1 : 0;
    }
    return entries;
}
inline bool FitsTheMouse(const auto& eventsOrRows) {
    return DeviceEntryCount(eventsOrRows) <= kMaxDeviceEntries;
}

// The pause every inserted pause row starts with.
inline constexpr int kInsertedPauseMs = 10;

// One row of the event list: text, kind, value and time stamp. The time
// stamp names the row within its macro; a down row and the up row inserted
// with it share one.
struct RecordRow {
    std::string desc;
    int type = 0;
    int value = 0;
    std::int32_t timestamp = 0;

    bool operator==(const RecordRow&) const = default;
};

// The low 32 bits of a millisecond tick count, as time stamps store it.
inline std::int32_t StampFromTicks(std::uint64_t ticks) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks));
}
// A stamp moved on by `steps`, wrapping like the tick count.
inline std::int32_t StampPlus(std::int32_t stamp, std::uint32_t steps) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(stamp) + steps);
}

}  // namespace pointrix::macros
