// Profiles: t_profile_data.
#include "settings_database.h"

#include <sqlite3.h>
#include "transaction_group.h"

namespace pointrix::store {

// Status and type are written as 0 whatever info holds, so a new profile stays inactive until
// SetActiveProfile picks it. InitializeProfileList calls this inside its own transaction, so the
// group opened here may be a nested one.
int SettingsDatabase::AddProfile(const ProfileInfo& info) {
    std::lock_guard hold(lock_);
    TransactionGroup group(*this);
    SQLiteStatement statement;
    // The id is taken right after this insert, because the configuration rows inserted next would
    // move SQLite's last insert rowid on.
    const int id = InsertedId(Execute(
        statement, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);",
        {info.name, 0, info.app, 0}));
    statement.Finalize();
    // A row the file refused stays out and the profile is kept, but not silently.
    if (id != 0 && !WriteDefaultConfig(id)) {
        Trace(kTraceError, "Settings database: profile " + std::to_string(id) +
                               " lacks some of its configuration rows");
    }
    return group.Finish(true) ? id : 0;
}

bool SettingsDatabase::RenameProfile(int profile, std::string_view name) {
    if (name.empty()) {
        return false;
    }
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    // An UPDATE that matches no row still succeeds in SQLite, so true does not prove that the
    // profile exists.
    return Execute(statement, "UPDATE t_profile_data SET name = ? WHERE profile = ?",
                   {name, profile});
}

bool SettingsDatabase::GetProfileName(int profile, std::string& name) const {
    std::lock_guard hold(lock_);
    // Cleared before the lookup, so an unknown profile leaves an empty name instead of the
    // caller's old text.
    name.clear();
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT name FROM t_profile_data WHERE profile = ?", {profile});
    if (statement.Step() != SQLITE_ROW) {
        return false;
    }
    name = statement.ColumnString(0);
    return true;
}

int SettingsDatabase::LoadProfiles(std::vector<ProfileInfo>& profiles) const {
    std::lock_guard hold(lock_);
    profiles.clear();
    SQLiteStatement statement;
    // The columns are read by position, so the loop depends on the order in kSchema: 0 profile, 1
    // name, 2 status, 3 app, 4 type.
    PrepareBound(statement, "SELECT * FROM t_profile_data");
    while (statement.Step() == SQLITE_ROW) {
        ProfileInfo info;
        info.profile = statement.ColumnInt(0);
        info.name = statement.ColumnString(1);
        info.status = statement.ColumnInt(2);
        info.app = statement.ColumnString(3);
        info.type = statement.ColumnInt(4);
        profiles.push_back(std::move(info));
    }
    return static_cast<int>(profiles.size());
}

bool SettingsDatabase::SetActiveProfile(int profile) {
    std::lock_guard hold(lock_);
    // One commit: nobody, not even another process, sees the moment without
    // an active profile, and a crash there cannot leave it so.
    TransactionGroup group(*this);
    SQLiteStatement statement;
    // Going from profile 2 to 3, the first UPDATE sets every status to 0 and the second sets row 3
    // to 1. If the first fails, the second is skipped and Finish receives false.
    const bool ok =
        Execute(statement, "UPDATE t_profile_data SET status = ?", {0}) &&
        Execute(statement, "UPDATE t_profile_data SET status = ? WHERE profile = ?", {1, profile});
    statement.Finalize();
    return group.Finish(ok);
}

int SettingsDatabase::GetActiveProfile() const {
    std::lock_guard hold(lock_);
    SQLiteStatement statement;
    PrepareBound(statement, "SELECT profile FROM t_profile_data WHERE status = ?", {1});
    // 0 can mean "none active" because AUTOINCREMENT ids start at 1.
    return statement.Step() == SQLITE_ROW ? statement.ColumnInt(0) : 0;
}

}  // namespace pointrix::store
