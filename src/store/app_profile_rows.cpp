// Programs that choose a profile: t_app_profile.
#include "settings_database.h"

#include <sqlite3.h>

#include "transaction_group.h"

namespace pointrix::store {

namespace {
constexpr const char* kCreateAppProfileTable =
    "CREATE TABLE IF NOT EXISTS t_app_profile (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "program TEXT NOT NULL DEFAULT '', window_class TEXT NOT NULL DEFAULT '', "
    "profile INTEGER NOT NULL, enabled INTEGER NOT NULL DEFAULT 1)";

// A change of one rule by id: false also when no row had that id.
bool ChangedOneRow(const SQLiteDB& db, bool stepped) {
    return stepped && db.Changes() == 1;
}
}  // namespace

int SettingsDatabase::LoadAppProfileRules(std::vector<AppProfileRule>& rules) const {
    std::lock_guard hold(lock_);
    rules.clear();
    SQLiteStatement exists;
    Prepare(exists, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 't_app_profile'");
    if (exists.Step() != SQLITE_ROW) {
        return 0;
    }
    exists.Finalize();
    SQLiteStatement statement;
    Prepare(statement,
            "SELECT id, program, window_class, profile, enabled FROM t_app_profile ORDER BY id");
    while (statement.Step() == SQLITE_ROW) {
        AppProfileRule rule;
        rule.id = statement.ColumnInt(0);
        rule.program = statement.ColumnString(1);
        rule.windowClass = statement.ColumnString(2);
        rule.profile = statement.ColumnInt(3);
        rule.enabled = statement.ColumnInt(4) != 0;
        rules.push_back(std::move(rule));
    }
    return static_cast<int>(rules.size());
}

int SettingsDatabase::AddAppProfileRule(const AppProfileRule& rule) {
    std::lock_guard hold(lock_);
    TransactionGroup group(*this);
    if (!group.started() || db_.Exec(kCreateAppProfileTable) != SQLITE_OK) {
        Trace(kTraceError,
              "Settings database: cannot make the program rules table: " + db_.error());
        group.Finish(false);
        return 0;
    }
    SQLiteStatement statement;
    Prepare(statement,
            "INSERT INTO t_app_profile(program, window_class, profile, enabled) "
            "VALUES (?, ?, ?, ?)");
    statement.BindText(1, rule.program);
    statement.BindText(2, rule.windowClass);
    statement.BindInt(3, rule.profile);
    statement.BindInt(4, rule.enabled ? 1 : 0);
    const int id = InsertedId(StepWrite(statement));
    statement.Finalize();
    return group.Finish(id != 0) ? id : 0;
}

bool SettingsDatabase::RemoveAppProfileRule(int id) {
    std::lock_guard hold(lock_);
    std::vector<AppProfileRule> rules;
    if (LoadAppProfileRules(rules) == 0) {
        return false;  // no table: nothing to remove, and nothing is created
    }
    SQLiteStatement statement;
    Prepare(statement, "DELETE FROM t_app_profile WHERE id = ?");
    statement.BindInt(1, id);
    return ChangedOneRow(db_, StepWrite(statement));
}

bool SettingsDatabase::SetAppProfileRuleEnabled(int id, bool enabled) {
    std::lock_guard hold(lock_);
    std::vector<AppProfileRule> rules;
    if (LoadAppProfileRules(rules) == 0) {
        return false;
    }
    SQLiteStatement statement;
    Prepare(statement, "UPDATE t_app_profile SET enabled = ? WHERE id = ?");
    statement.BindInt(1, enabled ? 1 : 0);
    statement.BindInt(2, id);
    return ChangedOneRow(db_, StepWrite(statement));
}

bool SettingsDatabase::SetAppProfileRuleProfile(int id, int profile) {
    std::lock_guard hold(lock_);
    std::vector<AppProfileRule> rules;
    if (LoadAppProfileRules(rules) == 0) {
        return false;
    }
    SQLiteStatement statement;
    Prepare(statement, "UPDATE t_app_profile SET profile = ? WHERE id = ?");
    statement.BindInt(1, profile);
    statement.BindInt(2, id);
    return ChangedOneRow(db_, StepWrite(statement));
}

}  // namespace pointrix::store
