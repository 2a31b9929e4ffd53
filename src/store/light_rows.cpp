// Lighting modes of a profile: t_light_data.
#include "settings_database.h"

#include <sqlite3.h>
#include "transaction_group.h"

namespace pointrix::store {

namespace {
LightSetting ReadLight(const SQLiteStatement& row) {
    LightSetting l;
    l.light_id = row.ColumnInt(0);
    l.profile = row.ColumnInt(1);
    l.name = row.ColumnString(2);
    l.mode = row.ColumnInt(3);
    l.brightness = row.ColumnInt(4);
    l.speed = row.ColumnInt(5);
    l.direction = row.ColumnInt(6);
    l.colorful = row.ColumnInt(7);
    l.colorindex = row.ColumnInt(8);
    for (int i = 0; i < kLightColourSlots; ++i) {
        l.color_value[i] = row.ColumnInt(9 + i);
    }
    l.config_func = row.ColumnInt(16);
    l.reserved = row.ColumnInt(17);
    l.status = row.ColumnInt(18);
    return l;
}

// Binds brightness ... reserved (fourteen values) from `first` on.
void BindLightParameters(SQLiteStatement& statement, int first, const LightSetting& l) {
    statement.BindInt(first, l.brightness);
    statement.BindInt(first + 1, l.speed);
    statement.BindInt(first + 2, l.direction);
    statement.BindInt(first + 3, l.colorful);
    statement.BindInt(first + 4, l.colorindex);
    for (int i = 0; i < kLightColourSlots; ++i) {
        statement.BindInt(first + 5 + i, l.color_value[i]);
    }
    statement.BindInt(first + 12, l.config_func);
    statement.BindInt(first + 13, l.reserved);
}
}  // namespace

int SettingsDatabase::CountLights(int profile) const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    Prepare(statement, "select count(*) FROM t_light_data WHERE profile = ?");
    statement.BindInt(1, profile);
    return statement.Step() == SQLITE_ROW ? statement.ColumnInt(0) : 0;
}

int SettingsDatabase::AddLight(const LightSetting& l) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    Prepare(statement,
            "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, "
            "colorful, colorindex, color_value1, color_value2, color_value3, color_value4, "
            "color_value5, color_value6, color_value7, config_func, reserved, status) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    statement.BindInt(1, l.profile);
    statement.BindText(2, l.name);
    statement.BindInt(3, l.mode);
    BindLightParameters(statement, 4, l);
    statement.BindInt(18, l.status);
    return InsertedId(StepWrite(statement));
}

bool SettingsDatabase::UpdateLight(int mode, const LightSetting& l) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    Prepare(statement,
            "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, "
            "colorindex = ?, color_value1 = ?, color_value2 = ?, color_value3 = ?, "
            "color_value4 = ?, color_value5 = ?, color_value6 = ?, color_value7 = ?, "
            "config_func = ?, reserved = ? WHERE profile = ? and mode = ?");
    BindLightParameters(statement, 1, l);
    statement.BindInt(15, l.profile);
    statement.BindInt(16, mode);
    return StepWrite(statement);
}

bool SettingsDatabase::SetActiveLight(int profile, int mode) {
    std::lock_guard hold(lock_);
    TransactionGroup group(*this);
    SQLiteStatement statement;
    Prepare(statement, "UPDATE t_light_data SET status = ? WHERE profile = ?");
    statement.BindInt(1, 0);
    statement.BindInt(2, profile);
    statement.Step();
    Prepare(statement, "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?");
    statement.BindInt(1, 1);
    statement.BindInt(2, profile);
    statement.BindInt(3, mode);
    const bool ok = StepWrite(statement);
    statement.Finalize();
    return group.Finish(true) && ok;
}

int SettingsDatabase::GetActiveLightMode(int profile) const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    Prepare(statement, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?");
    statement.BindInt(1, profile);
    statement.BindInt(2, 1);
    return statement.Step() == SQLITE_ROW ? statement.ColumnInt(0) : 0;
}

bool SettingsDatabase::GetLight(int profile, int mode, LightSetting& light) const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    Prepare(statement, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?");
    statement.BindInt(1, profile);
    statement.BindInt(2, mode);
    if (statement.Step() != SQLITE_ROW) {
        return false;
    }
    light = ReadLight(statement);
    return true;
}

int SettingsDatabase::LoadLights(int profile, std::vector<LightSetting>& lights) const {
    std::lock_guard hold(lock_);
    lights.clear();
    SQLiteStatement statement;
    Prepare(statement, "SELECT * FROM t_light_data WHERE profile = ?");
    statement.BindInt(1, profile);
    while (statement.Step() == SQLITE_ROW) {
        lights.push_back(ReadLight(statement));
    }
    return static_cast<int>(lights.size());
}

}  // namespace pointrix::store
