#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace pointrix::test {

// Every row of every table of a store file as text, for telling whether an
// operation changed anything at all.
inline std::string StoreSnapshot(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string all;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "<cannot open>";
    }
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        all += "[" + table + "]\n";
        sqlite3_stmt* rows = nullptr;
        const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK) {
            all += "<unreadable>\n";
            continue;
        }
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                const unsigned char* text = sqlite3_column_text(rows, c);
                all += text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
                all += '|';
            }
            all += '\n';
        }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return all;
}

}  // namespace pointrix::test
