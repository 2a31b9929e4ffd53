#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace pointrix::test {

// A plain SQLite connection of its own, for looking at or tampering with a
// store file behind the store's back.
class RawDb {
  public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool ok() const { return db_ != nullptr; }
    bool Exec(const std::string& sql) {
        return db_ != nullptr && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == 0;
    }
    // First column of the first row; -1 when the query fails or finds nothing.
    long long Int(const std::string& sql) {
        long long result = -1;
        sqlite3_stmt* st = nullptr;
        if (db_ != nullptr && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == 0 &&
            sqlite3_step(st) == SQLITE_ROW) {
            result = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        return result;
    }
    std::string Text(const std::string& sql) {
        std::string result;
        sqlite3_stmt* st = nullptr;
        if (db_ != nullptr && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == 0 &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
        return result;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace pointrix::test
