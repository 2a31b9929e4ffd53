// Button assignments: t_key_macro_data.
#include "settings_database.h"

#include <sqlite3.h>
#include "transaction_group.h"

namespace pointrix::store {

namespace {
// Reads and updates address the one layer this program uses.
constexpr int kLayer = 0;

ButtonAssignment ReadAssignment(const SQLiteStatement& row) {
    ButtonAssignment a;
    a.key_id = row.ColumnInt(0);
    a.profile = row.ColumnInt(1);
    a.fn_layer = row.ColumnInt(2);
    a.key_code = row.ColumnInt(3);
    a.layout_value = row.ColumnInt(4);
    a.layout_desc = row.ColumnString(5);
    a.macro_type = row.ColumnInt(6);
    a.macro_value = row.ColumnInt(7);
    a.macro_value2 = row.ColumnInt(8);
    a.macro_value3 = row.ColumnInt(9);
    a.macro_desc = row.ColumnString(10);
    return a;
}
}  // namespace

int SettingsDatabase::SaveButtonAssignment(const ButtonAssignment& a) {
    std::lock_guard hold(lock_);
    // Delete and insert commit together, so a crash between them cannot
    // leave the button without its old function.
    TransactionGroup group(*this);
    SQLiteStatement statement;
    if (!Execute(statement,
                 "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
                 {a.profile, a.fn_layer, a.key_code})) {
        // The old row stays; a new one beside it would give the button two functions.
        statement.Finalize();
        group.Finish(false);
        return 0;
    }
    int id = 0;
    if (a.macro_value != 0 || a.macro_value2 != 0) {
        id = InsertedId(
            Execute(statement,
                    "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, "
                    "layout_desc, macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                    {a.profile, a.fn_layer, a.key_code, a.layout_value, a.layout_desc, a.macro_type,
                     a.macro_value, a.macro_value2, a.macro_value3, a.macro_desc}));
    }
    statement.Finalize();
    return group.Finish(true) ? id : 0;
}

bool SettingsDatabase::GetButtonAssignment(int profile, int keyCode,
                                           ButtonAssignment& assignment) const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    PrepareBound(
        statement,
        "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
        {profile, kLayer, keyCode});
    if (statement.Step() != SQLITE_ROW) {
        return false;
    }
    assignment = ReadAssignment(statement);
    return true;
}

bool SettingsDatabase::UpdateButtonDescription(int profile, int keyCode, std::string_view text) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    return Execute(
        statement,
        "UPDATE t_key_macro_data SET macro_desc = ? WHERE profile = ? and fn_layer = ? and "
        "key_code = ?",
        {text, profile, kLayer, keyCode});
}

int SettingsDatabase::LoadButtonAssignments(int profile,
                                            std::vector<ButtonAssignment>& assignments) const {
    std::lock_guard hold(lock_);
    assignments.clear();
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?",
                 {profile, kLayer});
    while (statement.Step() == SQLITE_ROW) {
        assignments.push_back(ReadAssignment(statement));
    }
    return static_cast<int>(assignments.size());
}

bool SettingsDatabase::DeleteButtonAssignments(int profile) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    return Execute(statement, "DELETE FROM t_key_macro_data WHERE profile = ?", {profile});
}

}  // namespace pointrix::store
