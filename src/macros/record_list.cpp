#include "record_list.h"

#include <algorithm>
#include <utility>

namespace pointrix::macros {

const RecordRow* RecordList::Row(int index) const {
    return Valid(index) ? &rows_[static_cast<std::size_t>(index)] : nullptr;
}

void RecordList::Select(int index) {
    selected_ = Valid(index) ? index : -1;
}

void RecordList::Append(RecordRow row) {
    rows_.push_back(std::move(row));
}

void RecordList::Insert(int position, RecordRow row) {
    if (position < 0 || position > ItemCount()) {
        Append(std::move(row));
        return;
    }
    rows_.insert(rows_.begin() + position, std::move(row));
    if (selected_ >= position) {
        ++selected_;
    }
}

bool RecordList::Remove(int index) {
    if (!Valid(index)) {
        return false;
    }
    rows_.erase(rows_.begin() + index);
    selected_ = -1;
    return true;
}

void RecordList::Clear() {
    rows_.clear();
    selected_ = -1;
}

bool RecordList::SetRow(int index, RecordRow row) {
    if (!Valid(index)) {
        return false;
    }
    rows_[static_cast<std::size_t>(index)] = std::move(row);
    return true;
}

bool RecordList::SetByStamp(std::int32_t timestamp, int type, std::string desc, int value) {
    for (RecordRow& row : rows_) {
        if (row.timestamp == timestamp && row.type == type) {
            row.desc = std::move(desc);
            row.value = value;
            return true;
        }
    }
    return false;
}

bool RecordList::Swap(int first, int second) {
    if (!Valid(first) || !Valid(second)) {
        return false;
    }
    std::swap(rows_[static_cast<std::size_t>(first)], rows_[static_cast<std::size_t>(second)]);
    return true;
}

bool RecordList::MoveTop(int index) {
    if (!Valid(index)) {
        return false;
    }
    std::rotate(rows_.begin(), rows_.begin() + index, rows_.begin() + index + 1);
    return true;
}

bool RecordList::MoveBottom(int index) {
    if (!Valid(index)) {
        return false;
    }
    std::rotate(rows_.begin() + index, rows_.begin() + index + 1, rows_.end());
    return true;
}

std::vector<store::MacroEvent> RecordList::ToEvents(int macroId) const {
    std::vector<store::MacroEvent> events;
    events.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        store::MacroEvent event;
        event.macro_id = macroId;
        event.record_index = static_cast<int>(i);
        event.desc = rows_[i].desc;
        event.type = rows_[i].type;
        event.value = rows_[i].value;
        event.delay_time = rows_[i].timestamp;
        events.push_back(std::move(event));
    }
    return events;
}

void RecordList::Assign(const std::vector<store::MacroEvent>& events) {
    rows_.clear();
    selected_ = -1;
    rows_.reserve(events.size());
    for (const store::MacroEvent& event : events) {
        rows_.push_back(RecordRow{event.desc, event.type, event.value, event.delay_time});
    }
}

}  // namespace pointrix::macros
