/*
 * Drives pointrixctl as a separate process against a temporary data folder and checks what it
 * prints, what it refuses and what ends up in the settings database. The StoreCommands fixture
 * supplies the folders and a private runtime folder, and its Run, Get and File helpers carry
 * nearly all of the traffic. Because each command is a new process, a value read back must have
 * gone through the file. FakeWindow plays the running application by listening on the per-user
 * socket, so it may only be created after SetUp has pointed XDG_RUNTIME_DIR at the test's own
 * folder.
 */
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/running_instance.h"
#include "store/settings_database.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// The newline at the end of a text does not add an empty line: "a\n" gives one line and an empty
// text gives none. ExpectCleanFailure relies on this when it counts exactly one line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A clean failure has a nonzero exit code, exactly one line on the error stream that contains the
// given words, and nothing on standard output, so a script never takes an error for a result.
void ExpectCleanFailure(const ProcessResult& r, const std::string& mentions) {
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// What a running window looks like from outside: something listening on its
// per-user socket.
class FakeWindow {
  public:
    FakeWindow() {
        path_ = platform::RunningInstanceSocketPath();
        // bind fails when the path already exists, so a file left by an earlier socket is removed
        // first.
        unlink(path_.c_str());
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        // The structure starts zeroed and at most size minus one bytes are copied into it, so the
        // path always ends in a null byte.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
        // The chain stops at the first failing step. Tests ask listening() before they rely on the
        // window, as a constructor cannot return the failure.
        listening_ = fd_ >= 0 &&
                     bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                     listen(fd_, 4) == 0;
    }
    ~FakeWindow() { Stop(); }
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;

    bool listening() const { return listening_; }
    // Closes the socket but leaves its file behind, as a crashed window does.
    void Stop() {
        // Setting the descriptor to -1 makes a second call harmless; the destructor calls this
        // again after a test has stopped the window itself.
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

  private:
    std::string path_;
    int fd_ = -1;
    bool listening_ = false;
};

class StoreCommands : public testing::Test {
  protected:
    // Each test has its own runtime folder, so one test's window socket is
    // not seen by tests that run beside it.
    void SetUp() override {
        // The folder must exist before a socket can be bound inside it.
        fs::create_directories(tmp_ / "run");
        setenv("XDG_RUNTIME_DIR", (tmp_ / "run").c_str(), 1);
    }

    // No model is given by default. The tests then find the values in the vireo store, which is
    // the model used when --model is absent.
    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--config-dir", (tmp_ / "cfg").string(), "--data-dir",
                                   (tmp_ / "data").string()});
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    }
    // The result keeps the newline the command prints, so expected values are written as "3\n". A
    // failed command is recorded, yet the test goes on with whatever was printed.
    std::string Get(const std::string& key) {
        const auto r = Run({"get", key});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    // The path comes from the store's own function, so the tests follow it if the file layout
    // changes.
    fs::path File(const std::string& model) const {
        return store::SettingsDatabase::DatabasePath(tmp_ / "data", model);
    }
    TempDir tmp_;
};

