#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monotonic_clock.h"
#include "record_list.h"

namespace pointrix::macros {

// Where a captured key came from. Mouse input is never taken.
enum class KeySource : int {
    kMouse = 0,
    kKeyboard = 2,
    kOtherDevice = 3,
};

// One captured key: a press or a release of a Windows virtual-key code with
// the name the event list shows.
struct KeyEvent {
    KeySource source = KeySource::kKeyboard;
    bool released = false;
    int virtualKey = 0;
    std::string name;
};

enum class RecordOutcome {
    kIgnored,         // not recording, or not a key with a name
    kRecorded,        // the key (and its pause row) appended
    kStoppedAtLimit,  // appended, and the list reached the limit: recording ended
    kDroppedAtLimit,  // the pause row reached the limit: the key was dropped, recording ended
};

// Recording keys into the event list of the selected macro, with the pauses
// of its pause mode. Every appended row gets a new time stamp, one above the
// last, starting from the clock at the start.
class MacroRecorder {
  public:
    explicit MacroRecorder(const MonotonicClock& clock) : clock_(clock) {}

    bool recording() const { return recording_; }

    // `fixedPause` is used with `FixedDelay`. False when already recording.
    bool Start(int delayType, int fixedPause);
    // Takes a press or release. After kStoppedAtLimit and kDroppedAtLimit the
    // recording has ended as Stop ends it; the caller saves the events.
    RecordOutcome OnKey(const KeyEvent& key, RecordList& list);
    // Ends a running recording with its closing pause row; false when none ran.
    bool Stop(RecordList& list);

  private:
    void AppendRow(RecordList& list, std::string desc, int type, int value);
    int GapSinceLastKey() const;

    const MonotonicClock& clock_;
    bool recording_ = false;
    int delayType_ = 0;
    int fixedPause_ = 0;
    std::optional<std::uint64_t> lastKeyMs_;
    std::int32_t stamp_ = 0;
};

}  // namespace pointrix::macros
