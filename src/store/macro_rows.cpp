// The macro library of the model: t_macro_data and its events in t_macrorecord.
#include "settings_database.h"

#include <sqlite3.h>
#include "transaction_group.h"

namespace pointrix::store {

namespace {
Macro ReadMacro(const SQLiteStatement& row) {
    Macro m;
    m.macro_id = row.ColumnInt(0);
    m.name = row.ColumnString(1);
    m.play_type = row.ColumnInt(2);
    m.play_times = row.ColumnInt(3);
    m.delay_type = row.ColumnInt(4);
    m.delay_time = row.ColumnInt(5);
    return m;
}

// The table keeps desc between record_index and value.
MacroEvent ReadEvent(const SQLiteStatement& row) {
    MacroEvent e;
    e.record_id = row.ColumnInt(0);
    e.macro_id = row.ColumnInt(1);
    e.type = row.ColumnInt(2);
    e.record_index = row.ColumnInt(3);
    e.desc = row.ColumnString(4);
    e.value = row.ColumnInt(5);
    e.delay_time = row.ColumnInt(6);
    return e;
}
}  // namespace

int SettingsDatabase::CreateMacro(std::string_view name) {
    Macro m;
    m.name = std::string(name);
    m.play_type = 0;
    m.play_times = 1;
    m.delay_type = 1;
    m.delay_time = 0;
    return AddMacro(m);
}

int SettingsDatabase::AddMacro(const Macro& m) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    return InsertMacro(statement, m);
}

int SettingsDatabase::InsertMacro(SQLiteStatement& statement, const Macro& m) {
    return InsertedId(ExecuteReused(
        statement,
        "INSERT INTO t_macro_data(name, play_type, play_times, delay_type, delay_time) "
        "VALUES (?, ?, ?, ?, ?);",
        {m.name, m.play_type, m.play_times, m.delay_type, m.delay_time}));
}

bool SettingsDatabase::RenameMacro(int macroId, std::string_view name) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    return Execute(statement, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?",
                   {name, macroId});
}

bool SettingsDatabase::UpdateMacro(const Macro& m) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    return Execute(
        statement,
        "UPDATE t_macro_data SET name = ?, play_type = ?, play_times = ?, delay_type = ?, "
        "delay_time = ? WHERE macro_id = ?",
        {m.name, m.play_type, m.play_times, m.delay_type, m.delay_time, m.macro_id});
}

bool SettingsDatabase::GetMacro(int macroId, Macro& macro) const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT * FROM t_macro_data WHERE macro_id = ?", {macroId});
    if (statement.Step() != SQLITE_ROW) {
        return false;
    }
    macro = ReadMacro(statement);
    return true;
}

int SettingsDatabase::LoadMacros(std::vector<Macro>& macros) const {
    std::lock_guard hold(lock_);
    macros.clear();
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT * FROM t_macro_data");
    while (statement.Step() == SQLITE_ROW) {
        macros.push_back(ReadMacro(statement));
    }
    return static_cast<int>(macros.size());
}

bool SettingsDatabase::DeleteMacro(int macroId) {
    std::lock_guard hold(lock_);
    // Both deletes commit together: no events are left without their macro.
    TransactionGroup group(*this);
    SQLiteStatement statement;
    bool ok = Execute(statement, "DELETE FROM t_macro_data WHERE macro_id = ?", {macroId});
    if (ok) {
        ok = Execute(statement, "DELETE FROM t_macrorecord WHERE macro_id = ?", {macroId});
    }
    statement.Finalize();
    return group.Finish(ok) && ok;
}

int SettingsDatabase::InsertMacroEvent(SQLiteStatement& statement, const MacroEvent& e) {
    return InsertedId(ExecuteReused(
        statement,
        "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
        "VALUES (?, ?, ?, ?, ?, ?);",
        {e.macro_id, e.type, e.record_index, e.desc, e.value, e.delay_time}));
}

int SettingsDatabase::AddMacroEvent(const MacroEvent& event) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    return InsertMacroEvent(statement, event);
}

int SettingsDatabase::SaveMacroEventsLocked(const std::vector<MacroEvent>& events, int macroId) {
    int stored = 0;
    SQLiteStatement statement;
    for (MacroEvent event : events) {
        if (macroId != 0) {
            event.macro_id = macroId;
        }
        if (InsertMacroEvent(statement, event) != 0) {
            ++stored;
        }
    }
    return stored;
}

int SettingsDatabase::SaveMacroEvents(const std::vector<MacroEvent>& events) {
    std::lock_guard hold(lock_);
    TransactionGroup group(*this);
    const int stored = SaveMacroEventsLocked(events, 0);
    return group.Finish(true) ? stored : 0;
}

int SettingsDatabase::LoadMacroEvents(int macroId, std::vector<MacroEvent>& events) const {
    std::lock_guard hold(lock_);
    events.clear();
    SQLiteStatement statement;
    PrepareBound(statement,
                 "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC",
                 {macroId});
    while (statement.Step() == SQLITE_ROW) {
        events.push_back(ReadEvent(statement));
    }
    return static_cast<int>(events.size());
}

std::map<int, std::vector<MacroEvent>> SettingsDatabase::LoadAllMacroEvents() const {
    std::lock_guard hold(lock_);
    std::map<int, std::vector<MacroEvent>> all;
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT * FROM t_macrorecord ORDER BY macro_id ASC, record_index ASC");
    std::vector<MacroEvent>* current = nullptr;
    while (statement.Step() == SQLITE_ROW) {
        MacroEvent event = ReadEvent(statement);
        if (current == nullptr || current->front().macro_id != event.macro_id) {
            current =
                &all.emplace_hint(all.end(), event.macro_id, std::vector<MacroEvent>{})->second;
        }
        current->push_back(std::move(event));
    }
    return all;
}

std::map<int, int> SettingsDatabase::CountMacroEvents() const {
    std::lock_guard hold(lock_);
    std::map<int, int> counts;
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT macro_id, count(*) FROM t_macrorecord GROUP BY macro_id");
    while (statement.Step() == SQLITE_ROW) {
        counts.emplace_hint(counts.end(), statement.ColumnInt(0), statement.ColumnInt(1));
    }
    return counts;
}

bool SettingsDatabase::DeleteMacroEvents(int macroId) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    return Execute(statement, "DELETE FROM t_macrorecord WHERE macro_id = ?", {macroId});
}

bool SettingsDatabase::ReplaceMacroEvents(int macroId, const std::vector<MacroEvent>& events) {
    std::lock_guard hold(lock_);
    TransactionGroup group(*this);
    if (!DeleteMacroEvents(macroId)) {
        return group.Finish(false);
    }
    SaveMacroEventsLocked(events, macroId);
    return group.Finish(true);
}

}  // namespace pointrix::store
