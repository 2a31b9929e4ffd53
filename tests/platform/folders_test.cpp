#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "platform/folders.h"
#include "support/temp_dir.h"

namespace pointrix {
namespace {

using test::TempDir;
using test::WriteFile;

// Sets an environment variable for one test and puts the old value back.
class EnvGuard {
  public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = getenv(name)) {
            old_ = v;
            had_ = true;
        }
    }
    ~EnvGuard() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(Folders, CreateFoldersMakesEveryLevel) {
    TempDir tmp;
    const auto deep = tmp / "a" / "b" / "c";
    EXPECT_TRUE(CreateFolders(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(CreateFolders(deep));  // already there counts as success
    EXPECT_TRUE(CreateFolders(tmp / "a" / "d/"));
}

TEST(Folders, CreateFoldersFailsOnAFileInTheWay) {
    TempDir tmp;
    ASSERT_TRUE(WriteFile(tmp / "file", "x"));
    EXPECT_FALSE(CreateFolders(tmp / "file"));
    EXPECT_FALSE(CreateFolders(tmp / "file" / "below"));
    EXPECT_FALSE(CreateFolders(""));
}

TEST(Folders, ProductDirIsBesideTheProgramOrTheSharedFolder) {
    TempDir tmp;
    const auto bin = tmp / "bin";
    ASSERT_TRUE(CreateFolders(bin));
    EXPECT_EQ(ProductDirFor(bin), tmp.path() / "share" / "pointrix");
    ASSERT_TRUE(WriteFile(bin / "config.xml", "<config/>"));
    EXPECT_EQ(ProductDirFor(bin), bin);
    EXPECT_EQ(ProductDir("/some/override"), std::filesystem::path("/some/override"));
    EXPECT_FALSE(ModuleDir().empty());
}

TEST(Folders, PerUserFoldersFollowXdg) {
    TempDir tmp;
    EnvGuard data("XDG_DATA_HOME");
    EnvGuard config("XDG_CONFIG_HOME");
    EnvGuard home("HOME");
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    EXPECT_EQ(DataFolder("Pointrix"), tmp / "data" / "Pointrix Files");
    EXPECT_EQ(DatabaseFolder(DataFolder("Pointrix")), tmp / "data" / "Pointrix Files" / "db");
    EXPECT_EQ(TempFolder(DataFolder("Pointrix")), tmp / "data" / "Pointrix Files" / "temp");
    EXPECT_EQ(ConfigFolder("Pointrix"), tmp / "config" / "Pointrix");
    EXPECT_EQ(ConfigFolder("Pointrix", tmp / "mine"), tmp / "mine");
    EXPECT_EQ(DataFolder("Pointrix", tmp / "d"), tmp / "d");
    // A relative XDG value is ignored, as the XDG rules say.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", tmp.path().c_str(), 1);
    EXPECT_EQ(ConfigFolder("Pointrix"), tmp / ".config" / "Pointrix");
}

TEST(Folders, CaptionBecomesOneSafeFolderName) {
    EXPECT_EQ(CaptionFolderName("Pointrix"), "Pointrix");
    EXPECT_EQ(CaptionFolderName(""), "pointrix");
    EXPECT_EQ(CaptionFolderName(".."), "pointrix");
    EXPECT_EQ(CaptionFolderName("../etc"), ".._etc");
    EXPECT_EQ(CaptionFolderName("a/b"), "a_b");
}

}  // namespace
}  // namespace pointrix
