#pragma once

#include <cstdint>
#include <string_view>

#include "record_list.h"

namespace pointrix::macros {

// Items of the insert menu.
enum InsertMenuItem : int {
    kInsertKey = 101,
    kInsertPause = 103,
    kInsertLeftClick = 105,
    kInsertMiddleClick = 106,
    kInsertRightClick = 107,
};

// Items of the row menu.
enum RowMenuItem : int {
    kMoveToTop = 100,
    kMoveUp = 101,
    kMoveDown = 102,
    kMoveToBottom = 103,
};

enum class InsertOutcome {
    kInserted,
    kListFull,  // the list already has more rows than an insertion may start from
    kNothing,   // an unknown item, or a key item without a key
};

// False once the list has more than kMaxRowsForInsert rows.
bool CanInsert(const RecordList& list);

// An insert-menu choice at tick count `ticks`: a click is a down row, a 10 ms
// pause, the up row with the down row's stamp and another pause, after the
// selected row (or appended); a key (item 101, `virtualKey` not 0) the same
// with key rows; a pause goes ahead of the selected row (or is appended).
InsertOutcome InsertFromMenu(RecordList& list, int item, std::uint64_t ticks, int virtualKey = 0,
                             std::string_view keyName = {});

// A row-menu move of the selected row. False when nothing moved.
bool MoveSelected(RecordList& list, int item);

bool DeleteSelected(RecordList& list);

// The event editor's rewrites of the selected row. Key and button rows are
// rewritten with their partner: the down and up rows carrying the selected
// row's time stamp. False when nothing was rewritten.
bool RewriteSelectedKey(RecordList& list, int virtualKey, std::string_view keyName);
bool RewriteSelectedButton(RecordList& list, int chooserData);
bool RewriteSelectedPause(RecordList& list, int milliseconds);

// Numbers typed into the pause and repeat fields: leading number, non-numeric
// reads as 0, then limited to the field's range (0 or less becomes 1).
// `changed` tells whether the field must show the limited number.
int LimitPause(std::string_view fieldText, bool* changed = nullptr);
int LimitPlayTimes(std::string_view fieldText, int deviceCode, bool* changed = nullptr);
int MaxPlayTimes(int deviceCode);

}  // namespace pointrix::macros
