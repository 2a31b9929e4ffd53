#include "fuzz_store.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_support.h"
#include "platform/file_read.h"
#include "store/profile_list.h"

namespace pointrix::fuzz {

namespace fs = std::filesystem;
using store::SettingsDatabase;

namespace {

constexpr const char* kModel = "fuzz";

void AddTriggers(const fs::path& file) {
    sqlite3* raw = nullptr;
    Check(sqlite3_open(file.c_str(), &raw) == SQLITE_OK, "cannot open the fixture store");
    const std::string refused = std::string("'") + kRefusedText + "'";
    const std::string sql =
        "CREATE TRIGGER refuse_config BEFORE UPDATE ON t_configdata WHEN NEW.value = " + refused +
        " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "CREATE TRIGGER refuse_button BEFORE INSERT ON t_key_macro_data WHEN NEW.macro_desc = " +
        refused +
        " BEGIN SELECT RAISE(ROLLBACK, 'refused'); END;"
        "CREATE TRIGGER refuse_macro BEFORE INSERT ON t_macro_data WHEN NEW.name = " +
        refused +
        " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "CREATE TRIGGER refuse_step BEFORE INSERT ON t_macrorecord WHEN NEW.desc = " +
        refused + " BEGIN SELECT RAISE(ROLLBACK, 'refused'); END;";
    Check(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK,
          "cannot add the fixture triggers");
    sqlite3_close(raw);
}

fs::path MakeTemplate() {
    const fs::path folder = WorkDir() / "template";
    std::error_code ec;
    fs::create_directories(folder / "db", ec);
    SettingsDatabase db;
    Check(db.OpenForDevice(folder, kModel), "cannot create the fixture store");
    const std::vector<std::string> names = store::DefaultProfileNames("Profile");
    Check(store::InitializeProfileList(db, names, {}) != 0, "no profiles in the fixture store");
    for (int profile = 1; profile <= static_cast<int>(names.size()); ++profile) {
        for (int mode = 0; mode < 6; ++mode) {
            store::LightSetting light;
            light.profile = profile;
            light.mode = mode;
            light.brightness = 3;
            light.color_value[0] = 0x00FF00;
            Check(db.AddLight(light) != 0, "cannot add a light");
        }
        store::ButtonAssignment button;
        button.profile = profile;
        button.key_code = 2;
        button.macro_type = 2;
        button.macro_value = 0x41;
        button.macro_value2 = 1;
        button.macro_desc = "A";
        Check(db.SaveButtonAssignment(button) != 0, "cannot add a button");
    }
    for (const char* name : {"first", "second"}) {
        store::Macro macro;
        macro.name = name;
        macro.play_type = 1;
        macro.play_times = 1;
        const int id = db.AddMacro(macro);
        Check(id != 0, "cannot add a macro");
        std::vector<store::MacroEvent> events;
        for (int i = 0; i < 3; ++i) {
            store::MacroEvent event;
            event.macro_id = id;
            event.type = 2 + (i % 2);
            event.record_index = i;
            event.value = 0x41;
            event.desc = "A";
            events.push_back(event);
        }
        Check(db.SaveMacroEvents(events) == 3, "cannot add macro events");
    }
    const fs::path file = db.path();
    db.Close();
    AddTriggers(file);
    return file;
}

}  // namespace

namespace {

// The fixture kept in memory, and a second connection to the run's copy through which the
// copy is brought back to it between inputs.
struct PristineStore {
    sqlite3* memory = nullptr;
    sqlite3* writer = nullptr;
    fs::path file;
    // The writer's data version right after the last restore; it changes when another
    // connection commits.
    long long restoredVersion = -1;
};

long long DataVersion(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
              sqlite3_step(statement) == SQLITE_ROW,
          "cannot read the store's data version");
    const long long version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

PristineStore& Pristine() {
    static PristineStore pristine = [] {
        PristineStore p;
        const fs::path folder = WorkDir() / "run";
        std::error_code ec;
        fs::create_directories(folder / "db", ec);
        p.file = SettingsDatabase::DatabasePath(folder, kModel);
        // Copied through memory: the file streams retry writes the fuzzer's timer signal
        // interrupts, which a file copy does not.
        const std::string bytes = ReadFileCapped(MakeTemplate(), std::size_t{64} << 20).bytes;
        Check(!bytes.empty(), "cannot read the fixture store");
        Check(WriteText(p.file, bytes), "cannot copy the fixture store");
        return p;
    }();
    return pristine;
}

// The copy as the store left it after opening it, kept in memory.
void KeepInMemory(PristineStore& p) {
    Check(sqlite3_open(":memory:", &p.memory) == SQLITE_OK, "no in-memory store");
    Check(sqlite3_open(p.file.c_str(), &p.writer) == SQLITE_OK, "cannot open the copy");
    sqlite3_busy_timeout(p.writer, 1000);
    sqlite3_backup* copy = sqlite3_backup_init(p.memory, "main", p.writer, "main");
    Check(copy != nullptr && sqlite3_backup_step(copy, -1) == SQLITE_DONE,
          "cannot keep the fixture in memory");
    sqlite3_backup_finish(copy);
    p.restoredVersion = DataVersion(p.writer);
}

}  // namespace

void OpenFreshStore(SettingsDatabase& db) {
    PristineStore& pristine = Pristine();
    if (!db.IsOpen() || db.path() != pristine.file) {
        db.Close();
        Check(db.OpenForDevice(pristine.file.parent_path().parent_path(), kModel),
              "cannot open the fixture store copy");
        if (pristine.memory == nullptr) {
            KeepInMemory(pristine);
            return;
        }
    }
    // Nothing committed since the last restore (most inputs are refused): the file is the
    // fixture still. A restore is not free: it changes the schema cookie, so every connection
    // reads the schema and prepares its statements again.
    const long long version = DataVersion(pristine.writer);
    if (version == pristine.restoredVersion) {
        return;
    }
    // Page by page back to the fixture, in one transaction, while the store stays open: the
    // store's connection sees the change through the file's change counter.
    sqlite3_backup* restore = sqlite3_backup_init(pristine.writer, "main", pristine.memory, "main");
    Check(restore != nullptr, "cannot restore the fixture store");
    const int stepped = sqlite3_backup_step(restore, -1);
    sqlite3_backup_finish(restore);
    Check(stepped == SQLITE_DONE, "the fixture store could not be restored");
    pristine.restoredVersion = DataVersion(pristine.writer);
}

namespace {

// One read-only connection to a store for the checks, each statement prepared once: a fresh
// connection per check reads the whole schema again, which cost more than the import itself.
class RowReader {
  public:
    explicit RowReader(const fs::path& file) : file_(file) {
        Check(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
              "cannot read the store");
        sqlite3_busy_timeout(db_, 1000);
    }
    ~RowReader() {
        for (auto& [sql, statement] : statements_) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(db_);
    }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    const fs::path& file() const { return file_; }

