#include "transaction_group.h"

#include <sqlite3.h>

namespace pointrix::store {

TransactionGroup::TransactionGroup(SettingsDatabase& db) : db_(db), hold_(db.lock_) {
    SQLiteDB& connection = db_.db_;
    if (connection.IsOpen()) {
        if (db_.groupDepth_ == 0) {
            outer_.emplace(&connection);
            started_ = connection.InTransaction();
        } else {
            savepoint_ = "pointrix_group_" + std::to_string(db_.groupDepth_);
            started_ = connection.InTransaction() &&
                       connection.Exec(("SAVEPOINT " + savepoint_).c_str()) == SQLITE_OK;
        }
    }
    ++db_.groupDepth_;
}

TransactionGroup::~TransactionGroup() {
    if (!finished_) {
        Finish(false);
    }
}

bool TransactionGroup::Lost() const {
    return started_ && !db_.db_.InTransaction();
}

bool TransactionGroup::Finish(bool keep) {
    if (finished_) {
        return false;
    }
    finished_ = true;
    --db_.groupDepth_;
    SQLiteDB& connection = db_.db_;
    if (!started_ || !connection.InTransaction()) {
        if (outer_) {
            outer_->Rollback();  // nothing left to undo; clears its state
        }
        return false;
    }
    if (outer_) {
        if (keep && outer_->Commit()) {
            return true;
        }
        if (connection.InTransaction()) {
            connection.Exec("ROLLBACK");
        }
        return false;
    }
    if (keep) {
        return connection.Exec(("RELEASE " + savepoint_).c_str()) == SQLITE_OK;
    }
    connection.Exec(("ROLLBACK TO " + savepoint_).c_str());
    connection.Exec(("RELEASE " + savepoint_).c_str());
    return false;
}

}  // namespace pointrix::store
