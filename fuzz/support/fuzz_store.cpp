#include "fuzz_store.h"

#include <sqlite3.h>

#include <string>
#include <system_error>
#include <vector>

#include "fuzz_support.h"
#include "macros/store_snapshot.h"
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
};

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
    // Page by page back to the fixture, in one transaction, while the store stays open: the
    // store's connection sees the change through the file's change counter.
    sqlite3_backup* restore = sqlite3_backup_init(pristine.writer, "main", pristine.memory, "main");
    Check(restore != nullptr, "cannot restore the fixture store");
    const int stepped = sqlite3_backup_step(restore, -1);
    sqlite3_backup_finish(restore);
    Check(stepped == SQLITE_DONE, "the fixture store could not be restored");
}

std::string QueryRows(const fs::path& file, const std::vector<std::string>& queries) {
    sqlite3* raw = nullptr;
    std::string rows;
    Check(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
          "cannot read the store");
    for (const std::string& sql : queries) {
        sqlite3_stmt* st = nullptr;
        Check(sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) == SQLITE_OK, "bad query");
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                rows += text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
                rows += '|';
            }
            rows += '\n';
        }
        sqlite3_finalize(st);
        rows += "--\n";
    }
    sqlite3_close(raw);
    return rows;
}

std::string AllRows(const fs::path& file) {
    return test::StoreSnapshot(file);
}

}  // namespace pointrix::fuzz