TEST_F(StoreCommands, FreshDataFolderGetsTheFourProfilesOfANewDatabase) {
    auto r = Run({"profile", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The star marks the active profile, and the other rows have a space there so that the numbers
    // line up.
    EXPECT_EQ(r.out, "* 1\tProfile 1\n  2\tProfile 2\n  3\tProfile 3\n  4\tProfile 4\n");
    EXPECT_TRUE(r.err.empty()) << r.err;

    // Names come from the chosen language; another model gets its own file.
    r = Run({"--lang", "2052", "profile", "list", "--model", "kestrel_mini", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = nlohmann::json::parse(r.out);
    ASSERT_EQ(rows.size(), 4u);
    // JSON rows count from 0, so rows[2] is profile 3.
    EXPECT_EQ(rows[2]["name"], "配置 3");
    EXPECT_EQ(rows[0]["active"], true);
    EXPECT_EQ(rows[1]["active"], false);
    EXPECT_TRUE(fs::exists(File("kestrel_mini")));
}

TEST_F(StoreCommands, NewDatabaseHoldsTheModelsFactoryValues) {
    for (const char* model : {"vireo", "talon_wireless", "kestrel_mini"}) {
        const auto described = Run({"describe", model, "--json"});
        ASSERT_EQ(described.exitCode, 0) << described.err;
        // Copied out of the parsed document, which is a temporary and is gone at the end of this
        // statement.
        const auto factory = nlohmann::json::parse(described.out)["factory"];
        ASSERT_FALSE(factory.empty()) << model;
        // The first and the last profile stand for all four: a store that filled in only the
        // active profile would fail at 4.
        for (const char* profile : {"1", "4"}) {
            ASSERT_EQ(Run({"--model", model, "profile", "switch", profile}).exitCode, 0);
            for (const auto& [key, value] : factory.items()) {
                EXPECT_EQ(Run({"--model", model, "get", key}).out, value.get<std::string>() + "\n")
                    << model << " " << key << " profile " << profile;
            }
        }
        // Keys the description does not give keep their defaults.
        EXPECT_EQ(Run({"--model", model, "get", "doubleclick_time"}).out, "550\n");
    }
}

// Values are stored per profile and in plain form: "+7" comes back as 7, while the sign of -12
// stays. Switching to profile 2 must hide the 3 written in profile 1, and switching back must show
// it again.
TEST_F(StoreCommands, SettingsSurviveARestartPerProfile) {
    ASSERT_EQ(Run({"set", "dpi_index", "3"}).exitCode, 0);
    ASSERT_EQ(Run({"set", "sensor_flag", "-12"}).exitCode, 0);
    ASSERT_EQ(Run({"set", "report_rate", "+7"}).exitCode, 0);
    EXPECT_EQ(Get("dpi_index"), "3\n");
    EXPECT_EQ(Get("sensor_flag"), "-12\n");
    EXPECT_EQ(Get("report_rate"), "7\n");

    ASSERT_EQ(Run({"profile", "switch", "2"}).exitCode, 0);
    EXPECT_NE(Get("dpi_index"), "3\n");
    EXPECT_EQ(Run({"profile", "list"}).out,
              "  1\tProfile 1\n* 2\tProfile 2\n  3\tProfile 3\n  4\tProfile 4\n");
    ASSERT_EQ(Run({"profile", "switch", "1"}).exitCode, 0);
    EXPECT_EQ(Get("dpi_index"), "3\n");

    const auto json = nlohmann::json::parse(Run({"get", "dpi_index", "--json"}).out);
    EXPECT_EQ(json["profile"], 1);
    // The profile is a JSON number, but the value is a string, as the store keeps it.
    EXPECT_EQ(json["value"], "3");
}

// Keys are matched by case: E-SPORTS_FLAG is refused and e-sports_flag is accepted further down. A
// refused value must leave the old one in place, which the comparison with the first reading
// shows.
TEST_F(StoreCommands, KeysAndValuesAreChecked) {
    ExpectCleanFailure(Run({"get", "dpi_group8_value"}), "unknown configuration key");
    ExpectCleanFailure(Run({"set", "E-SPORTS_FLAG", "1"}), "unknown configuration key");
    const std::string before = Get("dpi_index");
    // Besides fractions, hexadecimal and exponents, the list has a trailing space and 99999999999,
    // which is above 2147483647, the largest 32-bit signed integer.
    for (const char* bad : {"1.5", "0x10", "abc", "12 ", "99999999999", "1e3"}) {
        ExpectCleanFailure(Run({"set", "dpi_index", bad}), "decimal integer");
    }
    // Texts the argument parser may take for options or for a missing value:
    // a clean failure either way.
    for (const char* bad : {"", "-", "--3"}) {
        ExpectCleanFailure(Run({"set", "dpi_index", bad}), "pointrixctl: ");
    }
    EXPECT_EQ(Get("dpi_index"), before);
    EXPECT_EQ(Run({"set", "e-sports_flag", "1"}).exitCode, 0);
    EXPECT_EQ(Get("e-sports_flag"), "1\n");
    // Naming vireo must give the same store as naming no model.
    EXPECT_EQ(Get("dpi_index"), Run({"--model", "vireo", "get", "dpi_index"}).out);
}

TEST_F(StoreCommands, RenameKeepsAnyNameAsTyped) {
    // The second name would end a quoted SQL string if it were pasted into a statement. The
    // listing after each rename shows that the table still has four rows and the name is
    // unchanged.
    const std::string names[] = {"Мой профиль", "x'); DROP TABLE t_profile_data; --", "配置 ✓"};
    for (const std::string& name : names) {
        ASSERT_EQ(Run({"profile", "rename", "3", name}).exitCode, 0) << name;
        const auto rows = nlohmann::json::parse(Run({"profile", "list", "--json"}).out);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[2]["name"], name);
    }
    ExpectCleanFailure(Run({"profile", "rename", "3", ""}), "empty");
    ExpectCleanFailure(Run({"profile", "rename", "9", "x"}), "no profile 9");
    ExpectCleanFailure(Run({"profile", "switch", "0"}), "no profile 0");
    // The three refusals above must not have touched the last accepted name.
    EXPECT_EQ(nlohmann::json::parse(Run({"profile", "list", "--json"}).out)[2]["name"], names[2]);
}

TEST_F(StoreCommands, ButtonsAndMacrosShowTheStoredRows) {
    ASSERT_EQ(Run({"profile", "switch", "2"}).exitCode, 0);
    // One list of buttons under both names: every button, also on a new profile.
    EXPECT_EQ(Run({"buttons"}).out, Run({"button", "list"}).out);
    EXPECT_NE(Run({"buttons"}).out.find("\tdefault\n"), std::string::npos);
    EXPECT_EQ(Run({"macro", "list"}).out, "");
    {
        // The block ends the life of this database object before the next pointrixctl process
        // works on the same file.
        store::SettingsDatabase db;
        ASSERT_TRUE(db.OpenForDevice(tmp_ / "data", "vireo"));
        // The tab in the name would break the tab-separated listing, so the listing is expected to
        // show "Combo one" with a space.
        const int macro = db.CreateMacro("Combo\tone");
        ASSERT_GT(macro, 0);
        std::vector<store::MacroEvent> events(3);
        ASSERT_TRUE(db.ReplaceMacroEvents(macro, events));
        store::ButtonAssignment a;
        // The button points at the macro by its id. As the first macro of a new store it is
        // expected to be 1, which the listing then shows as macro:1.
        a.profile = 2;
        a.key_code = 4;
        a.macro_type = 4;
        a.macro_value = macro;
        a.macro_desc = "Combo";
        ASSERT_GT(db.SaveButtonAssignment(a), 0);
        // The same assignment is saved again for button 1 of profile 1, which is not active. The
        // text search alone could not tell the two apart, so the JSON check below asks for code 4.
        a.profile = 1;
        a.key_code = 1;
        ASSERT_GT(db.SaveButtonAssignment(a), 0);
    }
    const std::string buttons = Run({"buttons"}).out;
    EXPECT_EQ(buttons, Run({"button", "list"}).out);
    EXPECT_NE(buttons.find("\tCombo\tmacro:1\n"), std::string::npos) << buttons;
    EXPECT_EQ(Run({"macro", "list"}).out, "1\tCombo one\t0\t1\t1\t0\t3 events\n");
    const auto json = nlohmann::json::parse(Run({"buttons", "--json"}).out);
    ASSERT_TRUE(json.is_array());
    bool bound = false;
    for (const auto& b : json) {
        bound =
            bound || (b["code"] == 4 && b["description"] == "Combo" && b["function"] == "macro:1");
    }
    EXPECT_TRUE(bound) << json.dump();
}

TEST_F(StoreCommands, ChangesAreRefusedWhileTheWindowRunsReadingIsNot) {
    // The store has to exist before the window appears, because from then on a missing one is not
    // created.
    ASSERT_EQ(Run({"set", "dpi_index", "2"}).exitCode, 0);
    const std::string before = ReadFile(File("vireo"));
    FakeWindow window;
    ASSERT_TRUE(window.listening());
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"set", "dpi_index", "4"},
                                               {"profile", "switch", "2"},
                                               {"profile", "rename", "1", "x"}}) {
        ExpectCleanFailure(Run(args), "running");
    }
    EXPECT_EQ(Get("dpi_index"), "2\n");
    EXPECT_EQ(Run({"profile", "list"}).exitCode, 0);
    EXPECT_EQ(Run({"buttons"}).exitCode, 0);
    EXPECT_EQ(Run({"macro", "list"}).exitCode, 0);
    // Equal bytes show that neither the refused changes nor the reads wrote to the file.
    EXPECT_EQ(ReadFile(File("vireo")), before);
    // A model the window has not stored yet is not created behind its back.
    ExpectCleanFailure(Run({"--model", "kestrel_mini", "profile", "list"}), "no settings");
    EXPECT_FALSE(fs::exists(File("kestrel_mini")));

    // A socket left behind by a window that is gone does not block anything.
    window.Stop();
    // The socket file is still there, but nothing accepts a connection, so the change must go
    // through.
    EXPECT_EQ(Run({"set", "dpi_index", "4"}).exitCode, 0);
    EXPECT_EQ(Get("dpi_index"), "4\n");
}

