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

// Brightness ... reserved: the fourteen values an insert and an update share.
SqlValues LightParameters(const LightSetting& l) {
    SqlValues values = {l.brightness, l.speed, l.direction, l.colorful, l.colorindex};
    for (int i = 0; i < kLightColourSlots; ++i) {
        values.emplace_back(l.color_value[i]);
    }
    values.emplace_back(l.config_func);
    values.emplace_back(l.reserved);
    return values;
}
}  // namespace

int SettingsDatabase::CountLights(int profile) const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    PrepareBound(statement, "select count(*) FROM t_light_data WHERE profile = ?", {profile});
    return statement.Step() == SQLITE_ROW ? statement.ColumnInt(0) : 0;
}

int SettingsDatabase::AddLight(const LightSetting& l) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    SqlValues values = {l.profile, l.name, l.mode};
    const SqlValues parameters = LightParameters(l);
    values.insert(values.end(), parameters.begin(), parameters.end());
    values.emplace_back(l.status);
    return InsertedId(
        Execute(statement,
                "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, "
                "colorful, colorindex, color_value1, color_value2, color_value3, color_value4, "
                "color_value5, color_value6, color_value7, config_func, reserved, status) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                values));
}

bool SettingsDatabase::UpdateLight(int mode, const LightSetting& l) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    SqlValues values = LightParameters(l);
    values.emplace_back(l.profile);
    values.emplace_back(mode);
    return Execute(
        statement,
        "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, "
        "colorindex = ?, color_value1 = ?, color_value2 = ?, color_value3 = ?, "
        "color_value4 = ?, color_value5 = ?, color_value6 = ?, color_value7 = ?, "
        "config_func = ?, reserved = ? WHERE profile = ? and mode = ?",
        values);
}

bool SettingsDatabase::SetActiveLight(int profile, int mode) {
    std::lock_guard hold(lock_);
    TransactionGroup group(*this);
    SQLiteStatement statement;
    const bool ok =
        Execute(statement, "UPDATE t_light_data SET status = ? WHERE profile = ?", {0, profile}) &&
        Execute(statement, "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?",
                {1, profile, mode});
    statement.Finalize();
    // Half done would leave two active modes or none: all or nothing.
    return group.Finish(ok);
}

int SettingsDatabase::GetActiveLightMode(int profile) const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?",
                 {profile, 1});
    return statement.Step() == SQLITE_ROW ? statement.ColumnInt(0) : 0;
}

bool SettingsDatabase::GetLight(int profile, int mode, LightSetting& light) const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?",
                 {profile, mode});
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
    PrepareBound(statement, "SELECT * FROM t_light_data WHERE profile = ?", {profile});
    while (statement.Step() == SQLITE_ROW) {
        lights.push_back(ReadLight(statement));
    }
    return static_cast<int>(lights.size());
}

}  // namespace pointrix::store
