/*
 * Opens, checks and closes the SQLite file of a device model and supplies the statement helpers
 * that the row operations are built on. Opening goes through OpenModel, which closes the previous
 * file and picks a mode, and then OpenValidated, which tests the file before anything is written
 * to it. Row operations take the recursive lock_, then prepare, bind and step through Execute or
 * PrepareBound. Groups of them run inside a TransactionGroup, and groupDepth_ tells the helpers
 * when one is active, so that they refuse to go on once SQLite has dropped its transaction.
 */
#include "settings_database.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "schema.h"
#include "transaction_group.h"

namespace pointrix::store {

namespace fs = std::filesystem;

namespace {

// Without SQLITE_OPEN_CREATE, a file that vanishes after the existence check gives an error
// instead of a new empty database.
constexpr int kOpenExisting = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
constexpr int kOpenCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
constexpr int kOpenToRead = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX;

// A file whose permission bits grant nobody write access is treated as
// read-only even for a user (root) whom the system would let write.
bool MarkedReadOnly(const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        // A file that cannot be examined does not count as marked; opening it reports the real
        // problem.
        return false;
    }
    // Mode 0444 gives true; 0644 gives false because the owner's write bit is set.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The name becomes part of a file name, so a separator could lead out of the db folder. The
// explicit length 3 keeps the NUL in the searched set, which a plain C string would end at.
bool UsableDeviceAttr(std::string_view deviceAttr) {
    return deviceAttr.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           deviceAttr != "." && deviceAttr != "..";
}

int CountCallback(void* out, int columns, char** values, char**) {
    if (columns > 0 && values[0] != nullptr) {
        *static_cast<long long*>(out) = std::strtoll(values[0], nullptr, 10);
    }
    // Any other value would make sqlite3_exec stop with SQLITE_ABORT.
    return 0;
}

}  // namespace

SettingsDatabase& SettingsDatabase::Instance() {
    static SettingsDatabase instance;
    return instance;
}

SettingsDatabase::~SettingsDatabase() {
    Close();
}

void SettingsDatabase::SetTraceHook(TraceHook hook) {
    std::lock_guard hold(lock_);
    trace_ = std::move(hook);
}

// The hook runs on the calling thread, usually while that thread holds lock_, so a hook that waits
// for another thread using the store can deadlock.
void SettingsDatabase::Trace(int level, const std::string& message) const {
    if (trace_) {
        trace_(level, message);
    }
}

// Folder "/data" and model "m1" give "/data/db/m1_data.db".
fs::path SettingsDatabase::DatabasePath(const fs::path& dataFolder, std::string_view deviceAttr) {
    return dataFolder / "db" / (std::string(deviceAttr) + "_data.db");
}

bool SettingsDatabase::OpenForDevice(const fs::path& dataFolder, std::string_view deviceAttr) {
    return OpenModel(dataFolder, deviceAttr, false);
}

bool SettingsDatabase::OpenForDeviceToRead(const fs::path& dataFolder,
                                           std::string_view deviceAttr) {
    return OpenModel(dataFolder, deviceAttr, true);
}

bool SettingsDatabase::AllowsChanges(const fs::path& dataFolder, std::string_view deviceAttr) {
    const fs::path file = DatabasePath(dataFolder, deviceAttr);
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    // The folder too: a change writes its journal beside the file.
    for (fs::path at = file.parent_path(); !at.empty(); at = at.parent_path()) {
        if (fs::exists(at, ec)) {
            if (MarkedReadOnly(at) || access(at.c_str(), W_OK) != 0) {
                return false;
            }
            break;
        }
        // The root is its own parent, so without this check the loop would never end there.
        if (at == at.parent_path()) {
            break;
        }
    }
    return !exists || (!MarkedReadOnly(file) && access(file.c_str(), W_OK) == 0);
}

bool SettingsDatabase::OpenModel(const fs::path& dataFolder, std::string_view deviceAttr,
                                 bool readOnly) {
    std::lock_guard hold(lock_);
    // The lock is recursive, so work running inside RunInTransaction can get here on the same
    // thread; closing now would pull the connection from under its transaction.
    if (groupDepth_ > 0) {
        Trace(kTraceError, "Settings database: cannot change the file inside a transaction");
        return false;
    }
    Close();
    // path_ is still the old path here, so the message names the file that stayed open.
    if (db_.IsOpen()) {
        Trace(kTraceError,
              "Settings database: the previous file could not be closed: " + path_.string());
        return false;
    }
    if (!UsableDeviceAttr(deviceAttr)) {
        Trace(kTraceError,
              "Settings database: unusable model name \"" + std::string(deviceAttr) + "\"");
        return false;
    }
    path_ = DatabasePath(dataFolder, deviceAttr);
    std::error_code ec;
    const bool exists = fs::exists(path_, ec);
    // exists() also returns false on an error; unchecked, that would select kCreate for a file
    // that may well be there.
    if (ec) {
        Trace(kTraceError,
              "Settings database: cannot look at " + path_.string() + ": " + ec.message());
        return false;
    }
    if (readOnly && !exists) {
        Trace(kTraceError, "Settings database: " + path_.string() + " does not exist yet");
        return false;
    }
    open_ = OpenValidated(path_, readOnly ? OpenMode::kReadOnly
                                 : exists ? OpenMode::kExisting
                                          : OpenMode::kCreate);
    return open_;
}

// The checks run from cheap to thorough, and the schema or index statements come last. On each
// failure after the open, the connection is closed again, so OpenModel never sets open_ for a
// refused file.
bool SettingsDatabase::OpenValidated(const fs::path& file, OpenMode mode) {
    const bool create = mode == OpenMode::kCreate;
    const bool readOnly = mode == OpenMode::kReadOnly;
    const std::string where = file.string();
    const std::string untouched = "; the file was not opened and is left unchanged";
    if (!db_.Open(where.c_str(), create ? kOpenCreate : readOnly ? kOpenToRead : kOpenExisting)) {
        Trace(kTraceError, "Settings database: cannot open " + where + ": " + db_.error() +
                               (create ? "" : untouched));
        return false;
    }
    // SQLite may quietly fall back to a read-only connection when a read-write open is not
    // permitted, so a successful open does not prove that writing works.
    if (mode == OpenMode::kExisting &&
        (sqlite3_db_readonly(db_.handle(), "main") == 1 || MarkedReadOnly(file))) {
        Trace(kTraceError, "Settings database: " + where + " is read-only" + untouched);
        db_.Close();
        return false;
    }
    // SQLite reads the file's content only when first needed, so this query is what exposes a file
    // that is not a database. The count, which includes indexes, later tells an empty file from a
    // filled one.
    long long objects = 0;
    if (const int rc = db_.Exec("SELECT count(*) FROM sqlite_master", CountCallback, &objects);
        rc != SQLITE_OK) {
        const std::string reason = rc == SQLITE_NOTADB    ? "is not a database"
                                   : rc == SQLITE_CORRUPT ? "is damaged"
                                   : rc == SQLITE_BUSY    ? "database is locked by another program"
                                                          : "cannot be read";
        Trace(kTraceError,
              "Settings database: " + where + " " + reason + " (" + db_.error() + ")" + untouched);
        db_.Close();
        return false;
    }
    if (!create) {
        SQLiteStatement check;
        std::string verdict;
        // The argument 1 stops at the first problem. An intact file yields the single row "ok"; an
        // empty verdict means the check itself could not run, and then the connection's error is
        // shown.
        if (db_.Prepare(check, "PRAGMA quick_check(1)") == SQLITE_OK &&
            check.Step() == SQLITE_ROW) {
            verdict = check.ColumnString(0);
        }
        // Finalized by hand because the statement's scope ends only after the db_.Close() below.
        check.Finalize();
        if (verdict != "ok") {
            Trace(kTraceError, "Settings database: " + where + " is damaged (" +
                                   (verdict.empty() ? db_.error() : verdict) + ")" + untouched);
            db_.Close();
            return false;
        }
    }
    // A file without any table is a creation that was cut short (or an empty
    // file): it gets the schema like a new one. Any other existing file is
    // used as it is.
    if (readOnly) {
        if (objects == 0) {
            Trace(kTraceError, "Settings database: " + where + " holds no settings yet");
            db_.Close();
            return false;
        }
        return true;
    }
    if (create || objects == 0) {
        if (!CreateSchema()) {
            Trace(kTraceError,
                  "Settings database: cannot create the tables in " + where + ": " + db_.error());
            db_.Close();
            return false;
        }
    } else {
        AddMissingIndexes();
    }
    return true;
}

bool SettingsDatabase::CreateSchema() {
    std::lock_guard hold(lock_);
    if (!db_.IsOpen()) {
        return false;
    }
    TransactionGroup group(*this);
    bool all = group.started();
    for (const char* statement : SchemaStatements()) {
        // Once the transaction is lost, further statements would each commit on their own, so they
        // are skipped. Other failures let the loop go on, but all stays false and Finish is told
        // not to keep the group.
        if (group.Lost() || db_.Exec(statement) != SQLITE_OK) {
            all = false;
        }
    }
    return group.Finish(all) && all;
}

void SettingsDatabase::AddMissingIndexes() {
    for (const char* statement : UpgradeStatements()) {
        if (db_.Exec(statement) != SQLITE_OK) {
            // Only speed is lost: the next opening tries again.
            Trace(kTraceInfo,
                  "Settings database: index not added to " + path_.string() + ": " + db_.error());
        }
    }
}

void SettingsDatabase::Close() {
    std::lock_guard hold(lock_);
    // Cleared first, so IsOpen() reports false even when SQLite fails to close the file. path_ is
    // kept for messages and path().
    open_ = false;
    if (!db_.Close()) {
        Trace(kTraceError,
              "Settings database: closing " + path_.string() + " failed: " + db_.error());
    }
}

bool SettingsDatabase::IsOpen() const {
    std::lock_guard hold(lock_);
    return open_ && db_.IsOpen();
}

fs::path SettingsDatabase::path() const {
    std::lock_guard hold(lock_);
    return path_;
}

bool SettingsDatabase::RunInTransaction(const std::function<bool()>& work) {
    std::lock_guard hold(lock_);
    TransactionGroup group(*this);
    // If no transaction could be started, work is never called, as its writes would be committed
    // one by one.
    if (!group.started()) {
        return group.Finish(false);
    }
    // The recursive lock lets work call the store's own methods on this thread, while other
    // threads wait until the group has ended.
    const bool keep = work();
    return group.Finish(keep);
}

int SettingsDatabase::Prepare(SQLiteStatement& statement, const char* sql) const {
    // Once SQLite has abandoned a group's transaction, the rest of the group
    // must not run as separate commits.
    if (groupDepth_ > 0 && !db_.InTransaction()) {
        // If SQLite rolls back after the second of five inserts, the third would otherwise be
        // stored alone. Finalizing also keeps a caller from stepping an earlier statement by
        // mistake.
        statement.Finalize();
        return SQLITE_ABORT;
    }
    const int rc = db_.Prepare(statement, sql);
    // Without a file there is nothing SQLite refused: the caller knows it is closed.
    if (rc != SQLITE_OK && db_.IsOpen()) {
        Trace(kTraceError,
              "Settings database: cannot prepare \"" + std::string(sql) + "\": " + db_.error());
    }
    return rc;
}

int SettingsDatabase::PrepareOnce(SQLiteStatement& statement, const char* sql) const {
    // sql is ignored once the statement is prepared, so a statement object has to be used with the
    // same text each time.
    if (!statement.IsPrepared()) {
        return Prepare(statement, sql);
    }
    if (groupDepth_ > 0 && !db_.InTransaction()) {
        statement.Finalize();
        return SQLITE_ABORT;
    }
    return statement.Reset();
}

bool SettingsDatabase::PrepareBound(SQLiteStatement& statement, const char* sql,
                                    const SqlValues& values) const {
    // Values are bound only if preparing succeeded, and both steps must succeed before the
    // statement counts as ready.
    return Prepare(statement, sql) == SQLITE_OK && statement.BindAll(values) == SQLITE_OK;
}

bool SettingsDatabase::Execute(SQLiteStatement& statement, const char* sql,
                               const SqlValues& values) const {
    return PrepareBound(statement, sql, values) && StepWrite(statement);
}

bool SettingsDatabase::ExecuteReused(SQLiteStatement& statement, const char* sql,
                                     const SqlValues& values) const {
    return PrepareOnce(statement, sql) == SQLITE_OK && statement.BindAll(values) == SQLITE_OK &&
           StepWrite(statement);
}

bool SettingsDatabase::StepWrite(SQLiteStatement& statement) const {
    return StepSucceeded(statement.Step());
}

int SettingsDatabase::InsertedId(bool ok) const {
    // Execute runs as the argument, so its insert is done before the rowid is read here. The
    // 64-bit rowid is narrowed to int, and 0 marks failure.
    return ok ? static_cast<int>(static_cast<uint32_t>(db_.LastInsertRowId())) : 0;
}

}  // namespace pointrix::store
