#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macro_types.h"
#include "store/records.h"

namespace pointrix::macros {

// The events of the selected macro as the event list holds them: rows in
// order and the selected row (-1 for none).
class RecordList {
  public:
    const std::vector<RecordRow>& rows() const { return rows_; }
    int ItemCount() const { return static_cast<int>(rows_.size()); }
    // What the recording limit is tested against: every row, pauses too.
    int EventCount() const { return ItemCount(); }
    const RecordRow* Row(int index) const;

    int selected() const { return selected_; }
    // An index outside the list selects nothing.
    void Select(int index);

    void Append(RecordRow row);
    // A position outside 0..ItemCount() appends. The selection stays on its row.
    void Insert(int position, RecordRow row);
    bool Remove(int index);
    void Clear();
    bool SetRow(int index, RecordRow row);
    // Rewrites the first row with this time stamp and type; false when none.
    bool SetByStamp(std::int32_t timestamp, int type, std::string desc, int value);
    bool Swap(int first, int second);
    bool MoveTop(int index);
    bool MoveBottom(int index);

    // The store's form: record_index is the position.
    std::vector<store::MacroEvent> ToEvents(int macroId) const;
    // Replaces the rows by stored events (already in record_index order).
    void Assign(const std::vector<store::MacroEvent>& events);

  private:
    bool Valid(int index) const { return index >= 0 && index < ItemCount(); }

    std::vector<RecordRow> rows_;
    int selected_ = -1;
};

}  // namespace pointrix::macros