TEST_F(StoreCommands, OnlyAListeningSocketOfThisUserCountsAsTheWindow) {
    const std::string socketPath = platform::RunningInstanceSocketPath();
    // An ordinary file at the socket's path must not count as a running window.
    ASSERT_TRUE(WriteFile(socketPath, "plain file"));
    EXPECT_EQ(Run({"set", "dpi_index", "2"}).exitCode, 0);
    unlink(socketPath.c_str());
    // Giving a file to another user normally takes root, so this part runs only under uid 0; 4242
    // merely has to differ from the current user.
    if (getuid() == 0) {
        // Somebody else's socket at the path is not trusted either way.
        FakeWindow window;
        ASSERT_TRUE(window.listening());
        ASSERT_EQ(chown(socketPath.c_str(), 4242, 4242), 0);
        EXPECT_EQ(Run({"set", "dpi_index", "3"}).exitCode, 0);
    }
}

TEST_F(StoreCommands, DatabaseThatIsNotOneIsReportedAndLeftAlone) {
    // The text is 2022 bytes long and does not start with the SQLite file header. An empty file
    // would not do, as SQLite accepts that as a new database.
    const std::string garbage = "not a database at all\n" + std::string(2000, '#');
    ASSERT_TRUE(WriteFile(File("vireo"), garbage));
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"profile", "list"}, {"get", "dpi_index"}, {"set", "dpi_index", "1"}, {"buttons"}}) {
        ExpectCleanFailure(Run(args), "not a database");
    }
    EXPECT_EQ(ReadFile(File("vireo")), garbage);
}

}  // namespace
}  // namespace pointrix::test
