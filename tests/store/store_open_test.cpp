/*
 * Tests what opening a device's settings database does to the file on disk: a new or empty file
 * gets the schema, an existing one is used as it stands apart from one added index, and an
 * unusable one is refused without a byte changed. The tests act through the store and look at the
 * file through a second, raw connection or by reading its bytes. Several close the store first,
 * alter the file behind its back and open it again. The refusal cases share one parameterized test
 * that is fed by small functions, each making one kind of bad file.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "raw_db.h"
#include "store/records.h"
#include "store/settings_database.h"
#include "store_fixture.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using store::SettingsDatabase;

// Joins "name type" for each column with commas, so one string comparison covers names, types and
// order, as in "config_id INTEGER, profile INTEGER".
std::string Columns(RawDb& raw, const std::string& table) {
    return raw.Text("SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('" +
                    table + "')");
}

// SQLite appends these suffixes to the whole file name, giving for example "mx_test_data.db-wal",
// so they are added to the string and do not replace the extension.
bool NoSideFiles(const fs::path& file) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(file.string() + suffix)) {
            return false;
        }
    }
    return true;
}

using StoreOpen = StoreTest;

TEST_F(StoreOpen, NewFileGetsEveryTableAndIndexWithTheirColumns) {
    EXPECT_TRUE(fs::exists(dir_ / "db" / "mx_test_data.db"));
    RawDb raw(File());
    // The inner SELECT does the sorting, because group_concat joins rows as they reach it. An
    // extra or missing index changes the string.
    EXPECT_EQ(raw.Text("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master "
                       "WHERE type = 'index' ORDER BY name)"),
              "keyindex keylightindex lightindex macroidindex macrorecordindex "
              "macrorecordorderindex otheridindex profileindex");
    // sqlite_master keeps the text of each CREATE statement, so this counts the tables declared
    // with AUTOINCREMENT: 8, as many as the list below holds.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%AUTOINCREMENT%'"), 8);
    const std::pair<const char*, const char*> tables[] = {
        {"t_configdata", "config_id INTEGER, profile INTEGER, key TEXT, value TEXT"},
        {"t_profile_data", "profile INTEGER, name TEXT, status INTEGER, app TEXT, type INTEGER"},
        {"t_key_macro_data",
         "key_id INTEGER, profile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value "
         "INTEGER, layout_desc TEXT, macro_type INTEGER, macro_value INTEGER, macro_value2 "
         "INTEGER, macro_value3 INTEGER, macro_desc TEXT"},
        {"t_key_otherdata", "macro_value INTEGER, macro_desc TEXT, param TEXT, type INTEGER"},
        {"t_macro_data",
         "macro_id INTEGER, name TEXT, play_type INTEGER, play_times INTEGER, delay_type "
         "INTEGER, delay_time INTEGER"},
        {"t_macrorecord",
         "record_id INTEGER, macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, "
         "value INTEGER, delay_time INTEGER"},
        {"t_light_data",
         "light_id INTEGER, profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, speed "
         "INTEGER, direction INTEGER, colorful INTEGER, colorindex INTEGER, color_value1 "
         "INTEGER, color_value2 INTEGER, color_value3 INTEGER, color_value4 INTEGER, "
         "color_value5 INTEGER, color_value6 INTEGER, color_value7 INTEGER, config_func "
         "INTEGER, reserved INTEGER, status INTEGER"},
        {"t_key_light_data",
         "keylight_id INTEGER, profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb "
         "INTEGER"},
    };
    for (const auto& [table, columns] : tables) {
        EXPECT_EQ(Columns(raw, table), columns) << table;
    }
    // WAL mode is recorded in the file itself, so this second connection would report it if the
    // store had switched to it.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "delete");
}

// Drops a table while the store is closed and shows that reopening does not bring it back. Calls
// on the lost table then give 0 and empty lists, while calls on the other tables still work.
TEST_F(StoreOpen, ExistingFileIsUsedAsItIsWithoutTheSchema) {
    EXPECT_GT(db_.CreateMacro("kept"), 0);
    db_.Close();
    {
        RawDb raw(File());
        ASSERT_TRUE(raw.Exec("DROP TABLE t_light_data"));
    }
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), kModel));
    store::LightSetting light;
    light.profile = 1;
    EXPECT_EQ(db_.AddLight(light), 0);
    EXPECT_EQ(db_.CountLights(1), 0);
    // Starts with two entries to prove that a failed load empties the list and does not leave old
    // content in it.
    std::vector<store::LightSetting> lights(2);
    EXPECT_EQ(db_.LoadLights(1, lights), 0);
    EXPECT_TRUE(lights.empty());
    // The other tables are undisturbed.
    std::vector<store::Macro> macros;
    EXPECT_EQ(db_.LoadMacros(macros), 1);
    EXPECT_GT(db_.CreateMacro("new"), 0);
    RawDb raw(File());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM sqlite_master WHERE name = 't_light_data'"), 0);
}

// Removes the index to imitate an older file, then checks that opening puts back the index but
// never the table it belongs to.
TEST_F(StoreOpen, AnOlderFileGainsTheEventOrderIndexAndNothingElse) {
    const int id = db_.CreateMacro("kept");
    db_.Close();
    {
        RawDb raw(File());
        ASSERT_TRUE(raw.Exec("DROP INDEX macrorecordorderindex"));
        // Only the macro and the position are given, so the other columns fall back to their
        // defaults; the row must still load as one event.
        ASSERT_TRUE(raw.Exec("INSERT INTO t_macrorecord(macro_id, record_index) VALUES (" +
                             std::to_string(id) + ", 0)"));
    }
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), kModel));
    std::vector<store::MacroEvent> events;
    EXPECT_EQ(db_.LoadMacroEvents(id, events), 1);
    db_.Close();
    RawDb raw(File());
    // Compares the stored statement in full, which also fixes the column order: macro first, then
    // position within it.
    EXPECT_EQ(raw.Text("SELECT sql FROM sqlite_master WHERE name = 'macrorecordorderindex'"),
              "CREATE INDEX macrorecordorderindex ON t_macrorecord(macro_id, record_index)");

    // A file without the events table opens as before and gets no table.
    ASSERT_TRUE(raw.Exec("DROP TABLE t_macrorecord"));
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), kModel));
    std::vector<store::Macro> macros;
    EXPECT_EQ(db_.LoadMacros(macros), 1);
    // tbl_name holds the owning table for an index as well as for a table, so zero rules out both.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM sqlite_master WHERE tbl_name = 't_macrorecord'"), 0);
}

TEST_F(StoreOpen, EachModelKeepsItsOwnFile) {
    EXPECT_GT(db_.CreateMacro("first model"), 0);
    // Opening again without closing switches the same store object to the other model's file. The
    // counts of 0 and then 1 show that macros do not cross over and that the first file kept its
    // own.
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), "mx_other"));
    std::vector<store::Macro> macros;
    EXPECT_EQ(db_.LoadMacros(macros), 0);
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), kModel));
    EXPECT_EQ(db_.LoadMacros(macros), 1);
    EXPECT_TRUE(fs::exists(dir_ / "db" / "mx_other_data.db"));
}

TEST_F(StoreOpen, MissingFolderFailsAndEveryOperationComesBackEmpty) {
    db_.Close();
    fs::remove_all(dir_ / "db");
    EXPECT_FALSE(db_.OpenForDevice(dir_.path(), kModel));
    EXPECT_FALSE(db_.IsOpen());
    EXPECT_NE(TraceText().find("cannot open"), std::string::npos) << TraceText();
    // The output values here and below start out filled, so the checks prove that a failed read
    // clears them.
    std::string value = "x";
    EXPECT_FALSE(db_.GetConfigValue(1, "dpi_index", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(db_.SetConfigValue(1, "dpi_index", "2"));
    EXPECT_EQ(db_.CreateMacro("m"), 0);
    EXPECT_EQ(db_.GetActiveProfile(), 0);
    std::vector<store::ProfileInfo> profiles(1);
    EXPECT_EQ(db_.LoadProfiles(profiles), 0);
    EXPECT_TRUE(profiles.empty());
    EXPECT_FALSE(db_.RunInTransaction([] { return true; }));
    // Neither the failed open nor the calls after it may create the folder.
    EXPECT_FALSE(fs::exists(dir_ / "db"));
}

// SQLite takes a zero-length file as a valid database with no tables, so it is treated like a new
// file and not like the existing ones above.
TEST_F(StoreOpen, EmptyFileIsGivenTheTables) {
    db_.Close();
    ASSERT_TRUE(WriteFile(dir_ / "db" / "mx_empty_data.db", ""));
    ASSERT_TRUE(db_.OpenForDevice(dir_.path(), "mx_empty"));
    EXPECT_GT(db_.CreateMacro("m"), 0);
}

TEST_F(StoreOpen, ModelNameCannotLeaveTheDbFolder) {
    // Joined to the db folder, this name would lead one level up, to the path checked on the next
    // line.
    EXPECT_FALSE(db_.OpenForDevice(dir_.path(), "../escape"));
    EXPECT_FALSE(fs::exists(dir_ / "escape_data.db"));
    EXPECT_FALSE(db_.IsOpen());
}

// A file the store must refuse and leave exactly as it found it.
struct BadFile {
    // Becomes the last part of the test's name.
    const char* name;
    // Writes the file at the given path; the folder already exists when it is called.
    void (*make)(const fs::path& file);
    // A word the trace must contain, which shows that the file was refused for the expected
    // reason.
    const char* traceWord;
};

// The text does not begin with the header string that starts every non-empty SQLite file.
void NotADatabase(const fs::path& file) {
    WriteFile(file, std::string("these are my notes, not settings\n") + std::string(3000, 'n'));
}

void MakeGoodDatabase(const fs::path& file) {
    SettingsDatabase db;
    ASSERT_TRUE(db.OpenForDevice(file.parent_path().parent_path(), "mx_bad"));
    const int macro = db.CreateMacro("long");
    // 600 events with 40 characters each come to 24,000 bytes of text, enough to push the file
    // past the four 4096-byte pages that DamagedDatabase asks for.
    std::vector<store::MacroEvent> events(600);
    for (int i = 0; i < 600; ++i) {
        events[i].record_index = i;
        events[i].desc = std::string(40, static_cast<char>('a' + i % 26));
    }
    ASSERT_TRUE(db.ReplaceMacroEvents(macro, events));
}

void DamagedDatabase(const fs::path& file) {
    MakeGoodDatabase(file);
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 4u * 4096u);
    // Page 3 onwards is table content; page 1 (the schema) stays readable.
    for (size_t i = 2 * 4096; i < 3 * 4096; ++i) {
        bytes[i] = static_cast<char>(0xA5);
    }
    WriteFile(file, bytes);
}

void ReadOnlyDatabase(const fs::path& file) {
    MakeGoodDatabase(file);
    chmod(file.c_str(), 0444);
}

class StoreRefusesFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(StoreRefusesFile, ReportsItAndLeavesEveryByte) {
    TempDir dir;
    fs::create_directories(dir / "db");
    const fs::path file = SettingsDatabase::DatabasePath(dir.path(), "mx_bad");
    GetParam().make(file);
    const std::string before = ReadFile(file);
    const auto modeBefore = fs::status(file).permissions();
    // A fatal assertion in a make function ends only that function. This stops the test if no file
    // came out of it, since comparing two empty contents would prove nothing.
    ASSERT_FALSE(before.empty());

    SettingsDatabase db;
    std::string trace;
    db.SetTraceHook([&](int, const std::string& line) { trace += line + "\n"; });
    EXPECT_FALSE(db.OpenForDevice(dir.path(), "mx_bad"));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_NE(trace.find(GetParam().traceWord), std::string::npos) << trace;
    EXPECT_NE(trace.find("left unchanged"), std::string::npos) << trace;
    // Nothing that follows may write to it either.
    EXPECT_EQ(db.CreateMacro("m"), 0);
    EXPECT_FALSE(db.SetActiveProfile(1));
    db.Close();
    // A second attempt must be refused as well, so the first one may not have altered the file or
    // its mode to make it pass.
    EXPECT_FALSE(db.OpenForDevice(dir.path(), "mx_bad"));

    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(fs::status(file).permissions(), modeBefore);
    EXPECT_TRUE(NoSideFiles(file));
}

// Each entry becomes a test of its own, named by the lambda, for example
// Files/StoreRefusesFile.ReportsItAndLeavesEveryByte/Damaged.
INSTANTIATE_TEST_SUITE_P(Files, StoreRefusesFile,
                         ::testing::Values(BadFile{"NotADatabase", NotADatabase, "not a database"},
                                           BadFile{"Damaged", DamagedDatabase, "damaged"},
                                           BadFile{"ReadOnly", ReadOnlyDatabase, "read-only"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(StoreOpen, WritesLeaveNoSideFiles) {
    EXPECT_GT(db_.CreateMacro("m"), 0);
    EXPECT_TRUE(db_.SetActiveProfile(1));
    // Checked while the store is still open, so a clean-up on close cannot hide a leftover file.
    EXPECT_TRUE(NoSideFiles(File()));
}

}  // namespace
}  // namespace pointrix::test
