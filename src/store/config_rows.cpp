// Configuration keys of a profile: t_configdata.
#include <string>

#include "config_keys.h"

#include <sqlite3.h>
#include "settings_database.h"
#include "transaction_group.h"

namespace pointrix::store {

bool SettingsDatabase::GetConfigValue(int profile, std::string_view key, std::string& value) const {
    std::lock_guard hold(lock_);
    value.clear();
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT value FROM t_configdata WHERE profile = ? and key = ?",
                 {profile, key});
    if (statement.Step() != SQLITE_ROW) {
        return false;
    }
    value = statement.ColumnString(0);
    return true;
}

bool SettingsDatabase::SetConfigValue(int profile, std::string_view key, std::string_view value) {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    if (!Execute(statement, "UPDATE t_configdata SET value = ? WHERE profile = ? and key = ?",
                 {value, profile, key})) {
        return false;
    }
    if (requireConfigRows_ && db_.Changes() == 0) {
        Trace(kTraceError, "profile " + std::to_string(profile) + " has no stored " +
                               std::string(key) + "; nothing was changed");
        return false;
    }
    return true;
}

void SettingsDatabase::RequireConfigRows(bool on) {
    std::lock_guard hold(lock_);
    requireConfigRows_ = on;
}

int SettingsDatabase::GetConfigInt(int profile, std::string_view key, int fallback) const {
    std::string text;
    if (!GetConfigValue(profile, key, text)) {
        return fallback;
    }
    return ConfigTextToInt(text);
}

bool SettingsDatabase::SetConfigInt(int profile, std::string_view key, int value) {
    return SetConfigValue(profile, key, ConfigIntToText(value));
}

bool SettingsDatabase::WriteDefaultConfig(int profile) {
    std::lock_guard hold(lock_);
    // One commit for the forty rows; a row whose insert fails is left out,
    // but a crash half-way leaves no half-filled profile.
    TransactionGroup group(*this);
    SQLiteStatement statement;
    bool all = true;
    for (const auto& entry : ConfigKeys()) {
        all = Execute(statement, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);",
                      {profile, entry.key, entry.default_value}) &&
              all;
    }
    statement.Finalize();
    return group.Finish(true) && all;
}

}  // namespace pointrix::store
