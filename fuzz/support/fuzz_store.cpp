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

void OpenFreshStore(SettingsDatabase& db) {
    // Kept in memory: the file streams retry writes the fuzzer's timer signal interrupts,
    // which a file copy does not.
    static const std::string pristine = ReadFileCapped(MakeTemplate()).bytes;
    Check(!pristine.empty(), "cannot read the fixture store");
    const fs::path folder = WorkDir() / "run";
    db.Close();
    std::error_code ec;
    fs::create_directories(folder / "db", ec);
    const fs::path file = SettingsDatabase::DatabasePath(folder, kModel);
    fs::remove(fs::path(file.string() + "-journal"), ec);
    Check(WriteText(file, pristine), "cannot copy the fixture store");
    Check(db.OpenForDevice(folder, kModel), "cannot open the fixture store copy");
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