    std::string Rows(const std::vector<std::string>& queries) {
        std::string rows;
        Begin();
        for (const std::string& sql : queries) {
            AppendRows(sql, rows);
            rows += "--\n";
        }
        End();
        return rows;
    }

    // The file's rows change only through a commit, and a commit by any connection changes
    // this connection's data version: while it stays, the rows read last time still hold.
    std::string AllRows() {
        const long long version = DataVersion(db_);
        if (version == allRowsVersion_) {
            return allRows_;
        }
        std::string names;
        Begin();
        AppendRows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", names);
        std::string all;
        std::size_t start = 0;
        for (std::size_t end = names.find('\n'); end != std::string::npos;
             start = end + 1, end = names.find('\n', start)) {
            // Each line is "<name>|".
            const std::string table = names.substr(start, end - start - 1);
            all += "[" + table + "]\n";
            AppendRows("SELECT * FROM \"" + table + "\" ORDER BY rowid", all);
        }
        End();
        allRows_ = all;
        allRowsVersion_ = version;
        return all;
    }

  private:
    // Between Begin and End the reads share one read lock: a lock per statement costs
    // more than reading its rows.
    void Begin() {
        Check(sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK,
              "cannot begin a read");
    }
    void End() {
        Check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK,
              "cannot end a read");
    }

    // Every column of every row, '|' after each, a line per row. The statement is reset
    // afterwards, so no read lock outlives the transaction.
    void AppendRows(const std::string& sql, std::string& rows) {
        sqlite3_stmt* statement = Statement(sql);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                rows += text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
                rows += '|';
            }
            rows += '\n';
        }
        sqlite3_reset(statement);
        Check(rc == SQLITE_DONE, "cannot read the store's rows");
    }

    sqlite3_stmt* Statement(const std::string& sql) {
        sqlite3_stmt*& statement = statements_[sql];
        if (statement == nullptr) {
            Check(sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                     nullptr) == SQLITE_OK,
                  "bad query");
        }
        return statement;
    }

    fs::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
    std::string allRows_;
    long long allRowsVersion_ = -1;
};

RowReader& ReaderFor(const fs::path& file) {
    static std::unique_ptr<RowReader> reader;
    if (reader == nullptr || reader->file() != file) {
        reader.reset();
        reader = std::make_unique<RowReader>(file);
    }
    return *reader;
}

}  // namespace

std::string QueryRows(const fs::path& file, const std::vector<std::string>& queries) {
    return ReaderFor(file).Rows(queries);
}

std::string AllRows(const fs::path& file) {
    return ReaderFor(file).AllRows();
}

}  // namespace pointrix::fuzz
