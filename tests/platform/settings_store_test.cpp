#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace pointrix {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(SettingsStore, RoundTrip) {
    TempDir tmp;
    SettingsStore store(tmp / "Pointrix");
    EXPECT_TRUE(store.WriteLanguage(2052));
    EXPECT_TRUE(store.WriteDeviceType(202));
    EXPECT_TRUE(store.WriteInt(kSettingExitMode, 1));
    EXPECT_TRUE(store.WriteText("autorun_minimize", "0"));
    EXPECT_TRUE(store.WriteLanguage(1033));  // replaces, does not add a second line

    SettingsStore again(tmp / "Pointrix");
    EXPECT_EQ(again.ReadLanguage(), 1033);
    EXPECT_EQ(again.ReadDeviceType(), 202);
    EXPECT_EQ(again.ReadInt(kSettingExitMode), 1);
    EXPECT_EQ(again.ReadText("autorun_minimize"), "0");
    EXPECT_EQ(ReadFile(again.FilePath()),
              "[settings]\nLCID=1033\nDeviceType=202\nexit_mode=1\nautorun_minimize=0\n");

    EXPECT_TRUE(again.Remove(kSettingExitMode));
    EXPECT_EQ(again.Read(kSettingExitMode).status, SettingsStore::ReadStatus::Missing);
    EXPECT_EQ(again.ReadInt(kSettingExitMode), 0);
}

TEST(SettingsStore, MissingAndOddValuesReadAsZero) {
    TempDir tmp;
    SettingsStore store(tmp / "cfg" / "Pointrix");
    // No file yet: 0, and the folder (the "key") is created by the read.
    EXPECT_EQ(store.ReadLanguage(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "cfg" / "Pointrix"));
    EXPECT_EQ(store.ReadDeviceType(), 0);

    ASSERT_TRUE(
        WriteFile(store.FilePath(), "[settings]\nLCID=\nDeviceType=abc\nexit_mode= 12x \n"));
    EXPECT_EQ(store.ReadLanguage(), 0);
    EXPECT_EQ(store.ReadDeviceType(), 0);
    EXPECT_EQ(store.ReadInt(kSettingExitMode), 12);
}

TEST(SettingsStore, AStoreThatCannotBeReadFallsBack) {
    TempDir tmp;
    SettingsStore store(tmp / "Pointrix");
    // A folder where the file should be: it exists but cannot be read.
    ASSERT_TRUE(std::filesystem::create_directories(store.FilePath()));
    EXPECT_EQ(store.Read(kSettingLanguage).status, SettingsStore::ReadStatus::Unavailable);
    EXPECT_EQ(store.ReadLanguage(), 1033);
    EXPECT_EQ(store.ReadDeviceType(), 0);
    EXPECT_FALSE(store.WriteLanguage(1033));

    // No folder and none can be created.
    ASSERT_TRUE(WriteFile(tmp / "plainfile", "x"));
    SettingsStore blocked(tmp / "plainfile" / "Pointrix");
    EXPECT_EQ(blocked.ReadLanguage(), 1033);
    EXPECT_FALSE(blocked.WriteLanguage(1033));
}

TEST(SettingsStore, KeepsForeignLinesAndSections) {
    TempDir tmp;
    SettingsStore store(tmp / "Pointrix");
    ASSERT_TRUE(WriteFile(store.FilePath(),
                          "; written by hand\r\n[settings]\r\nLCID=2052\r\n[other]\r\nLCID=7\r\n"));
    EXPECT_EQ(store.ReadLanguage(), 2052);  // only our section counts
    EXPECT_TRUE(store.WriteDeviceType(101));
    EXPECT_EQ(ReadFile(store.FilePath()),
              "; written by hand\n[settings]\nLCID=2052\nDeviceType=101\n[other]\nLCID=7\n");
}

TEST(SettingsStore, RefusesNamesAndValuesTheFormatCannotHold) {
    TempDir tmp;
    SettingsStore store(tmp / "Pointrix");
    for (const char* name : {"", "a=b", "x\ny", "[s]", " lead"}) {
        EXPECT_FALSE(store.WriteText(name, "1")) << name;
    }
    EXPECT_FALSE(store.WriteText("ok", "two\nlines"));
    EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
}

TEST(SettingsStore, AFailedWriteLeavesTheOldFileWhole) {
    TempDir tmp;
    SettingsStore store(tmp / "Pointrix");
    ASSERT_TRUE(store.WriteLanguage(2052));
    const std::string before = ReadFile(store.FilePath());

    // Limit the size of files this process may write, so the new file
    // cannot be written completely (this also works for root).
    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &old), 0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = store.WriteText("feedback_note", std::string(200, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(store.FilePath()), before);
    EXPECT_EQ(store.ReadLanguage(), 2052);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(store.Folder())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(SettingsStore, AReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    TempDir tmp;
    SettingsStore store(tmp / "Pointrix");
    ASSERT_TRUE(store.WriteLanguage(2052));
    std::filesystem::permissions(
        store.Folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(store.WriteLanguage(1033));
    EXPECT_EQ(store.ReadLanguage(), 2052);
}

TEST(SettingsStore, ConcurrentWritersLoseNothing) {
    TempDir tmp;
    auto writer = [&tmp](const std::string& prefix) {
        SettingsStore store(tmp / "Pointrix");
        for (int i = 0; i < 40; ++i) {
            store.WriteInt(prefix + std::to_string(i), i);
        }
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    SettingsStore store(tmp / "Pointrix");
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(store.ReadInt("a" + std::to_string(i)), i);
        EXPECT_EQ(store.ReadInt("b" + std::to_string(i)), i);
    }
}

TEST(SettingsStore, ForProductUsesTheCaptionFolder) {
    EXPECT_EQ(SettingsStore::ForProduct("Pointrix", "/x/y").FilePath(),
              std::filesystem::path("/x/y/settings.ini"));
    EXPECT_EQ(SettingsStore::ForProduct("Pointrix").Folder().filename(), "Pointrix");
}

}  // namespace
}  // namespace pointrix
