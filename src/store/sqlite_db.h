#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// SQLite stays inside the store: its handles are only named here.
struct sqlite3;
struct sqlite3_stmt;

namespace pointrix::store {

class SQLiteStatement;

// A value for one `?` of a statement; a list of them binds in order from
// the first. Text is copied by SQLite.
using SqlValue = std::variant<int, std::string_view>;
using SqlValues = std::vector<SqlValue>;

// One SQLite connection. Every operation returns an SQLite result code unless
// said otherwise; without a connection they return SQLITE_MISUSE.
class SQLiteDB {
  public:
    SQLiteDB() = default;
    virtual ~SQLiteDB();
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    // Closes any open connection first. On failure nothing stays open and
    // error() tells why.
    bool Open(const char* utf8Path, int flags);
    // False when SQLite refuses (statements still active); the handle stays.
    bool Close();
    bool IsOpen() const { return handle_ != nullptr; }

    int Prepare(SQLiteStatement& statement, const char* sql, int byteLength = -1) const;
    int Exec(const char* sql, int (*callback)(void*, int, char**, char**) = nullptr,
             void* argument = nullptr) const;
    int64_t LastInsertRowId() const;
    // Number of rows the last INSERT, UPDATE or DELETE touched.
    int Changes() const;
    // True while an explicit transaction is open on the connection.
    bool InTransaction() const;
    // The message of the last failure (open or statement).
    std::string error() const;

    sqlite3* handle() const { return handle_; }

  private:
    sqlite3* handle_ = nullptr;
    std::string openError_;
};

// One prepared statement; finalized on destruction or when new text is
// prepared into it.
class SQLiteStatement {
  public:
    SQLiteStatement() = default;
    virtual ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    int BindInt(int index, int value);
    // The bytes are copied by SQLite, so a temporary string is safe.
    int BindText(int index, const char* utf8, int byteLength = -1);
    int BindText(int index, const std::string& utf8);
    // Binds `values` to parameters 1, 2, ...; the first failing code, or SQLITE_OK.
    int BindAll(const SqlValues& values);
    int Step();
    // Ready to step again with new bindings; the statement text is kept.
    int Reset();
    int ColumnInt(int column) const;
    // Null without a row or for a NULL column.
    const unsigned char* ColumnText(int column) const;
    // The column as text; NULL reads as empty.
    std::string ColumnString(int column) const;
    int Finalize();
    bool IsPrepared() const { return handle_ != nullptr; }

  private:
    friend class SQLiteDB;
    sqlite3_stmt* handle_ = nullptr;
};

// A scoped transaction on one connection. When the connection is already
// inside a transaction it joins that one and leaves ending it to its owner,
// so an inner "END" never commits half of an outer sequence.
class SQLiteAutoTransaction {
  public:
    explicit SQLiteAutoTransaction(SQLiteDB* db);
    virtual ~SQLiteAutoTransaction();
    SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
    SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

    bool Begin();
    // Ends with "END". False when that failed or when SQLite had already
    // rolled the transaction back (disk full, I/O error, a trigger's rollback).
    bool Commit();
    // Undoes everything since Begin.
    bool Rollback();
    bool active() const { return active_; }
    // True when SQLite ended the transaction on its own after a failure:
    // statements run now would no longer be part of it.
    bool Lost() const;

  private:
    SQLiteDB* db_;
    bool active_ = false;
    bool joined_ = false;
};

// True for the codes a successful step returns.
bool StepSucceeded(int rc);

}  // namespace pointrix::store
