/*
 * Carries out the macro editor's commands on a RecordList: inserting from a menu, moving, deleting
 * and rewriting the selected row, and limiting typed numbers. The list's selection is the implied
 * target, with a negative index standing for no selection. The down and up rows of a pair share
 * one time stamp, set on insertion, and the key and button rewrites find both rows through it.
 * Changing the stamp of one row alone would break that link.
 */
#include "event_editing.h"

#include <algorithm>
#include <string>

#include "event_text.h"
#include "store/config_keys.h"

namespace pointrix::macros {

namespace {

RecordRow PauseRow(int milliseconds, std::int32_t stamp) {
    return RecordRow{PauseRowText(milliseconds), kDelay, milliseconds, stamp};
}

// Down, pause, up, pause after the selected row; all appended without one.
void InsertPair(RecordList& list, int downType, int upType, std::string_view name, int value,
                std::int32_t t) {
    // The selection is read once, so the four positions do not depend on what the insertions do to
    // it. With row 2 selected the rows go to 3, 4, 5 and 6.
    const int p = list.selected();
    // Up repeats t to form the pair, while the pauses take t+1 and t+2 and so stay apart from it
    // and from each other.
    const RecordRow rows[4] = {
        RecordRow{DownRowText(name), downType, value, t},
        PauseRow(kInsertedPauseMs, StampPlus(t, 1)),
        RecordRow{UpRowText(name), upType, value, t},
        PauseRow(kInsertedPauseMs, StampPlus(t, 2)),
    };
    for (int i = 0; i < 4; ++i) {
        list.Insert(p < 0 ? -1 : p + 1 + i, rows[i]);
    }
}

// For highest 10000, "20000" gives 10000 and "0" gives 1, both with changed set, while "250"
// passes as it is. The comparison is between numbers, not texts. highest must be at least 1, as
// std::clamp needs ordered bounds.
int Limit(std::string_view text, int highest, bool* changed) {
    const int typed = store::ConfigTextToInt(text);
    const int limited = std::clamp(typed, 1, highest);
    if (changed != nullptr) {
        *changed = limited != typed;
    }
    return limited;
}

}  // namespace

// Looks at the count before the insertion: a list holding exactly kMaxRowsForInsert rows still
// accepts a click and can end four rows longer.
bool CanInsert(const RecordList& list) {
    return list.ItemCount() <= kMaxRowsForInsert;
}

// The size check comes first, so a full list reports kListFull even for an unknown item or a key
// item without a key.
InsertOutcome InsertFromMenu(RecordList& list, int item, std::uint64_t ticks, int virtualKey,
                             std::string_view keyName) {
    if (!CanInsert(list)) {
        return InsertOutcome::kListFull;
    }
    const std::int32_t t = StampFromTicks(ticks);
    switch (item) {
        case kInsertLeftClick:
            InsertPair(list, kButtonDown, kButtonUp, "LB", kButtonLeft, t);
            return InsertOutcome::kInserted;
        case kInsertMiddleClick:
            InsertPair(list, kButtonDown, kButtonUp, "MB", kButtonMiddle, t);
            return InsertOutcome::kInserted;
        case kInsertRightClick:
            InsertPair(list, kButtonDown, kButtonUp, "RB", kButtonRight, t);
            return InsertOutcome::kInserted;
        case kInsertKey:
            if (virtualKey == 0) {
                return InsertOutcome::kNothing;
            }
            InsertPair(list, kKeyDown, kKeyUp, keyName, virtualKey, t);
            return InsertOutcome::kInserted;
        case kInsertPause:
            // The selected index itself puts the pause ahead of that row; InsertPair adds one to
            // land behind it.
            list.Insert(list.selected(), PauseRow(kInsertedPauseMs, t));
            return InsertOutcome::kInserted;
        default:
            return InsertOutcome::kNothing;
    }
}

// The selection follows the row to its new index, and only once the list has reported the move as
// done, so repeated commands keep moving the same row.
bool MoveSelected(RecordList& list, int item) {
    const int p = list.selected();
    if (p < 0) {
        return false;
    }
    switch (item) {
        case kMoveToTop:
            if (p > 0 && list.MoveTop(p)) {
                list.Select(0);
                return true;
            }
            return false;
        case kMoveUp:
            if (p > 0 && list.Swap(p, p - 1)) {
                list.Select(p - 1);
                return true;
            }
            return false;
        case kMoveDown:
            if (p + 1 < list.ItemCount() && list.Swap(p, p + 1)) {
                list.Select(p + 1);
                return true;
            }
            return false;
        case kMoveToBottom:
            // Unlike the other moves this one has no position check of its own; MoveBottom's
            // result alone decides.
            if (list.MoveBottom(p)) {
                list.Select(list.ItemCount() - 1);
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool DeleteSelected(RecordList& list) {
    return list.Remove(list.selected());
}

bool RewriteSelectedKey(RecordList& list, int virtualKey, std::string_view keyName) {
    const RecordRow* row = list.Row(list.selected());
    if (row == nullptr || virtualKey == 0 || keyName.empty()) {
        return false;
    }
    // The stamp is copied out so that nothing reads through the row pointer while the list is
    // being rewritten. Both calls are made before their results are joined; putting them straight
    // into || would skip the up row once the down row succeeded.
    const std::int32_t stamp = row->timestamp;
    const bool down = list.SetByStamp(stamp, kKeyDown, DownRowText(keyName), virtualKey);
    const bool up = list.SetByStamp(stamp, kKeyUp, UpRowText(keyName), virtualKey);
    return down || up;
}

bool RewriteSelectedButton(RecordList& list, int chooserData) {
    const RecordRow* row = list.Row(list.selected());
    const ChosenButton button = ButtonOfChooserData(chooserData);
    // A bit of 0 is how a chooser value without a button shows itself.
    if (row == nullptr || button.bit == 0) {
        return false;
    }
    const std::int32_t stamp = row->timestamp;
    const bool down = list.SetByStamp(stamp, kButtonDown, DownRowText(button.name), button.bit);
    const bool up = list.SetByStamp(stamp, kButtonUp, UpRowText(button.name), button.bit);
    return down || up;
}

// Text and value change together, while type and stamp carry over from the copy. The number is
// stored as given; the range is applied in LimitPause.
bool RewriteSelectedPause(RecordList& list, int milliseconds) {
    const RecordRow* row = list.Row(list.selected());
    if (row == nullptr) {
        return false;
    }
    RecordRow rewritten = *row;
    rewritten.desc = PauseRowText(milliseconds);
    rewritten.value = milliseconds;
    return list.SetRow(list.selected(), rewritten);
}

// The comparison is strict: a device code equal to kSmallRepeatDeviceCode still gets
// kMaxPlayTimes.
int MaxPlayTimes(int deviceCode) {
    return deviceCode > kSmallRepeatDeviceCode ? kMaxPlayTimesSmall : kMaxPlayTimes;
}

int LimitPause(std::string_view fieldText, bool* changed) {
    return Limit(fieldText, kMaxPauseMs, changed);
}

int LimitPlayTimes(std::string_view fieldText, int deviceCode, bool* changed) {
    return Limit(fieldText, MaxPlayTimes(deviceCode), changed);
}

}  // namespace pointrix::macros
