/*
 * Holds the SQL that builds a settings database and hands it out as two lists.
 * SettingsDatabase::CreateSchema runs the full list inside one transaction for a file without
 * tables, while AddMissingIndexes runs the short one on a file that already has some. The index on
 * macro events is a shared constant, so new and older files get the same definition. IF NOT EXISTS
 * lets a statement run again without an error, but it does not alter a table that already exists
 * under that name.
 */
#include "schema.h"

namespace pointrix::store {

namespace {
// Without it every read of one macro's events scans the whole table.
constexpr const char* kMacroEventOrderIndex =
    "CREATE INDEX IF NOT EXISTS macrorecordorderindex ON t_macrorecord(macro_id, record_index)";

// Order matters: a table has to come before the indexes on it. A column added here reaches new
// files only. In t_profile_data it also has to go last, since LoadProfiles selects * and reads by
// position.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS t_configdata (config_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, key TEXT, value TEXT)",
    "CREATE TABLE IF NOT EXISTS t_profile_data (profile INTEGER PRIMARY KEY AUTOINCREMENT, "
    "name TEXT, status INTEGER, app TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS profileindex ON t_profile_data(profile)",
    "CREATE TABLE IF NOT EXISTS t_key_macro_data (key_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, "
    "layout_desc TEXT, macro_type INTEGER, macro_value INTEGER, macro_value2 INTEGER, "
    "macro_value3 INTEGER, macro_desc TEXT)",
    "CREATE INDEX IF NOT EXISTS keyindex ON t_key_macro_data(key_id)",
    "CREATE TABLE IF NOT EXISTS t_key_otherdata (macro_value INTEGER PRIMARY KEY AUTOINCREMENT, "
    "macro_desc TEXT, param TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS otheridindex ON t_key_otherdata(macro_value)",
    "CREATE TABLE IF NOT EXISTS t_macro_data (macro_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "name TEXT, play_type INTEGER, play_times INTEGER, delay_type INTEGER, "
    "delay_time INTEGER)",
    "CREATE INDEX IF NOT EXISTS macroidindex ON t_macro_data(macro_id)",
    "CREATE TABLE IF NOT EXISTS t_macrorecord (record_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, "
    "delay_time INTEGER)",
    "CREATE INDEX IF NOT EXISTS macrorecordindex ON t_macrorecord(record_id)",
    kMacroEventOrderIndex,
    "CREATE TABLE IF NOT EXISTS t_light_data (light_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, "
    "direction INTEGER, colorful INTEGER, colorindex INTEGER, color_value1 INTEGER, "
    "color_value2 INTEGER, color_value3 INTEGER, color_value4 INTEGER, color_value5 INTEGER, "
    "color_value6 INTEGER, color_value7 INTEGER, config_func INTEGER, reserved INTEGER, "
    "status INTEGER)",
    "CREATE INDEX IF NOT EXISTS lightindex ON t_light_data(light_id)",
    "CREATE TABLE IF NOT EXISTS t_key_light_data (keylight_id INTEGER PRIMARY KEY "
    "AUTOINCREMENT, profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb INTEGER)",
    "CREATE INDEX IF NOT EXISTS keylightindex ON t_key_light_data(keylight_id)",
};
}  // namespace

// The span points at a static array of literals, so it stays valid for the whole run.
std::span<const char* const> SchemaStatements() {
    return kSchema;
}

std::span<const char* const> UpgradeStatements() {
    // Static, because the returned span would otherwise point at an array that ends with the call.
    // These statements run outside a transaction group, so one that fails does not undo the
    // others.
    static constexpr const char* kUpgrade[] = {kMacroEventOrderIndex};
    return kUpgrade;
}

}  // namespace pointrix::store
