/*
 * Exports profiles from one settings store to XML files and imports them into another, checking
 * the exact bytes written, what an import takes from odd input, and that a failed import leaves
 * the store unchanged. Store builds a real database in a temporary folder, and the ProfileFiles
 * fixture holds a source store, a target store and a folder for the files between them. Most round
 * trips fill the source, export, import into the target and compare the two. Where nothing may
 * change, a snapshot of the target is taken after the setup and compared after the import.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "../macros/store_snapshot.h"
#include "exchange/profile_file.h"
#include "store/profile_list.h"
#include "store/settings_database.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using exchange::ProfileExportRequest;
using exchange::ProfileImportStatus;
using store::ButtonAssignment;
using store::LightSetting;
using store::SettingsDatabase;

// The configuration keys that travel in a profile file. FillSource numbers them in this order from
// 100, so dpi_flag becomes 100, report_rate 116 and move_closelight 123; adding a key in the
// middle shifts the values after it.
const std::vector<std::string> kCarriedKeys = {
    "dpi_flag",       "dpi_index",        "dpi_count",      "dpi_group0_value",
    "dpi_group0_rgb", "dpi_group1_value", "dpi_group1_rgb", "dpi_group2_value",
    "dpi_group2_rgb", "dpi_group3_value", "dpi_group3_rgb", "dpi_group4_value",
    "dpi_group4_rgb", "dpi_group5_value", "dpi_group5_rgb", "button_respondtime",
    "report_rate",    "sensor_flag",      "liftoff_height", "scroll_flag",
    "e-sports_flag",  "sleep_light",      "move_wakeup",    "move_closelight",
};

// One store with four profiles, each with light rows for modes 0 to 2.
class Store {
  public:
    // Builds the database, names the four profiles and adds three lights to each, twelve rows in
    // all. A failure stops further work and leaves ok false, which a test must check before it
    // uses the store, since a constructor cannot use the ASSERT macros.
    explicit Store(const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder / "db");
        ok = db.OpenForDevice(folder, "mx_profile") &&
             store::InitializeProfileList(db, store::DefaultProfileNames("Profile"), {}) > 0;
        for (int profile = 1; ok && profile <= 4; ++profile) {
            for (int mode = 0; mode < 3; ++mode) {
                LightSetting light;
                light.profile = profile;
                // The name, config_func and reserved are not part of the file format. They get
                // recognisable values here so that tests can see an import leave them alone, such
                // as reserved 401 for mode 1.
                light.name = "mode " + std::to_string(mode);
                light.mode = mode;
                light.config_func = 0x13;
                light.reserved = 400 + mode;
                ok = ok && db.AddLight(light) > 0;
            }
        }
    }
    fs::path File() const { return SettingsDatabase::DatabasePath(folder_, "mx_profile"); }
    std::string Snapshot() const { return StoreSnapshot(File()); }
    // Runs SQL over a second connection of its own, past the settings database. What it creates,
    // such as a trigger, is stored in the database file and so applies to db as well. The handle
    // is closed even when opening failed, as SQLite asks for.
    bool Exec(const std::string& sql) const {
        sqlite3* raw = nullptr;
        const bool done = sqlite3_open(File().c_str(), &raw) == SQLITE_OK &&
                          sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(raw);
        return done;
    }
    // The result of the lookup is dropped here and in the readers below, so a failed read is not
    // reported as such; the comparison in the test has to reveal it.
    std::string Config(int profile, const std::string& key) const {
        std::string value;
        db.GetConfigValue(profile, key, value);
        return value;
    }
    std::string Name(int profile) const {
        std::string name;
        db.GetProfileName(profile, name);
        return name;
    }
    std::vector<ButtonAssignment> Buttons(int profile) const {
        std::vector<ButtonAssignment> rows;
        db.LoadButtonAssignments(profile, rows);
        return rows;
    }
    std::vector<LightSetting> Lights(int profile) const {
        std::vector<LightSetting> rows;
        db.LoadLights(profile, rows);
        return rows;
    }
    void Button(int profile, int key, int type, int value, int value2, const std::string& desc) {
        ButtonAssignment a;
        a.profile = profile;
        a.key_code = key;
        a.macro_type = type;
        a.macro_value = value;
        a.macro_value2 = value2;
        // Fixed at 3 for each button saved through this helper, which is where the macro_value3 of
        // the expected XML comes from.
        a.macro_value3 = 3;
        a.macro_desc = desc;
        // A failure is recorded but returns from this helper alone, so the test goes on without
        // the row.
        ASSERT_GT(db.SaveButtonAssignment(a), 0);
    }

    SettingsDatabase db;
    bool ok = false;

  private:
    fs::path folder_;
};

class ProfileFiles : public ::testing::Test {
  protected:
    // A failed assertion in SetUp keeps the test body from running, so no test starts with a store
    // that did not open.
    void SetUp() override {
        ASSERT_TRUE(source_.ok);
        ASSERT_TRUE(target_.ok);
    }
    // Distinct values in every carried part of profile 1 of the source.
    void FillSource() {
        // The descriptions hold spaces, an ampersand, angle brackets and quotes, which need
        // escaping in an XML attribute, and one is empty. All three have to come back unchanged.
        source_.Button(1, 2, 2, 0x04, 0x03, "Shift+ Ctrl + A");
        source_.Button(1, 3, 4, 7, 0, "Macro <7> & \"more\"");
        source_.Button(1, 6, 7, 5, 200, "");
        for (int mode = 0; mode < 3; ++mode) {
            LightSetting light;
            // The row is read first and written back whole, so the fields not set below keep what
            // the store had.
            ASSERT_TRUE(source_.db.GetLight(1, mode, light));
            light.brightness = 1 + mode;
            light.speed = 2 + mode;
            light.direction = mode;
            light.colorful = 1;
            light.colorindex = 4;
            for (int slot = 0; slot < 7; ++slot) {
                // Gives each of the 21 colours its own value, so a swapped slot or mode shows up.
                // Slot 1 of mode 2, for example, gets 0x10203 * 2 + 2 = 0x20408.
                light.color_value[slot] = 0x10203 * (slot + 1) + mode;
            }
            ASSERT_TRUE(source_.db.UpdateLight(mode, light));
        }
        // The last mode is made active, not the first, so an import that ignored the stored mode
        // and fell back to 0 would be noticed.
        ASSERT_TRUE(source_.db.SetActiveLight(1, 2));
        int n = 0;
        for (const std::string& key : kCarriedKeys) {
            ASSERT_TRUE(source_.db.SetConfigValue(1, key, std::to_string(100 + n++)));
        }
    }
    // The first number selects the profile whose buttons are exported, the second the one that
    // supplies everything else. They are equal here; a test that wants them to differ builds its
    // own request.
    ProfileExportRequest Request(int profile = 1, bool lighting = true) const {
        return ProfileExportRequest{profile, profile, "Shown name", lighting};
    }

    // Members are built in this order and destroyed in reverse. The folders must exist before the
    // stores open databases in them, and must outlive the stores, so they have to stay above them.
    TempDir sourceDir_;
    TempDir targetDir_;
    TempDir files_;
    Store source_{sourceDir_.path()};
    Store target_{targetDir_.path()};
};

TEST_F(ProfileFiles, FileIsWrittenExactly) {
    source_.Button(1, 3, 4, 7, 0, "a&b");
    for (const std::string& key : kCarriedKeys) {
        // The index is set to a text that is no number, which must appear in the file as it is:
        // configuration values are copied, not parsed.
        ASSERT_TRUE(source_.db.SetConfigValue(1, key, key == "dpi_index" ? "x" : "1"));
    }
    ASSERT_TRUE(source_.db.SetActiveLight(1, 1));
    ProfileExportRequest request = Request();
    ASSERT_TRUE(exchange::ExportProfileFile(source_.db, request, files_ / "p.xml"));
    std::string lights;
    // The lights were never changed after Store added them, so their values are zero. Name,
    // config_func and reserved do not appear in the file.
    for (int mode = 0; mode < 3; ++mode) {
        lights += "\t\t\t<item light_mode=\"" + std::to_string(mode) +
                  "\" brightness=\"0\" speed=\"0\" direction=\"0\" colorful=\"0\" "
                  "colorindex=\"0\" color_value1=\"0\" color_value2=\"0\" color_value3=\"0\" "
                  "color_value4=\"0\" color_value5=\"0\" color_value6=\"0\" "
                  "color_value7=\"0\" />\r\n";
    }
    std::string dpi;
    // The elements count from 1 and the keys from 0, so DPI1 carries dpi_group0_value and
    // dpi_group0_rgb, and DPI6 those of group 5.
    for (int n = 1; n <= 6; ++n) {
        dpi += "\t\t\t<DPI" + std::to_string(n) + " value=\"1\" color=\"1\" />\r\n";
    }
    std::string options;
    for (const char* key :
         {"button_respondtime", "report_rate", "sensor_flag", "liftoff_height", "scroll_flag",
          "e-sports_flag", "sleep_light", "move_wakeup", "move_closelight"}) {
        options += std::string("\t\t\t<") + key + " value=\"1\" />\r\n";
    }
    // The whole text is compared, including the tabs, the CRLF line ends and the order of elements
    // and attributes. That order matters to the import too, which looks for elements going
    // forward.
    EXPECT_EQ(ReadFile(files_ / "p.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<profile>\r\n"
              "\t<profileinfo name=\"Shown name\">\r\n"
              "\t\t<keyitems>\r\n"
              "\t\t\t<item key_code=\"3\" macro_type=\"4\" macro_value=\"7\" macro_value2=\"0\" "
              "macro_value3=\"3\" macro_desc=\"a&amp;b\" />\r\n"
              "\t\t</keyitems>\r\n"
              "\t\t<Lightitems lightmode=\"1\">\r\n" +
                  lights +
                  "\t\t</Lightitems>\r\n"
                  "\t\t<Mouse_DPI dpi_flag=\"1\" dpi_index=\"x\" dpi_count=\"1\">\r\n" +
                  dpi +
                  "\t\t</Mouse_DPI>\r\n"
                  "\t\t<Mouse>\r\n" +
                  options +
                  "\t\t</Mouse>\r\n"
                  "\t</profileinfo>\r\n"
                  "</profile>\r\n");

    // Without lighting the Lightitems element is left out altogether, not written empty.
    request.offersLighting = false;
    ASSERT_TRUE(exchange::ExportProfileFile(source_.db, request, files_ / "dark.xml"));
    EXPECT_EQ(ReadFile(files_ / "dark.xml").find("Lightitems"), std::string::npos);
}

TEST_F(ProfileFiles, RoundTripCopiesEverythingCarriedAndRenames) {
    FillSource();
    ASSERT_TRUE(exchange::ExportProfileFile(source_.db, Request(), files_ / "Arena night.xml"));
    // An older button on a key that the file does not use. Import replaces the whole set of
    // buttons, so the equal row counts below fail if this one stays.
    target_.Button(2, 9, 1, 3, 0, "will go");
    const exchange::ProfileImportResult result =
        exchange::ImportProfileFile(target_.db, 2, true, files_ / "Arena night.xml");
    ASSERT_EQ(result.status, ProfileImportStatus::kImported);
    EXPECT_TRUE(result.renamed);
    // The new name comes from the file name. The caption "Shown name" inside the file is not used.
    EXPECT_EQ(target_.Name(2), "Arena night");

    const auto from = source_.Buttons(1);
    const auto to = target_.Buttons(2);
    ASSERT_EQ(to.size(), from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        EXPECT_EQ(to[i].profile, 2);
        EXPECT_EQ(to[i].key_code, from[i].key_code);
        EXPECT_EQ(to[i].macro_type, from[i].macro_type);
        EXPECT_EQ(to[i].macro_value, from[i].macro_value);  // macro 7 kept by its identifier
        EXPECT_EQ(to[i].macro_value2, from[i].macro_value2);
        EXPECT_EQ(to[i].macro_value3, from[i].macro_value3);
        EXPECT_EQ(to[i].macro_desc, from[i].macro_desc);
    }
    const auto lightsFrom = source_.Lights(1);
    const auto lightsTo = target_.Lights(2);
    ASSERT_EQ(lightsTo.size(), lightsFrom.size());
    // Rows are matched by position, which works because both stores hold modes 0 to 2; the index
    // therefore also gives the mode in the expected name.
    for (std::size_t i = 0; i < lightsFrom.size(); ++i) {
        EXPECT_EQ(lightsTo[i].brightness, lightsFrom[i].brightness);
        EXPECT_EQ(lightsTo[i].speed, lightsFrom[i].speed);
        EXPECT_EQ(lightsTo[i].direction, lightsFrom[i].direction);
        EXPECT_EQ(lightsTo[i].colorful, lightsFrom[i].colorful);
        EXPECT_EQ(lightsTo[i].colorindex, lightsFrom[i].colorindex);
        for (int slot = 0; slot < 7; ++slot) {
            EXPECT_EQ(lightsTo[i].color_value[slot], lightsFrom[i].color_value[slot]);
        }
        EXPECT_EQ(lightsTo[i].status, lightsFrom[i].status);
        EXPECT_EQ(lightsTo[i].name, "mode " + std::to_string(i));  // not carried
        EXPECT_EQ(lightsTo[i].config_func, 0x13);
    }
    for (const std::string& key : kCarriedKeys) {
        EXPECT_EQ(target_.Config(2, key), source_.Config(1, key)) << key;
    }
    EXPECT_EQ(target_.Buttons(1).size(), 0u);  // other profiles untouched
    EXPECT_EQ(target_.Name(1), "Profile 1");
}

TEST_F(ProfileFiles, OnlyTheButtonRowsComeFromTheNamedProfile) {
    FillSource();
    source_.Button(3, 4, 1, 2, 0, "profile three");
    ASSERT_TRUE(source_.db.SetConfigValue(3, "report_rate", "9"));
    // Buttons come from profile 3 and the rest from profile 1. Both have a report rate, 9 and 116,
    // so taking it from the wrong profile cannot go unnoticed.
    ProfileExportRequest request{3, 1, "caption", true};
    ASSERT_TRUE(exchange::ExportProfileFile(source_.db, request, files_ / "mixed.xml"));
    ASSERT_EQ(exchange::ImportProfileFile(target_.db, 1, true, files_ / "mixed.xml").status,
              ProfileImportStatus::kImported);
    ASSERT_EQ(target_.Buttons(1).size(), 1u);
    EXPECT_EQ(target_.Buttons(1)[0].macro_desc, "profile three");
    EXPECT_EQ(target_.Config(1, "report_rate"), source_.Config(1, "report_rate"));
}

// Each case runs one small file against a freshly prepared store. The file is always in.xml, so a
// renamed profile is called "in", and "keep" marks a configuration value that the import did not
// touch.
TEST_F(ProfileFiles, WhatAnImportTakesFromUnusualFiles) {
    struct Case {
        const char* name;
        std::string text;
        bool lighting;
        std::function<void(const Store&)> check;
    };
    // Builds a Mouse element with the options in the given order. Each value is "v-" and its own
    // key, so a value stored under the wrong key is visible.
    auto options = [](const std::vector<std::string>& order) {
        std::string text = "<Mouse>";
        for (const std::string& key : order) {
            text += "<" + key + " value=\"v-" + key + "\"/>";
        }
        return text + "</Mouse>";
    };
    const std::vector<Case> cases = {
        {"only the root: renamed, buttons reset, the rest kept", "<profile/>", true,
         [](const Store& s) {
             // Sections that are missing leave their settings alone, with one exception: the
             // buttons are cleared even when there is no keyitems element.
             EXPECT_EQ(s.Name(1), "in");
             EXPECT_TRUE(s.Buttons(1).empty());
             EXPECT_EQ(s.Config(1, "report_rate"), "keep");
             EXPECT_EQ(s.Lights(1)[0].brightness, 9);
         }},
        {"an option listed first is passed by the searches",
         "<profile><profileinfo>" +
             options({"sleep_light", "button_respondtime", "report_rate", "sensor_flag",
                      "liftoff_height", "scroll_flag", "e-sports_flag", "move_wakeup",
                      "move_closelight"}) +
             "</profileinfo></profile>",
         true,
         [](const Store& s) {
             // Options are searched in a fixed order, each search starting after the last find.
             // Finding button_respondtime passes sleep_light, which stands before it, so that one
             // is never found. The failed search does not move the position, and move_wakeup is
             // still found.
             EXPECT_EQ(s.Config(1, "sleep_light"), "keep");
             EXPECT_EQ(s.Config(1, "button_respondtime"), "v-button_respondtime");
             EXPECT_EQ(s.Config(1, "move_wakeup"), "v-move_wakeup");
             EXPECT_EQ(s.Config(1, "move_closelight"), "v-move_closelight");
         }},
        {"sections before an earlier find are not seen",
         "<profile><profileinfo><Mouse_DPI dpi_flag=\"5\"/><keyitems><item key_code=\"1\" "
         "macro_type=\"1\" macro_value=\"3\"/></keyitems></profileinfo></profile>",
         true,
         [](const Store& s) {
             // Buttons are looked for before the DPI section. Once keyitems is found, the
             // Mouse_DPI in front of it lies behind the search and its value 5 is not stored.
             EXPECT_EQ(s.Buttons(1).size(), 1u);
             EXPECT_EQ(s.Config(1, "dpi_flag"), "keep");
         }},
        {"no profileinfo: the sections are looked for under the root",
         "<profile><keyitems><item key_code=\"1\" macro_type=\"1\" macro_value=\"3\"/>"
         "</keyitems>" +
             options({"report_rate"}) + "</profile>",
         true,
         [](const Store& s) {
             // When profileinfo is absent the root takes its place, and both sections are found as
             // its direct children.
             EXPECT_EQ(s.Buttons(1).size(), 1u);
             EXPECT_EQ(s.Config(1, "report_rate"), "v-report_rate");
         }},
        {"values are stored as their text; numbers of buttons and lights read as numbers",
         "<profile><profileinfo name=\"ignored\"><keyitems>"
         "<item key_code=\"2\" macro_type=\"x\" macro_value=\" 12abc\" macro_value2=\"\" "
         "macro_desc=\"d\"/><item key_code=\"3\" macro_type=\"2\" macro_value=\"0\" "
         "macro_value2=\"0\"/></keyitems>"
         "<Lightitems lightmode=\"1\"><item light_mode=\"1\" brightness=\"z\" speed=\"4\"/>"
         "<item light_mode=\"5\" brightness=\"3\"/></Lightitems>"
         "<Mouse_DPI dpi_flag=\"abc\" dpi_index=\" 3 \"><DPI2 value=\"1600\"/>"
         "<DPI1 value=\"800\" color=\"255\"/><DPI3 color=\"#ff\"/></Mouse_DPI>"
         "</profileinfo></profile>",
         true,
         [](const Store& s) {
             const auto buttons = s.Buttons(1);
             ASSERT_EQ(buttons.size(), 1u);  // two zero values only reset their button
             EXPECT_EQ(buttons[0].key_code, 2);
             // Numbers are read from the start of the text: "x" gives 0 and " 12abc" gives 12.
             // Such input does not make the import fail.
             EXPECT_EQ(buttons[0].macro_type, 0);
             EXPECT_EQ(buttons[0].macro_value, 12);
             EXPECT_EQ(buttons[0].macro_desc, "d");
             EXPECT_EQ(s.Name(1), "in");
             const auto lights = s.Lights(1);
             // The unreadable brightness "z" becomes 0. The item for mode 5 has no row in this
             // store and is passed over without an error.
             EXPECT_EQ(lights[1].brightness, 0);
             EXPECT_EQ(lights[1].speed, 4);
             EXPECT_EQ(lights[1].status, 1);
             EXPECT_EQ(lights[0].status, 0);
             EXPECT_EQ(lights[1].reserved, 401);
             // Configuration keeps the text itself, and turning it into a number is left to the
             // reader, which gets 0 for "abc".
             EXPECT_EQ(s.Config(1, "dpi_flag"), "abc");
             EXPECT_EQ(s.db.GetConfigInt(1, "dpi_flag"), 0);
             EXPECT_EQ(s.Config(1, "dpi_index"), " 3 ");
             EXPECT_EQ(s.Config(1, "dpi_count"), "");  // missing attribute: empty text
             EXPECT_EQ(s.Config(1, "dpi_group0_value"), "800");
             EXPECT_EQ(s.Config(1, "dpi_group0_rgb"), "255");
             // The search for DPI1 goes past DPI2, which stands first, so 1600 is not stored. DPI3
             // comes after DPI1 and is found.
             EXPECT_EQ(s.Config(1, "dpi_group1_value"), "keep");  // stood before DPI1
             EXPECT_EQ(s.Config(1, "dpi_group2_rgb"), "#ff");
             // DPI3 is present but has no value attribute, so its key is overwritten with empty
             // text. A missing element would have left "keep".
             EXPECT_EQ(s.Config(1, "dpi_group2_value"), "");
         }},
        {"a model without lighting ignores the lights",
         "<profile><profileinfo><Lightitems lightmode=\"2\"><item light_mode=\"0\" "
         "brightness=\"1\"/></Lightitems>" +
             options({"report_rate"}) + "</profileinfo></profile>",
         false,
         [](const Store& s) {
             // The file asks for mode 2 and brightness 1, but with lighting off both the row and
             // the active mode stay as the setup made them. The options after the lights are still
             // read.
             EXPECT_EQ(s.Lights(1)[0].brightness, 9);
             EXPECT_EQ(s.Lights(1)[0].status, 1);
             EXPECT_EQ(s.Config(1, "report_rate"), "v-report_rate");
         }},
        {"unknown elements and attributes are passed over",
         "<profile version=\"9\"><extra><keyitems/></extra><profileinfo colour=\"x\">"
         "<note/><keyitems><junk/><item key_code=\"4\" macro_type=\"1\" macro_value=\"2\" "
         "more=\"1\"><child/></item></keyitems>" +
             options({"report_rate", "unknown_option"}) + "<tail/></profileinfo></profile>",
         true,
         [](const Store& s) {
             // The empty keyitems inside extra is not taken for the section, because the search
             // looks at direct children. The junk element and the child of the item do no harm to
             // the item itself.
             ASSERT_EQ(s.Buttons(1).size(), 1u);
             EXPECT_EQ(s.Buttons(1)[0].key_code, 4);
             EXPECT_EQ(s.Config(1, "report_rate"), "v-report_rate");
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // A new store for each case keeps one file's changes from being mistaken for those of
        // another.
        Store s(dir.path());
        ASSERT_TRUE(s.ok);
        s.Button(1, 5, 1, 2, 0, "old");
        for (const std::string& key : kCarriedKeys) {
            ASSERT_TRUE(s.db.SetConfigValue(1, key, "keep"));
        }
        LightSetting light;
        ASSERT_TRUE(s.db.GetLight(1, 0, light));
        // Brightness 9 and active mode 0 are the light settings to look for where a case expects
        // the lights to be kept.
        light.brightness = 9;
        ASSERT_TRUE(s.db.UpdateLight(0, light));
        ASSERT_TRUE(s.db.SetActiveLight(1, 0));
        ASSERT_TRUE(WriteFile(dir / "in.xml", c.text));
        SCOPED_TRACE(c.name);
        ASSERT_EQ(exchange::ImportProfileFile(s.db, 1, c.lighting, dir / "in.xml").status,
                  ProfileImportStatus::kImported);
        // An assertion that fails inside the check returns from the check alone, so the remaining
        // cases still run.
        c.check(s);
    }
}

// The last four characters of the file name are dropped, whatever they are: "game.profile" becomes
// "game.pro". They are counted as characters, not bytes or UTF-16 units. The five-character name
// loses four and keeps one, although its emoji takes two UTF-16 units.
TEST_F(ProfileFiles, TheNameComesFromTheFileName) {
    EXPECT_EQ(exchange::ProfileNameFromFile("/x/y/Night.xml"), "Night");
    EXPECT_EQ(exchange::ProfileNameFromFile("/x/配置二.xml"), "配置二");
    EXPECT_EQ(exchange::ProfileNameFromFile("/x/a.xml"), "a");
    EXPECT_EQ(exchange::ProfileNameFromFile("/x/.xml"), "");
    EXPECT_EQ(exchange::ProfileNameFromFile("/x/game.profile"), "game.pro");
    EXPECT_EQ(exchange::ProfileNameFromFile("/x/abc"), "");
    EXPECT_EQ(exchange::ProfileNameFromFile("/x/名字ü😀é"), "名");

    // A name of four characters or fewer is empty, which the store keeps out.
    ASSERT_TRUE(WriteFile(files_ / ".xml", "<profile/>"));
    target_.Button(1, 5, 1, 2, 0, "old");
    const auto result = exchange::ImportProfileFile(target_.db, 1, true, files_ / ".xml");
    EXPECT_EQ(result.status, ProfileImportStatus::kImported);
    // The import succeeds without a new name: the old one stays and renamed tells the caller so,
    // while the buttons are replaced as usual.
    EXPECT_FALSE(result.renamed);
    EXPECT_EQ(target_.Name(1), "Profile 1");
    EXPECT_TRUE(target_.Buttons(1).empty());
}

TEST_F(ProfileFiles, BrokenFilesChangeNothing) {
    FillSource();
    ASSERT_TRUE(exchange::ExportProfileFile(source_.db, Request(), files_ / "good.xml"));
    const std::string good = ReadFile(files_ / "good.xml");
    target_.Button(1, 5, 1, 2, 0, "old");
    struct Case {
        const char* name;
        std::string bytes;
        ProfileImportStatus status;
    };
    // The first case loses 40 bytes, which takes the closing tags of Mouse, profileinfo and
    // profile but leaves the last option. A reader that stored values while parsing would have
    // applied nearly everything before it met the error. The bytes C0 AF are an overlong form,
    // which UTF-8 does not allow.
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() - 40), ProfileImportStatus::kNotLoaded},
        {"cut in the declaration", good.substr(0, 10), ProfileImportStatus::kNotLoaded},
        {"empty", "", ProfileImportStatus::kNotLoaded},
        {"garbage", "PK\x03\x04 zip? no", ProfileImportStatus::kNotLoaded},
        {"wrong root", "<macro><profileinfo/></macro>", ProfileImportStatus::kWrongRoot},
        {"root in a namespace", "<p:profile xmlns:p=\"urn:x\"/>", ProfileImportStatus::kWrongRoot},
        {"not UTF-8", "<profile><profileinfo name=\"\xC0\xAF\"/></profile>",
         ProfileImportStatus::kNotLoaded},
    };
    const std::string before = target_.Snapshot();
    for (const Case& c : cases) {
        const fs::path file = files_ / (std::string(c.name) + ".xml");
        ASSERT_TRUE(WriteFile(file, c.bytes));
        EXPECT_EQ(exchange::ImportProfileFile(target_.db, 1, true, file).status, c.status)
            << c.name;
        EXPECT_EQ(target_.Snapshot(), before) << c.name;
    }
    // A missing file counts as not loaded, the same as an unreadable one. Profile 9 does not exist
    // in a store with four profiles, so even a good file is refused for it.
    EXPECT_EQ(exchange::ImportProfileFile(target_.db, 1, true, files_ / "none.xml").status,
              ProfileImportStatus::kNotLoaded);
    EXPECT_EQ(exchange::ImportProfileFile(target_.db, 9, true, files_ / "good.xml").status,
              ProfileImportStatus::kNoSuchProfile);
    EXPECT_EQ(target_.Snapshot(), before);
}

TEST_F(ProfileFiles, HostileFilesDoNoHarm) {
    const fs::path secret = files_ / "secret.txt";
    ASSERT_TRUE(WriteFile(secret, "TOP-SECRET-CONTENT"));
    const std::string text =
        "<?xml version=\"1.0\"?>\r\n"
        "<!DOCTYPE profile [\r\n"
        "  <!ENTITY local SYSTEM \"" +
        secret.string() +
        "\">\r\n"
        "  <!ENTITY lol \"lollollollollollollollollollol\">\r\n"
        "  <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\r\n"
        "]>\r\n"
        "<profile><profileinfo><keyitems>"
        "<item key_code=\"1\" macro_type=\"2\" macro_value=\"4\" "
        "macro_desc=\"&local;&lol2;\"/>"
        "<item key_code=\"2\" macro_type=\"2\" macro_value=\"4\" "
        "macro_desc=\"'); DROP TABLE t_profile_data; --\"/></keyitems>"
        "<Mouse><report_rate value=\"1'); DELETE FROM t_configdata; --\"/></Mouse>"
        "</profileinfo></profile>";
    // The file name becomes the profile name, so this name carries SQL into the store along a
    // third path, besides a description and an option value.
    ASSERT_TRUE(WriteFile(files_ / "x'); DROP TABLE t_profile_data; --.xml", text));
    const auto result = exchange::ImportProfileFile(
        target_.db, 1, true, files_ / "x'); DROP TABLE t_profile_data; --.xml");
    ASSERT_EQ(result.status, ProfileImportStatus::kImported);
    EXPECT_EQ(target_.Name(1), "x'); DROP TABLE t_profile_data; --");
    const auto buttons = target_.Buttons(1);
    ASSERT_EQ(buttons.size(), 2u);
    // The references are stored as they are written, neither resolved nor removed.
    EXPECT_EQ(buttons[0].macro_desc, "&local;&lol2;");
    EXPECT_EQ(buttons[1].macro_desc, "'); DROP TABLE t_profile_data; --");
    EXPECT_EQ(target_.Config(1, "report_rate"), "1'); DELETE FROM t_configdata; --");
    // The SQL texts were kept as plain values: another profile still has its name, so its table
    // was neither dropped nor emptied.
    EXPECT_EQ(target_.Name(2), "Profile 2");
    EXPECT_EQ(target_.Snapshot().find("TOP-SECRET"), std::string::npos);
}

TEST_F(ProfileFiles, AStoreFailureInTheMiddleKeepsTheWholeProfile) {
    FillSource();
    ASSERT_TRUE(exchange::ExportProfileFile(source_.db, Request(), files_ / "Other name.xml"));
    target_.Button(1, 5, 1, 2, 0, "old");
    // The last option cannot be stored: a failing disk, as far as the store can tell.
    ASSERT_TRUE(target_.Exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON t_configdata WHEN NEW.key = 'move_closelight' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    const std::string before = target_.Snapshot();
    const auto result = exchange::ImportProfileFile(target_.db, 1, true, files_ / "Other name.xml");
    EXPECT_EQ(result.status, ProfileImportStatus::kStoreFailed);
    // The file name offered a new name, but a rename that was rolled back must not be reported.
    EXPECT_FALSE(result.renamed);
    EXPECT_EQ(target_.Snapshot(), before);
    EXPECT_EQ(target_.Name(1), "Profile 1");
}

TEST_F(ProfileFiles, PreparationRunsInsideTheImportOnceTheRootIsAccepted) {
    ASSERT_TRUE(WriteFile(files_ / "Named.xml", "<profile/>"));
    ASSERT_TRUE(WriteFile(files_ / "wrong.xml", "<macro/>"));
    int calls = 0;
    // Stands for a caller that adds missing rows before the import fills them. The counter shows
    // whether it was called at all, which an unchanged store alone would not prove.
    const auto addRow = [&] {
        ++calls;
        LightSetting light;
        light.profile = 1;
        light.mode = 5;
        return target_.db.AddLight(light) > 0;
    };
    const std::string before = target_.Snapshot();
    EXPECT_EQ(exchange::ImportProfileFile(target_.db, 1, true, files_ / "wrong.xml", addRow).status,
              ProfileImportStatus::kWrongRoot);
    EXPECT_EQ(calls, 0);
    // Changes the store first and then reports failure, so the row it added has to disappear along
    // with the rest of the import.
    const auto refuse = [&] {
        addRow();
        return false;
    };
    EXPECT_EQ(exchange::ImportProfileFile(target_.db, 1, true, files_ / "Named.xml", refuse).status,
              ProfileImportStatus::kStoreFailed);
    EXPECT_EQ(target_.Snapshot(), before);
    EXPECT_EQ(exchange::ImportProfileFile(target_.db, 1, true, files_ / "Named.xml", addRow).status,
              ProfileImportStatus::kImported);
    // Three lights from the setup and one from the preparation. The row added by the refused
    // attempt is not among them.
    EXPECT_EQ(target_.Lights(1).size(), 4u);
    EXPECT_EQ(target_.Name(1), "Named");
}

TEST_F(ProfileFiles, AFailedExportKeepsTheFileThatWasThere) {
    // A directory already has the target name, so the file cannot be put in its place and the
    // export must report failure.
    fs::create_directories(files_ / "taken.xml");
    EXPECT_FALSE(exchange::ExportProfileFile(source_.db, Request(), files_ / "taken.xml"));
    ASSERT_TRUE(WriteFile(files_ / "p.xml", "previous"));
    ASSERT_TRUE(exchange::ExportProfileFile(source_.db, Request(), files_ / "p.xml"));
    EXPECT_NE(ReadFile(files_ / "p.xml"), "previous");
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(files_.path())) {
        (void)entry;
        ++entries;
    }
    // The two entries are the directory taken.xml and the file p.xml. A temporary file left by the
    // failed or the successful export would make three.
    EXPECT_EQ(entries, 2);  // no temp file left behind
}

}  // namespace
}  // namespace pointrix::test
