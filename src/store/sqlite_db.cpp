/*
 * Wraps one SQLite connection, its prepared statements and a scoped transaction in owning objects.
 * Prepare fills a statement object, which is then bound, stepped, read, and reset or finalized;
 * without a handle, calls return a fallback value instead of reaching SQLite. Transactions ask the
 * connection whether one is open, because SQLite can roll back on its own.
 */
#include "sqlite_db.h"

#include <sqlite3.h>

namespace pointrix::store {

namespace {
// Readers in another process (pointrixctl) may briefly hold the file.
constexpr int kBusyTimeoutMs = 5000;
}  // namespace

SQLiteDB::~SQLiteDB() {
    if (handle_ != nullptr) {
        sqlite3_interrupt(handle_);
        // Statements are finalized by their owners before this runs; v2 still
        // frees the connection once the last one goes.
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

bool SQLiteDB::Open(const char* utf8Path, int flags) {
    if (!Close()) {
        openError_ = "the previous connection could not be closed";
        return false;
    }
    if (utf8Path == nullptr) {
        openError_ = "no path";
        return false;
    }
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(utf8Path, &opened, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle that carries the message; it is null only
        // when SQLite could not allocate one. Either way it must be closed, and closing null does
        // nothing.
        openError_ = opened != nullptr ? sqlite3_errmsg(opened) : sqlite3_errstr(rc);
        sqlite3_close(opened);
        return false;
    }
    // Keeps results to the primary codes, so a plain comparison with SQLITE_BUSY matches every
    // kind of busy.
    sqlite3_extended_result_codes(opened, 0);
    sqlite3_busy_timeout(opened, kBusyTimeoutMs);
    // Every commit reaches the disk before it is reported; the default
    // rollback journal keeps the database one ordinary file.
    if (sqlite3_exec(opened, "PRAGMA synchronous = FULL; ", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        // Copied into the string before the close frees SQLite's message.
        openError_ = sqlite3_errmsg(opened);
        sqlite3_close(opened);
        return false;
    }
    // Set only once the connection is fully configured, so a failed setup never leaves a
    // half-prepared handle behind.
    handle_ = opened;
    openError_.clear();
    return true;
}

bool SQLiteDB::Close() {
    if (handle_ == nullptr) {
        return true;
    }
    sqlite3_interrupt(handle_);
    // Unlike the destructor's v2 call, this refuses while statements are unfinalized. The handle
    // is kept so the caller can finalize them and try again.
    if (sqlite3_close(handle_) != SQLITE_OK) {
        return false;
    }
    handle_ = nullptr;
    return true;
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int byteLength) const {
    // Runs before the checks, so after a failed Prepare the object is empty rather than still
    // holding the old statement.
    statement.Finalize();
    if (handle_ == nullptr || sql == nullptr) {
        return SQLITE_MISUSE;
    }
    // Only the first statement in the text is compiled and the rest is dropped; Exec runs them
    // all.
    return sqlite3_prepare_v2(handle_, sql, byteLength, &statement.handle_, nullptr);
}

int SQLiteDB::Exec(const char* sql, int (*callback)(void*, int, char**, char**),
                   void* argument) const {
    if (handle_ == nullptr || sql == nullptr) {
        return SQLITE_MISUSE;
    }
    return sqlite3_exec(handle_, sql, callback, argument, nullptr);
}

int64_t SQLiteDB::LastInsertRowId() const {
    // With a connection, 0 means that nothing has been inserted on it yet.
    return handle_ != nullptr ? sqlite3_last_insert_rowid(handle_) : -1;
}

int SQLiteDB::Changes() const {
    return handle_ != nullptr ? sqlite3_changes(handle_) : 0;
}

bool SQLiteDB::InTransaction() const {
    // Autocommit is off from BEGIN until the transaction ends, and SQLite turns it back on when it
    // rolls back by itself.
    return handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0;
}

std::string SQLiteDB::error() const {
    if (handle_ == nullptr) {
        return openError_;
    }
    // Describes the latest call on the connection, so read it before making another.
    return sqlite3_errmsg(handle_);
}

SQLiteStatement::~SQLiteStatement() {
    Finalize();
}

int SQLiteStatement::Finalize() {
    if (handle_ == nullptr) {
        return SQLITE_OK;
    }
    // sqlite3_finalize always frees the statement; its code only repeats the
    // last step's failure.
    const int rc = sqlite3_finalize(handle_);
    handle_ = nullptr;
    return rc;
}

int SQLiteStatement::BindInt(int index, int value) {
    return handle_ == nullptr ? SQLITE_MISUSE : sqlite3_bind_int(handle_, index, value);
}

int SQLiteStatement::BindText(int index, const char* utf8, int byteLength) {
    if (handle_ == nullptr) {
        return SQLITE_MISUSE;
    }
    // Null binds as empty text, because SQLite would take a null pointer as SQL NULL. This also
    // covers an empty string_view without data.
    return sqlite3_bind_text(handle_, index, utf8 != nullptr ? utf8 : "", byteLength,
                             SQLITE_TRANSIENT);
}

int SQLiteStatement::BindText(int index, const std::string& utf8) {
    return BindText(index, utf8.data(), static_cast<int>(utf8.size()));
}

int SQLiteStatement::BindAll(const SqlValues& values) {
    int result = SQLITE_OK;
    int index = 1;
    for (const SqlValue& value : values) {
        int rc = SQLITE_OK;
        if (const int* number = std::get_if<int>(&value)) {
            rc = BindInt(index, *number);
        } else {
            const std::string_view text = std::get<std::string_view>(value);
            rc = BindText(index, text.data(), static_cast<int>(text.size()));
        }
        // Binding goes on after a failure but the first bad code is kept: if the second of three
        // values fails, the third is still bound and the second's code is returned.
        if (result == SQLITE_OK) {
            result = rc;
        }
        ++index;
    }
    return result;
}

int SQLiteStatement::Step() {
    return handle_ == nullptr ? SQLITE_MISUSE : sqlite3_step(handle_);
}

int SQLiteStatement::Reset() {
    if (handle_ == nullptr) {
        return SQLITE_MISUSE;
    }
    // The result is ignored because it repeats the last step's failure. The reset must come first,
    // since SQLite refuses new bindings on a statement in mid-run; clearing then sets every
    // parameter to NULL, so no old value leaks into the next run.
    sqlite3_reset(handle_);
    return sqlite3_clear_bindings(handle_);
}

int SQLiteStatement::ColumnInt(int column) const {
    // Columns count from 0, while parameters count from 1. A NULL column also reads as 0.
    return handle_ == nullptr ? 0 : sqlite3_column_int(handle_, column);
}

const unsigned char* SQLiteStatement::ColumnText(int column) const {
    return handle_ == nullptr ? nullptr : sqlite3_column_text(handle_, column);
}

std::string SQLiteStatement::ColumnString(int column) const {
    const unsigned char* text = ColumnText(column);
    if (text == nullptr) {
        return {};
    }
    // Asked after ColumnText, which may convert the value to UTF-8; the length then matches the
    // converted text, embedded zero bytes included.
    const int bytes = sqlite3_column_bytes(handle_, column);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : db_(db) {
    if (db_ == nullptr) {
        return;
    }
    if (db_->InTransaction()) {
        joined_ = true;
    } else if (db_->IsOpen()) {
        // IMMEDIATE takes the write lock now, so a busy file shows here and not at the first
        // write. A failure is not returned: the object still becomes active, and Lost() tells.
        db_->Exec("BEGIN IMMEDIATE");
    }
    active_ = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
    // Leaving the scope commits; work is undone only by an explicit Rollback.
    if (active_ && !joined_ && db_ != nullptr && db_->InTransaction()) {
        db_->Exec("END");
    }
}

bool SQLiteAutoTransaction::Begin() {
    // Refused right after construction with a database, which already activates the object; Begin
    // serves reuse after Commit or Rollback.
    if (db_ == nullptr || active_) {
        return false;
    }
    active_ = true;
    if (!db_->IsOpen()) {
        return false;
    }
    if (db_->InTransaction()) {
        joined_ = true;
        return true;
    }
    joined_ = false;
    return db_->Exec("BEGIN IMMEDIATE") == SQLITE_OK;
}

bool SQLiteAutoTransaction::Commit() {
    if (db_ == nullptr) {
        return false;
    }
    const bool wasActive = active_;
    // Cleared even if END fails below. The transaction may then still be open, and the caller has
    // to roll it back on the connection.
    active_ = false;
    if (!db_->IsOpen() || !wasActive) {
        return false;
    }
    if (joined_) {
        // The owner of the outer transaction ends it; report whether it is
        // still there to be ended.
        return db_->InTransaction();
    }
    if (!db_->InTransaction()) {
        return false;  // SQLite rolled it back after a failed statement
    }
    return db_->Exec("END") == SQLITE_OK;
}

bool SQLiteAutoTransaction::Rollback() {
    if (db_ == nullptr || !active_) {
        return false;
    }
    active_ = false;
    // A joined transaction is left untouched, since only its owner may undo it.
    if (joined_ || !db_->InTransaction()) {
        return false;
    }
    return db_->Exec("ROLLBACK") == SQLITE_OK;
}

bool SQLiteAutoTransaction::Lost() const {
    return active_ && db_ != nullptr && db_->IsOpen() && !db_->InTransaction();
}

bool StepSucceeded(int rc) {
    return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE;
}

}  // namespace pointrix::store
