#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "settings_database.h"

namespace pointrix::store {

// One transaction of the store, held with its lock. The outermost group is a
// real transaction; a nested one is a savepoint inside it, so an inner group
// that gives up undoes only its own part.
class TransactionGroup {
  public:
    explicit TransactionGroup(SettingsDatabase& db);
    ~TransactionGroup();
    TransactionGroup(const TransactionGroup&) = delete;
    TransactionGroup& operator=(const TransactionGroup&) = delete;

    // False when no transaction could be started (no connection, busy file).
    bool started() const { return started_; }
    // SQLite ended the transaction by itself after a failed statement.
    bool Lost() const;
    // Keeps (true) or undoes (false) the group's work. Returns true only
    // when the work was kept.
    bool Finish(bool keep);

  private:
    SettingsDatabase& db_;
    std::lock_guard<std::recursive_mutex> hold_;
    std::optional<SQLiteAutoTransaction> outer_;
    std::string savepoint_;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace pointrix::store
