// The first use of a model's settings is one routine: a fresh data folder
// that pointrixctl fills holds, table for table and row for row, what the
// window's first settings load makes in another fresh data folder.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_paths.h"
#include "ui/bus/window_bus_fixture.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// Every table's schema and rows, each row as text, in rowid order; nothing
// when the file cannot be read (yet).
using StoreContent = std::map<std::string, std::vector<std::string>>;

StoreContent ReadStore(const fs::path& file) {
    StoreContent content;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return content;
    }
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    bool failed = false;
    auto rows = [&](const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            failed = true;
            return out;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = sqlite3_column_text(stmt, c);
                row += std::string(c == 0 ? "" : "|") +
                       (text == nullptr ? "NULL" : reinterpret_cast<const char*>(text));
            }
            out.push_back(row);
        }
        failed = failed || step != SQLITE_DONE;
        sqlite3_finalize(stmt);
        return out;
    };
    for (const std::string& entry :
         rows("SELECT type || '|' || name || '|' || sql FROM sqlite_master "
              "WHERE name NOT LIKE 'sqlite_%' ORDER BY name")) {
        const std::size_t afterType = entry.find('|') + 1;
        const std::string name = entry.substr(afterType, entry.find('|', afterType) - afterType);
        content["schema of " + name] = {entry};
        if (entry.starts_with("table|")) {
            content[name] = rows("SELECT * FROM \"" + name + "\" ORDER BY rowid");
        }
    }
    return failed ? StoreContent{} : content;
}

fs::path TalonStore(const fs::path& dataFolder) {
    return dataFolder / "db" / "talon_wireless_data.db";
}

class FirstUse : public WindowOnBus {
  protected:
    // pointrixctl's store of the model after `command` on a fresh data folder.
    StoreContent FromCli(const std::vector<std::string>& command) {
        const fs::path data = tmp_ / "cli-data";
        std::vector<std::string> args = {"--product-dir", ProductDataDir().string(),
                                         "--simulate",    "talon_wireless:receiver",
                                         "--data-dir",    data.string(),
                                         "--config-dir",  (tmp_ / "cli-config").string()};
        args.insert(args.end(), command.begin(), command.end());
        const ProcessResult r = RunProcess((BinDir() / "pointrixctl").string(), args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadStore(TalonStore(data));
    }

    // The window's store in its own fresh data folder, once it holds what the
    // CLI's does (or the time is up), read again after the window has ended.
    StoreContent FromWindow(const StoreContent& expected, const std::vector<std::string>& extra) {
        // Not StartWindow: a mouse that is away may never show as online.
        std::vector<std::string> args = {"--product-dir", ProductDataDir().string(), "--simulate",
                                         "talon_wireless:receiver"};
        args.insert(args.end(), extra.begin(), extra.end());
        window_ = std::make_unique<ChildProcess>((BinDir() / "pointrix").string(), args,
                                                 Environment(), tmp_ / "window.log");
        EXPECT_TRUE(window_->Started());
        WaitFor(*client_, [&] { return ReadStore(WindowStore()) == expected; });
        window_->Stop();
        window_.reset();
        return ReadStore(WindowStore());
    }

    // Under the window's own data folder, wherever XDG_DATA_HOME puts it.
    fs::path WindowStore() const {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(tmp_ / "data", ec)) {
            if (entry.path().filename() == "db") {
                return entry.path().parent_path() / "db" / "talon_wireless_data.db";
            }
        }
        return tmp_ / "data" / "db" / "talon_wireless_data.db";
    }

    static void ExpectSameRows(const StoreContent& fromCli, const StoreContent& fromWindow) {
        ASSERT_FALSE(fromCli.empty());
        ASSERT_FALSE(fromWindow.empty());
        EXPECT_FALSE(fromCli.at("t_light_data").empty()) << "a lighting model's rows";
        for (const auto& [table, rows] : fromWindow) {
            const auto other = fromCli.find(table);
            ASSERT_NE(other, fromCli.end()) << table << " is only in the window's store";
            EXPECT_EQ(other->second, rows) << table;
        }
        for (const auto& [table, rows] : fromCli) {
            EXPECT_TRUE(fromWindow.contains(table)) << table << " is only in the CLI's store";
        }
    }
};

// A receiver whose mouse is away: the window can only make the first rows.
TEST_F(FirstUse, TheCliMakesTheRowsTheWindowsFirstLoadMakes) {
    const StoreContent cli = FromCli({"profile", "list"});
    WriteFile(tmp_ / "away.txt", "unlink\n");
    const StoreContent window = FromWindow(cli, {"--sim-script", (tmp_ / "away.txt").string()});
    ExpectSameRows(cli, window);
}

// With the mouse there the window reads its settings into the new profile,
// as `read` does.
TEST_F(FirstUse, ThenTheReadOfTheMouseStoresTheSameAsTheWindows) {
    const StoreContent cli = FromCli({"read"});
    const StoreContent window = FromWindow(cli, {});
    ExpectSameRows(cli, window);
}

}  // namespace
}  // namespace pointrix::test
