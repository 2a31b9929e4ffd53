// A data folder that may not be written: every command that only reads
// works and leaves it exactly as it was; what needs a write says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// Write access taken away by the permission bits, which the store honours
// even for root; given back at the end so the folder can be removed.
class ReadOnlyFolder {
  public:
    // The loop walks the member, as the parameter has already been moved from.
    explicit ReadOnlyFolder(std::vector<fs::path> paths) : paths_(std::move(paths)) {
        for (const fs::path& p : paths_) {
            fs::permissions(
                p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
        }
    }
    // Only the owner's bit comes back; group and others stay without write access, which is enough
    // for the owner to remove the folder.
    ~ReadOnlyFolder() {
        for (const fs::path& p : paths_) {
            fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
        }
    }
    // A copy's destructor would give write access back while the original is still meant to hold
    // it.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  private:
    std::vector<fs::path> paths_;
};

// Collects names only and does not descend into subfolders. The error code makes a folder that
// cannot be opened yield an empty set instead of an exception.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class ReadOnlyData : public testing::Test {
  protected:
    // The shared options go in front of the command, in a by-value copy, so the caller's list
    // keeps its command words at index 0 and 1 for the trace messages.
    ProcessResult Ctl(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--product-dir", ProductDataDir().string(), "--simulate",
                                   "talon_wireless:receiver", "--data-dir", data_.string(),
                                   "--config-dir", (tmp_ / "config").string()});
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    }
    fs::path Store() const { return data_ / "db" / "talon_wireless_data.db"; }

    // Declared before data_, whose initialiser uses it. The ReadOnlyFolder locals of the tests die
    // before the fixture does, so write access is back when this folder is removed.
    TempDir tmp_;
    fs::path data_ = tmp_ / "data";
};

TEST_F(ReadOnlyData, ReadingCommandsWorkAndChangesSayWhy) {
    // Whatever needs a write happens first: these commands create the store, macro 1 with its key
    // events and an application profile, which the reading commands below then list, show and
    // export.
    for (const std::vector<std::string>& made : {std::vector<std::string>{"macro", "new", "Burst"},
                                                 {"macro", "add", "1", "down:A", "up:A"},
                                                 {"app-profile", "add", "nebula-racer", "2"}}) {
        ASSERT_EQ(Ctl(made).exitCode, 0) << made[0];
    }
    const std::string before = ReadFile(Store());
    const auto files = FilesIn(Store().parent_path());
    // Both the file and its folder are locked. SQLite puts its journal beside the database, so
    // locking the file alone would not keep new files from appearing.
    const ReadOnlyFolder readOnly({Store(), Store().parent_path()});

    const std::vector<std::vector<std::string>> reads = {
        {"profile", "list"},
        {"get", "dpi_index"},
        {"--json", "get", "report_rate"},
        {"button", "list"},
        {"buttons"},
        {"macro", "list"},
        {"macro", "show", "1"},
        {"dpi", "show"},
        {"rate"},
        {"sensor"},
        {"power"},
        {"light", "show"},
        {"app-profile", "list"},
        {"macro", "export", "1", (tmp_ / "burst.xml").string()},
        {"profile", "export", "1", (tmp_ / "profile.xml").string()},
    };
    for (const auto& command : reads) {
        SCOPED_TRACE(command[0] + " " + (command.size() > 1 ? command[1] : ""));
        const ProcessResult r = Ctl(command);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // An export puts its result in a file, here outside the locked folder, and may print
        // nothing; the other commands must print something.
        EXPECT_TRUE(!r.out.empty() || command[1] == "export");
    }
    EXPECT_TRUE(fs::exists(tmp_ / "burst.xml"));
    EXPECT_TRUE(fs::exists(tmp_ / "profile.xml"));

    // The bare read command stands among the changes: it is expected to be refused like the
    // setters, unlike get or list.
    const std::vector<std::vector<std::string>> changes = {
        {"dpi", "set", "1", "900"},           {"rate", "250"}, {"macro", "new", "Other"},
        {"profile", "rename", "1", "Racing"}, {"read"},        {"set", "dpi_index", "1"},
    };
    for (const auto& command : changes) {
        SCOPED_TRACE(command[0] + " " + (command.size() > 1 ? command[1] : ""));
        const ProcessResult r = Ctl(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("are read-only; nothing was changed"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Compared after both loops, so neither the reads nor the refused changes may have altered a
    // byte of the store.
    EXPECT_EQ(ReadFile(Store()), before);
    EXPECT_EQ(FilesIn(Store().parent_path()), files) << "no journal or lock file left";
}

// Nothing stored yet and no way to store it: said, not half-made.
TEST_F(ReadOnlyData, AFolderWithoutAStoreCannotStartOne) {
    fs::create_directories(data_ / "db");
    // Only the folder can be locked, as there is no database file yet. The error must give both
    // facts, the lack of stored settings and the read-only state, and no empty database may be
    // left behind.
    const ReadOnlyFolder readOnly({data_ / "db"});
    const ProcessResult r = Ctl({"profile", "list"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no settings stored for model 'talon_wireless' yet"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("is read-only"), std::string::npos) << r.err;
    EXPECT_TRUE(FilesIn(data_ / "db").empty());
}

}  // namespace
}  // namespace pointrix::test
