/*
 * Checks how macros travel between the settings store and XML files. Macros are put into db_,
 * exported to files_, and imported into target_, a second store in a folder of its own, where
 * their rows are compared without the store's ids. Other tests feed handwritten files straight to
 * the importers, to fix what is accepted, what is refused and with which status. The failure tests
 * use SQLite triggers or folder permissions, and check that a refused import or export leaves the
 * store and the files as they were.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "macro_store_fixture.h"
#include "macros/macro_files.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using macros::MacroImportStatus;
using store::Macro;
using store::MacroEvent;

// The stamp goes into delay_time, and macro_id stays unset until AddMacro has an id to give.
MacroEvent Event(int type, int index, int value, int stamp, const std::string& desc) {
    MacroEvent e;
    e.type = type;
    e.record_index = index;
    e.value = value;
    e.delay_time = stamp;
    e.desc = desc;
    return e;
}

// The macro is stored first because its events need the id the store hands out. The events are
// taken by value, so writing that id into them leaves the caller's list alone.
int AddMacro(store::SettingsDatabase& db, const std::string& name, int playType, int times,
             int delayType, int delayTime, std::vector<MacroEvent> events) {
    Macro m;
    m.name = name;
    m.play_type = playType;
    m.play_times = times;
    m.delay_type = delayType;
    m.delay_time = delayTime;
    const int id = db.AddMacro(m);
    for (MacroEvent& e : events) {
        e.macro_id = id;
    }
    // A fixture that did not store all its events names no macro.
    return db.SaveMacroEvents(events) == static_cast<int>(events.size()) ? id : 0;
}

// A macro and its events without the identifiers the store gives.
struct MacroRows {
    Macro macro;
    std::vector<MacroEvent> events;
    // Equality covers the name, the play and delay settings, and the events pairwise in order. Ids
    // are left out because two stores number their macros separately.
    bool operator==(const MacroRows& o) const {
        auto same = [](const Macro& a, const Macro& b) {
            return a.name == b.name && a.play_type == b.play_type && a.play_times == b.play_times &&
                   a.delay_type == b.delay_type && a.delay_time == b.delay_time;
        };
        // The sizes must match before the loop, which uses one index for both event lists.
        if (!same(macro, o.macro) || events.size() != o.events.size()) {
            return false;
        }
        for (std::size_t i = 0; i < events.size(); ++i) {
            const MacroEvent& a = events[i];
            const MacroEvent& b = o.events[i];
            if (a.type != b.type || a.record_index != b.record_index || a.value != b.value ||
                a.delay_time != b.delay_time || a.desc != b.desc) {
                return false;
            }
        }
        return true;
    }
};

// Keeps the order in which the store lists its macros; tests rely on it when they compare whole
// stores or pick a macro by position.
std::vector<MacroRows> AllRows(const store::SettingsDatabase& db) {
    std::vector<Macro> macros;
    db.LoadMacros(macros);
    std::vector<MacroRows> all;
    for (const Macro& m : macros) {
        MacroRows rows{m, {}};
        db.LoadMacroEvents(m.macro_id, rows.events);
        all.push_back(rows);
    }
    return all;
}

class MacroFiles : public MacroStoreTest {
  protected:
    void SetUp() override {
        MacroStoreTest::SetUp();
        fs::create_directories(other_ / "db");
        // Imports write to this store and exports read from db_, so rows found here can only have
        // come from a file or from the test itself.
        ASSERT_TRUE(target_.OpenForDevice(other_.path(), "mx_macro"));
    }
    // Two macros with events, one without, names that need escaping.
    void FillSource() {
        // The 31000 ms pause is above the 10000 that the pause field allows, so the round trip
        // also shows that files are not held to that limit. The id is kept for the single-macro
        // export.
        first_ = AddMacro(
            db_, "Custom 1", 0, 3, 1, 0,
            {Event(2, 0, 0x41, 100, "\xE2\x86\x93  A"), Event(1, 1, 31000, 101, "31000 ms"),
             Event(3, 2, 0x41, 102, "\xE2\x86\x91  A")});
        // The name holds the characters XML reserves, plus tab, line breaks and a control
        // character. A parser turns a raw tab or line break in an attribute into a space, and XML
        // 1.0 does not permit \x01 at all, so the name survives only if the writer and reader
        // agree on an escape.
        AddMacro(db_, "<a & \"b\" 'c'>\t\r\n\x01]]>", 2, 1, 2, 10000, {});
        // Adds characters of three and four UTF-8 bytes, a negative stamp shared by two events,
        // and a line break inside an event text.
        AddMacro(db_, "宏 😀", 1, 1, 0, 0,
                 {Event(4, 0, 16, -7, "\xE2\x86\x93  Forward"), Event(5, 1, 16, -7, "x\ny")});
    }
    fs::path TargetFile() const {
        return store::SettingsDatabase::DatabasePath(other_.path(), "mx_macro");
    }
    // Uses a connection of its own on the file target_ has open. A trigger belongs to the database
    // schema, so it also acts on the inserts target_ makes later.
    void RawDbTrigger(const std::string& sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(TargetFile().c_str(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    // Gives -1 if the file cannot be opened or the query yields no row, which no real count can
    // equal. The cleanup runs on each path: finalizing a null statement does nothing, and SQLite
    // wants a handle closed even when opening failed.
    long long RawCount(const std::string& sql) {
        sqlite3* raw = nullptr;
        sqlite3_stmt* st = nullptr;
        long long n = -1;
        if (sqlite3_open(TargetFile().c_str(), &raw) == SQLITE_OK &&
            sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            n = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return n;
    }
    // Taken before and after an import and compared, to show that a refused file changed nothing
    // in the store.
    std::string TargetSnapshot() const {
        return StoreSnapshot(store::SettingsDatabase::DatabasePath(other_.path(), "mx_macro"));
    }

    TempDir other_;
    TempDir files_;
    // Declared after other_, so it is destroyed before the folder object that its database file
    // lives under.
    store::SettingsDatabase target_;
    int first_ = 0;
};

TEST_F(MacroFiles, SingleFileIsWrittenExactly) {
    const int id = AddMacro(db_, "Custom 1", 0, 3, 1, 0,
                            {Event(2, 0, 65, 100, "\xE2\x86\x93  A"), Event(1, 1, 5, 101, "5 ms")});
    // The name argument is what goes into the file: the stored "Custom 1" appears as "Mine 1".
    ASSERT_TRUE(macros::ExportSingleMacroFile(db_, id, "Mine 1", files_ / "one.xml"));
    // The comparison is byte for byte, so line ends (CR LF), tab indents and the order of
    // attributes are all part of the format and cannot change without failing here.
    EXPECT_EQ(ReadFile(files_ / "one.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<macro>\r\n"
              "\t<macroinfo macro_name=\"Mine 1\" macro_type=\"0\" play_times=\"3\" "
              "delay_type=\"1\" delay_time=\"0\" />\r\n"
              "\t<macroitems>\r\n"
              "\t\t<item desc=\"\xE2\x86\x93  A\" index=\"0\" type=\"2\" value=\"65\" "
              "timestamp=\"100\" />\r\n"
              "\t\t<item desc=\"5 ms\" index=\"1\" type=\"1\" value=\"5\" timestamp=\"101\" />\r\n"
              "\t</macroitems>\r\n"
              "</macro>\r\n");
    // An id that is not stored must fail before a file is made, so no empty export is left behind.
    EXPECT_FALSE(macros::ExportSingleMacroFile(db_, id + 50, "none", files_ / "none.xml"));
    EXPECT_FALSE(fs::exists(files_ / "none.xml"));
}

TEST_F(MacroFiles, CollectionFileIsWrittenExactly) {
    AddMacro(db_, "a", 1, 1, 2, 20, {Event(4, 0, 1, 9, "d")});
    AddMacro(db_, "b", 0, 2, 0, 0, {});
    ASSERT_TRUE(macros::ExportMacroCollectionFile(db_, files_ / "all.xml"));
    // Unlike the single form, each macro_item carries the settings itself and wraps its events in
    // record_item. A macro without events closes at once and has no record_item, as "b" shows.
    EXPECT_EQ(ReadFile(files_ / "all.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<macro>\r\n"
              "\t<macro_item macro_name=\"a\" macro_type=\"1\" play_times=\"1\" delay_type=\"2\" "
              "delay_time=\"20\">\r\n"
              "\t\t<record_item>\r\n"
              "\t\t\t<item desc=\"d\" index=\"0\" type=\"4\" value=\"1\" timestamp=\"9\" />\r\n"
              "\t\t</record_item>\r\n"
              "\t</macro_item>\r\n"
              "\t<macro_item macro_name=\"b\" macro_type=\"0\" play_times=\"2\" delay_type=\"0\" "
              "delay_time=\"0\" />\r\n"
              "</macro>\r\n");
}

TEST_F(MacroFiles, CollectionRoundTripGivesIdenticalRows) {
    FillSource();
    ASSERT_TRUE(macros::ExportMacroCollectionFile(db_, files_ / "all.xml"));
    const macros::MacroImportResult result =
        macros::ImportMacroCollectionFile(target_, files_ / "all.xml");
    ASSERT_EQ(result.status, MacroImportStatus::kImported);
    ASSERT_EQ(result.created.size(), 3u);
    EXPECT_EQ(result.created[1].name, "<a & \"b\" 'c'>\t\r\n\x01]]>");
    // Compares all three macros with their events in one step, so order, empty event lists and odd
    // characters are covered together.
    EXPECT_EQ(AllRows(target_), AllRows(db_));
}

TEST_F(MacroFiles, SingleRoundTripCarriesTheShownName) {
    FillSource();
    ASSERT_TRUE(macros::ExportSingleMacroFile(db_, first_, "Mine 1", files_ / "one.xml"));
    const macros::MacroImportResult result =
        macros::ImportSingleMacroFile(target_, files_ / "one.xml");
    ASSERT_EQ(result.status, MacroImportStatus::kImported);
    ASSERT_EQ(result.created.size(), 1u);
    EXPECT_GT(result.created[0].macro_id, 0);
    // Built from the source rows with just the name replaced, because the shown name is the one
    // thing a single export is meant to change.
    std::vector<MacroRows> expected = {AllRows(db_)[0]};
    expected[0].macro.name = "Mine 1";
    EXPECT_EQ(AllRows(target_), expected);
    // A second import adds a second macro of the same name.
    ASSERT_EQ(macros::ImportSingleMacroFile(target_, files_ / "one.xml").status,
              MacroImportStatus::kImported);
    const std::vector<MacroRows> twice = AllRows(target_);
    ASSERT_EQ(twice.size(), 2u);
    // Importing never merges by name: the second copy has the same contents and stands beside the
    // first.
    EXPECT_EQ(twice[0], twice[1]);
}

TEST_F(MacroFiles, BrokenFilesChangeNothing) {
    FillSource();
    ASSERT_TRUE(macros::ExportMacroCollectionFile(db_, files_ / "good.xml"));
    const std::string good = ReadFile(files_ / "good.xml");
    struct Case {
        const char* name;
        std::string bytes;
        MacroImportStatus status;
    };
    // All but one of these cannot be parsed; the wrong root is well-formed XML and so gets its own
    // status. In the latin-1 case the byte E9 is followed by a quote, which is not valid UTF-8.
    // The binary case gives its length, 10, because it contains a zero byte that would otherwise
    // end the string.
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2), MacroImportStatus::kNotLoaded},
        {"empty", "", MacroImportStatus::kNotLoaded},
        {"only declaration", "<?xml version=\"1.0\"?>\r\n", MacroImportStatus::kNotLoaded},
        {"garbage", "\x01\x02 not xml at all {}", MacroImportStatus::kNotLoaded},
        {"binary", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), MacroImportStatus::kNotLoaded},
        {"latin-1", "<macro><macroinfo macro_name=\"caf\xE9\"/></macro>",
         MacroImportStatus::kNotLoaded},
        {"wrong root", "<profile><macroinfo macro_name=\"x\"/></profile>",
         MacroImportStatus::kWrongRoot},
        {"two roots", "<macro/><macro/>", MacroImportStatus::kNotLoaded},
        {"unclosed", "<macro><macroinfo macro_name=\"x\">", MacroImportStatus::kNotLoaded},
    };
    const std::string before = TargetSnapshot();
    // Both importers must give the same status for a file, and the store is compared after each
    // case so that a change is blamed on the right one.
    for (const Case& c : cases) {
        const fs::path file = files_ / (std::string(c.name) + ".xml");
        ASSERT_TRUE(WriteFile(file, c.bytes));
        EXPECT_EQ(macros::ImportSingleMacroFile(target_, file).status, c.status) << c.name;
        EXPECT_EQ(macros::ImportMacroCollectionFile(target_, file).status, c.status) << c.name;
        EXPECT_EQ(TargetSnapshot(), before) << c.name;
    }
    const macros::MacroImportResult missing =
        macros::ImportSingleMacroFile(target_, files_ / "missing.xml");
    EXPECT_EQ(missing.status, MacroImportStatus::kNotLoaded);
    // The status alone cannot tell a missing file from a broken one; the load field can, and it
    // names a folder given as a file separately.
    EXPECT_EQ(missing.load, XmlLoadStatus::kMissing);
    EXPECT_EQ(macros::ImportSingleMacroFile(target_, files_.path()).load,
              XmlLoadStatus::kNotRegular);
    EXPECT_EQ(TargetSnapshot(), before);
}

TEST_F(MacroFiles, HostileFilesAreReadAsPlainText) {
    const fs::path secret = files_ / "secret.txt";
    ASSERT_TRUE(WriteFile(secret, "TOP-SECRET-CONTENT"));
    // The document type declares one entity that points at a file on disk and another that repeats
    // a long text. A parser that expanded them would put the file's contents or the blown-up text
    // into the macro name.
    const std::string hostile =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE macro [\r\n"
        "  <!ENTITY local SYSTEM \"file://" +
        secret.string() +
        "\">\r\n"
        "  <!ENTITY big \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\">\r\n"
        "  <!ENTITY bigger \"&big;&big;&big;&big;&big;&big;&big;&big;&big;&big;\">\r\n"
        "]>\r\n"
        "<macro><macroinfo macro_name=\"&local;&bigger;\" macro_type=\"1\" play_times=\"2\" "
        "delay_type=\"1\" delay_time=\"0\"/>"
        "<macroitems><item desc=\"'); DROP TABLE t_macrorecord; --\" index=\"0\" type=\"2\" "
        "value=\"65\" timestamp=\"1\"/></macroitems></macro>";
    ASSERT_TRUE(WriteFile(files_ / "hostile.xml", hostile));
    const macros::MacroImportResult result =
        macros::ImportSingleMacroFile(target_, files_ / "hostile.xml");
    ASSERT_EQ(result.status, MacroImportStatus::kImported);
    const std::vector<MacroRows> rows = AllRows(target_);
    ASSERT_EQ(rows.size(), 1u);
    // The references stay as typed: nothing is read from disk and nothing is expanded.
    EXPECT_EQ(rows[0].macro.name, "&local;&bigger;");
    ASSERT_EQ(rows[0].events.size(), 1u);
    // SQL inside a text must be stored as plain characters, here in an event and further down in a
    // macro name.
    EXPECT_EQ(rows[0].events[0].desc, "'); DROP TABLE t_macrorecord; --");

    const std::string sqlName =
        "<macro><macro_item macro_name=\"x'); DELETE FROM t_macro_data; --\"/></macro>";
    ASSERT_TRUE(WriteFile(files_ / "sql.xml", sqlName));
    ASSERT_EQ(macros::ImportMacroCollectionFile(target_, files_ / "sql.xml").status,
              MacroImportStatus::kImported);
    const std::vector<MacroRows> after = AllRows(target_);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].macro.name, "x'); DELETE FROM t_macro_data; --");
    // The event from the first import is still there after the second, so the DELETE in the name
    // was not executed.
    EXPECT_EQ(after[0].events.size(), 1u);
    EXPECT_EQ(TargetSnapshot().find("TOP-SECRET"), std::string::npos);
}

TEST_F(MacroFiles, WhatTheReadersTakeFromUnusualFiles) {
    struct Case {
        const char* name;
        bool collection;
        std::string text;
        std::vector<MacroRows> rows;
    };
    // Leaves the ids at their defaults, which is fine because MacroRows does not compare them.
    auto rows = [](const std::string& name, int playType, int times, int delayType, int delayTime,
                   std::vector<MacroEvent> events) {
        Macro m;
        m.name = name;
        m.play_type = playType;
        m.play_times = times;
        m.delay_type = delayType;
        m.delay_time = delayTime;
        return MacroRows{m, events};
    };
    // Items count only after macroinfo, and unknown elements and attributes are skipped. Numbers
    // are read from their start: " 7 times" gives 7, "x" and "" give 0, and 99999999999, too large
    // for an int, gives 0 as well. A missing index also becomes 0, so "one" and "two" share index
    // 0 and stay in file order. Only the first record_item of a macro is read. The single reader
    // finds no macroinfo in a collection and adds one macro with an empty name and zeros.
    const std::vector<Case> cases = {
        {"items before info are not seen",
         false,
         "<macro><macroitems><item desc=\"a\" index=\"0\" type=\"1\" value=\"5\" timestamp=\"1\"/>"
         "</macroitems><macroinfo macro_name=\"m\" macro_type=\"0\" play_times=\"1\" "
         "delay_type=\"1\" delay_time=\"0\"/></macro>",
         {rows("m", 0, 1, 1, 0, {})}},
        {"extra elements and attributes",
         false,
         "<macro colour=\"red\"><note>hi</note><macroinfo extra=\"1\" macro_name=\"m\" "
         "macro_type=\"2\" play_times=\"1\" delay_type=\"0\" delay_time=\"0\"/><junk/>"
         "<macroitems><other/><item desc=\"a\" index=\"4\" type=\"1\" value=\"5\" "
         "timestamp=\"1\" more=\"x\"><child/></item></macroitems><tail/></macro>",
         {rows("m", 2, 1, 0, 0, {Event(1, 4, 5, 1, "a")})}},
        {"no info: empty name and zeros", false, "<macro/>", {rows("", 0, 0, 0, 0, {})}},
        {"numbers that are not numbers",
         false,
         "<macro><macroinfo macro_name=\"m\" macro_type=\"x\" play_times=\" 7 times\" "
         "delay_type=\"\" delay_time=\"99999999999\"/></macro>",
         {rows("m", 0, 7, 0, 0, {})}},
        {"collection: no record_item, missing index, same index twice",
         true,
         "<macro><macro_item macro_name=\"a\" macro_type=\"0\" play_times=\"1\" delay_type=\"1\" "
         "delay_time=\"0\"/><stray/><macro_item macro_name=\"b\" macro_type=\"0\" "
         "play_times=\"1\" delay_type=\"1\" delay_time=\"0\"><record_item>"
         "<item desc=\"one\" type=\"1\" value=\"1\" timestamp=\"1\"/>"
         "<item desc=\"two\" index=\"0\" type=\"1\" value=\"2\" timestamp=\"2\"/>"
         "</record_item><record_item><item desc=\"ignored\"/></record_item></macro_item></macro>",
         {rows("a", 0, 1, 1, 0, {}),
          rows("b", 0, 1, 1, 0, {Event(1, 0, 1, 1, "one"), Event(1, 0, 2, 2, "two")})}},
        {"collection read as a single file",
         false,
         "<macro><macro_item macro_name=\"a\"/></macro>",
         {rows("", 0, 0, 0, 0, {})}},
        {"UTF-8 with a byte-order mark",
         false,
         "\xEF\xBB\xBF<macro><macroinfo macro_name=\"\xC3\xBC\"/></macro>",
         {rows("\xC3\xBC", 0, 0, 0, 0, {})}},
    };
    // A new store in a new folder for each case, so the rows compared come from that one import.
    for (const Case& c : cases) {
        store::SettingsDatabase db;
        TempDir dir;
        fs::create_directories(dir / "db");
        ASSERT_TRUE(db.OpenForDevice(dir.path(), "mx_macro"));
        ASSERT_TRUE(WriteFile(dir / "in.xml", c.text));
        const auto result = c.collection ? macros::ImportMacroCollectionFile(db, dir / "in.xml")
                                         : macros::ImportSingleMacroFile(db, dir / "in.xml");
        EXPECT_EQ(result.status, MacroImportStatus::kImported) << c.name;
        EXPECT_EQ(AllRows(db), c.rows) << c.name;
    }
}

TEST_F(MacroFiles, UTF16FileWithItsMarkIsRead) {
    const std::string text = "<macro><macroinfo macro_name=\"\xC3\xBC\"/></macro>";
    // FF FE is the byte-order mark for little-endian UTF-16, which puts the low byte of each unit
    // first.
    std::string utf16 = "\xFF\xFE";
    for (unsigned char c : std::string("<macro><macroinfo macro_name=\"")) {
        utf16 += static_cast<char>(c);
        // ASCII characters have a zero high byte. It is appended as a single char because a string
        // literal would be cut at the zero.
        utf16 += '\0';
    }
    // U+00FC as a little-endian pair, FC 00. The store keeps UTF-8, so the name is expected back
    // as C3 BC.
    utf16 += "\xFC";
    utf16 += '\0';
    for (unsigned char c : std::string("\"/></macro>")) {
        utf16 += static_cast<char>(c);
        utf16 += '\0';
    }
    ASSERT_TRUE(WriteFile(files_ / "u16.xml", utf16));
    ASSERT_EQ(macros::ImportSingleMacroFile(target_, files_ / "u16.xml").status,
              MacroImportStatus::kImported);
    EXPECT_EQ(AllRows(target_)[0].macro.name, "\xC3\xBC");
}

TEST_F(MacroFiles, AMacroTheStoreRefusesLeavesNoHalfAndTheOthersStay) {
    // A failing disk, as far as the store can tell: events of value 666 are refused.
    RawDbTrigger(
        "CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.value = 666 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The failing macro has an accepted event before the refused one, so at that moment the macro
    // and one event are already written. Its neighbours test that work done before it is kept and
    // that the import goes on after it.
    const std::string collection =
        "<macro>"
        "<macro_item macro_name=\"before\"><record_item><item type=\"1\" value=\"1\"/>"
        "</record_item></macro_item>"
        "<macro_item macro_name=\"failing\"><record_item><item type=\"1\" value=\"2\"/>"
        "<item type=\"1\" value=\"666\"/></record_item></macro_item>"
        "<macro_item macro_name=\"after\"/>"
        "</macro>";
    ASSERT_TRUE(WriteFile(files_ / "c.xml", collection));
    const macros::MacroImportResult result =
        macros::ImportMacroCollectionFile(target_, files_ / "c.xml");
    EXPECT_EQ(result.status, MacroImportStatus::kPartlyImported);
    // Counts macros, not events.
    EXPECT_EQ(result.failed, 1);
    const std::vector<MacroRows> rows = AllRows(target_);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].macro.name, "before");
    EXPECT_EQ(rows[0].events.size(), 1u);
    EXPECT_EQ(rows[1].macro.name, "after");
    // Counted directly in the table, since an event left behind by the removed macro would not
    // show up through AllRows: the one row belongs to "before".
    EXPECT_EQ(RawCount("SELECT count(*) FROM t_macrorecord"), 1);

    const std::string before = TargetSnapshot();
    ASSERT_TRUE(WriteFile(files_ / "s.xml",
                          "<macro><macroinfo macro_name=\"s\"/><macroitems>"
                          "<item type=\"1\" value=\"3\"/><item type=\"1\" value=\"666\"/>"
                          "</macroitems></macro>"));
    // With a single macro in the file there is no part to keep, so the status is kStoreFailed and
    // not kPartlyImported.
    EXPECT_EQ(macros::ImportSingleMacroFile(target_, files_ / "s.xml").status,
              MacroImportStatus::kStoreFailed);
    EXPECT_EQ(TargetSnapshot(), before);
}

TEST_F(MacroFiles, AFileWhoseTransactionIsLostReportsNothingImported) {
    // A macro from before the import shows that losing the transaction takes away the import's own
    // work and nothing older.
    ASSERT_GT(target_.CreateMacro("there before"), 0);
    const std::string before = TargetSnapshot();
    // The whole transaction ends with the third macro's event, after two were added.
    RawDbTrigger(
        "CREATE TRIGGER lose BEFORE INSERT ON t_macrorecord WHEN NEW.value = 777 "
        "BEGIN SELECT RAISE(ROLLBACK, 'lost'); END;");
    std::string collection = "<macro>";
    for (const char* value : {"1", "2", "777", "3"}) {
        collection += std::string(
                          "<macro_item macro_name=\"m\"><record_item><item type=\"1\" "
                          "value=\"") +
                      value + "\"/></record_item></macro_item>";
    }
    collection += "</macro>";
    ASSERT_TRUE(WriteFile(files_ / "c.xml", collection));
    const macros::MacroImportResult result =
        macros::ImportMacroCollectionFile(target_, files_ / "c.xml");
    EXPECT_EQ(result.status, MacroImportStatus::kStoreFailed);
    EXPECT_TRUE(result.created.empty());
    // All four count as failed: the two that had gone in and were lost, the one that set off the
    // trigger, and the one after it. Reporting the first two as created would name macros that no
    // longer exist.
    EXPECT_EQ(result.failed, 4);
    EXPECT_EQ(TargetSnapshot(), before);
}

TEST_F(MacroFiles, AFailedExportKeepsTheFileThatWasThere) {
    FillSource();
    ASSERT_TRUE(WriteFile(files_ / "kept.xml", "old content"));
    // The folder cannot take new files: the export fails before touching the name.
    fs::permissions(files_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const bool exported = macros::ExportMacroCollectionFile(db_, files_ / "kept.xml");
    // Restored before the checks, because the rest of the test writes into this folder again.
    fs::permissions(files_.path(), fs::perms::owner_all);
    // Root is not bound by these permissions, so the export may succeed there and the outcome is
    // checked for other users only.
    if (::geteuid() != 0) {
        EXPECT_FALSE(exported);
        EXPECT_EQ(ReadFile(files_ / "kept.xml"), "old content");
    }
    // A folder standing under the name cannot be replaced; nothing is left behind.
    fs::create_directories(files_ / "dir.xml");
    EXPECT_FALSE(macros::ExportMacroCollectionFile(db_, files_ / "dir.xml"));
    // Missing parent folders are not created for the caller; the export fails instead.
    EXPECT_FALSE(macros::ExportMacroCollectionFile(db_, files_ / "no" / "such" / "folder.xml"));
    ASSERT_TRUE(macros::ExportMacroCollectionFile(db_, files_ / "new.xml"));
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(files_.path())) {
        (void)entry;
        ++entries;
    }
    // An extra entry would be a leftover from one of the failed exports. The count holds for root
    // as well, where the first export merely replaces kept.xml.
    EXPECT_EQ(entries, 3);  // kept.xml, dir.xml, new.xml
}

}  // namespace
}  // namespace pointrix::test
