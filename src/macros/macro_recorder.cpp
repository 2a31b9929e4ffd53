/*
 * Turns key events into rows of an event list, with pause rows between them. Start fixes the pause
 * mode, OnKey adds a pause and then the key, and Stop adds a closing pause. OnKey calls Stop
 * itself at the event limit, so a recording can end without the user.
 */
#include "macro_recorder.h"

#include <algorithm>

#include "event_text.h"
#include "macro_types.h"

namespace pointrix::macros {

bool MacroRecorder::Start(int delayType, int fixedPause) {
    if (recording_) {
        return false;
    }
    recording_ = true;
    delayType_ = delayType;
    fixedPause_ = delayType == kFixedDelay ? fixedPause : 0;
    lastKeyMs_.reset();
    stamp_ = StampFromTicks(clock_.NowMs());
    return true;
}

// Gives 0 before the first key, so no pause is recorded for the wait after Start.
int MacroRecorder::GapSinceLastKey() const {
    if (!lastKeyMs_) {
        return 0;
    }
    const std::uint64_t now = clock_.NowMs();
    // The comparison keeps the unsigned subtraction from wrapping if the clock has not moved
    // forward.
    const std::uint64_t gap = now > *lastKeyMs_ ? now - *lastKeyMs_ : 0;
    return static_cast<int>(std::min<std::uint64_t>(gap, kMaxRecordedGapMs));
}

void MacroRecorder::AppendRow(RecordList& list, std::string desc, int type, int value) {
    stamp_ = StampPlus(stamp_, 1);
    list.Append(RecordRow{std::move(desc), type, value, stamp_});
}

RecordOutcome MacroRecorder::OnKey(const KeyEvent& key, RecordList& list) {
    if (!recording_ || key.source != KeySource::kKeyboard || key.name.empty()) {
        return RecordOutcome::kIgnored;
    }
    if (delayType_ == kRecordedDelay) {
        // The gap must be taken before the time of the last key is moved to now, or it would come
        // out as about 0.
        const int gap = GapSinceLastKey();
        lastKeyMs_ = clock_.NowMs();
        if (gap != 0) {
            AppendRow(list, PauseRowText(gap), kDelay, gap);
        }
    } else if (delayType_ == kFixedDelay) {
        // An empty list gets no fixed pause, so it does not begin with one.
        if (fixedPause_ != 0 && list.ItemCount() > 0) {
            AppendRow(list, PauseRowText(fixedPause_), kDelay, fixedPause_);
        }
    }
    // Checked after the pause step whether or not it added a row, so a list
    // that is already full takes no key.
    if (list.EventCount() >= kRecordEventLimit) {
        Stop(list);
        return RecordOutcome::kDroppedAtLimit;
    }
    AppendRow(list, key.released ? UpRowText(key.name) : DownRowText(key.name),
              key.released ? kKeyUp : kKeyDown, key.virtualKey);
    if (list.EventCount() >= kRecordEventLimit) {
        Stop(list);
        return RecordOutcome::kStoppedAtLimit;
    }
    return RecordOutcome::kRecorded;
}

bool MacroRecorder::Stop(RecordList& list) {
    if (!recording_) {
        return false;
    }
    recording_ = false;
    if (delayType_ == kRecordedDelay) {
        const int gap = GapSinceLastKey();
        if (lastKeyMs_ && gap != 0) {
            AppendRow(list, PauseRowText(gap), kDelay, gap);
        }
    } else if (delayType_ == kFixedDelay) {
        if (fixedPause_ != 0 && list.ItemCount() > 0) {
            AppendRow(list, PauseRowText(fixedPause_), kDelay, fixedPause_);
        }
    }
    return true;
}

}  // namespace pointrix::macros
