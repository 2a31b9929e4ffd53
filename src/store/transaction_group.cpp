/*
 * Groups store writes into nested units under the database's lock. The outermost group opens a
 * real transaction and deeper ones a savepoint, told apart by a depth counter kept in the settings
 * database. Groups must therefore finish in reverse order of creation, and one destroyed
 * unfinished is undone.
 */
#include "transaction_group.h"

#include <sqlite3.h>

namespace pointrix::store {

namespace {

// Why a write transaction could not start: most often another program
// kept the file locked for longer than the busy timeout.
std::string BusyOrFailure(const SettingsDatabase& db, const SQLiteDB& connection) {
    const int code = connection.handle() != nullptr ? sqlite3_errcode(connection.handle()) : 0;
    const std::string where = "Settings database: " + db.path().string();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        return where + ": database is locked by another program";
    }
    return where + ": cannot start a write: " + connection.error();
}

}  // namespace

// The recursive lock lets one thread nest groups. It is declared before outer_, so it is released
// only after the transaction object is gone.
TransactionGroup::TransactionGroup(SettingsDatabase& db) : db_(db), hold_(db.lock_) {
    SQLiteDB& connection = db_.db_;
    if (connection.IsOpen()) {
        if (db_.groupDepth_ == 0) {
            outer_.emplace(&connection);
            // The transaction object does not report a failed BEGIN, so the connection is asked.
            started_ = connection.InTransaction();
            if (!started_) {
                db_.Trace(SettingsDatabase::kTraceError, BusyOrFailure(db_, connection));
            }
        } else {
            // The first nested group, at depth 1, becomes pointrix_group_1.
            savepoint_ = "pointrix_group_" + std::to_string(db_.groupDepth_);
            started_ = connection.InTransaction() &&
                       connection.Exec(("SAVEPOINT " + savepoint_).c_str()) == SQLITE_OK;
        }
    }
    // Counted even when nothing started, because Finish always counts down.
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
        // A failed END can leave the transaction open, and Commit has already deactivated outer_,
        // so the rollback goes straight to the connection.
        if (connection.InTransaction()) {
            connection.Exec("ROLLBACK");
        }
        return false;
    }
    if (keep) {
        return connection.Exec(("RELEASE " + savepoint_).c_str()) == SQLITE_OK;
    }
    // ROLLBACK TO undoes the work but keeps the savepoint; RELEASE then removes it.
    connection.Exec(("ROLLBACK TO " + savepoint_).c_str());
    connection.Exec(("RELEASE " + savepoint_).c_str());
    return false;
}

}  // namespace pointrix::store
