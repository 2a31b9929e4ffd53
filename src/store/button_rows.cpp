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
    Prepare(statement,
            "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
    statement.BindInt(1, a.profile);
    statement.BindInt(2, a.fn_layer);
    statement.BindInt(3, a.key_code);
    statement.Step();
    int id = 0;
    if (a.macro_value != 0 || a.macro_value2 != 0) {
        Prepare(statement,
                "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, "
                "layout_desc, macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
        statement.BindInt(1, a.profile);
        statement.BindInt(2, a.fn_layer);
        statement.BindInt(3, a.key_code);
        statement.BindInt(4, a.layout_value);
        statement.BindText(5, a.layout_desc);
        statement.BindInt(6, a.macro_type);
        statement.BindInt(7, a.macro_value);
        statement.BindInt(8, a.macro_value2);
        statement.BindInt(9, a.macro_value3);
        statement.BindText(10, a.macro_desc);
        id = InsertedId(StepWrite(statement));
    }
    statement.Finalize();
    return group.Finish(true) ? id : 0;
}

bool SettingsDatabase::GetButtonAssignment(int profile, int keyCode,
                                           ButtonAssignment& assignment) const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    Prepare(statement,
            "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
    statement.BindInt(1, profile);
    statement.BindInt(2, kLayer);
    statement.BindInt(3, keyCode);
    if (statement.Step() != SQLITE_ROW) {
        return false;
    }
    assignment = ReadAssignment(statement);
    return true;
}

bool SettingsDatabase::UpdateButtonDescription(int profile, int keyCode, std::string_view text) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    Prepare(statement,
            "UPDATE t_key_macro_data SET macro_desc = ? WHERE profile = ? and fn_layer = ? and "
            "key_code = ?");
    statement.BindText(1, text.data(), static_cast<int>(text.size()));
    statement.BindInt(2, profile);
    statement.BindInt(3, kLayer);
    statement.BindInt(4, keyCode);
    return StepWrite(statement);
}

int SettingsDatabase::LoadButtonAssignments(int profile,
                                            std::vector<ButtonAssignment>& assignments) const {
    std::lock_guard hold(lock_);
    assignments.clear();
    SQLiteStatement statement;
    Prepare(statement, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?");
    statement.BindInt(1, profile);
    statement.BindInt(2, kLayer);
    while (statement.Step() == SQLITE_ROW) {
        assignments.push_back(ReadAssignment(statement));
    }
    return static_cast<int>(assignments.size());
}

bool SettingsDatabase::DeleteButtonAssignments(int profile) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    Prepare(statement, "DELETE FROM t_key_macro_data WHERE profile = ?");
    statement.BindInt(1, profile);
    return StepWrite(statement);
}

}  // namespace pointrix::store
