/*
 * Checks how the autostart, start-minimised and close-button choices are stored and read back, and
 * how the desktop's mouse settings tool is found and started. Autorun lives in a .desktop file
 * while the other choices live in the settings store, so ReadAppOptions is given both to build
 * what is shown. Tests work in temporary folders, and the launcher tests pass their own search
 * path, so the user's real configuration is not touched. Shell scripts stand in for the desktop
 * tools and leave a marker that proves what was run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "features/app_options.h"
#include "platform/linux/desktop_mouse_settings.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace pointrix::features {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The path goes through two layers of escaping: the quoting of an Exec argument and the string
// escaping of a .desktop value. A quote or dollar sign therefore ends up behind two backslashes,
// and one backslash in the path becomes four. A percent sign is doubled because Exec reads a
// single one as a field code.
TEST(AutostartEntry, ExecQuotesThePath) {
    EXPECT_EQ(DesktopExecValue("/opt/pointrix/bin/pointrix", "-autorun"),
              "\"/opt/pointrix/bin/pointrix\" -autorun");
    EXPECT_EQ(DesktopExecValue("/home/a b/100% \"x\"/$HOME`/p", "-autorun"),
              "\"/home/a b/100%% \\\\\"x\\\\\"/\\\\$HOME\\\\`/p\" -autorun");
    EXPECT_EQ(DesktopExecValue("/a\\b", "-autorun"), "\"/a\\\\\\\\b\" -autorun");
    // A line break would end the Exec key early, so such a path gives an empty value, as an empty
    // path does.
    EXPECT_EQ(DesktopExecValue("/a\nb", "-autorun"), "");
    EXPECT_EQ(DesktopExecValue("", "-autorun"), "");
}

TEST(AutostartEntry, WrittenWhenOnAndRemovedWhenOff) {
    TempDir config;
    SettingsStore settings(config / "Pointrix");
    XdgAutostartEntry entry(config / "autostart", "Pointrix");
    EXPECT_EQ(entry.FilePath(), config / "autostart" / "Pointrix.desktop");
    EXPECT_FALSE(ReadAppOptions(settings, entry).autorun);

    ASSERT_TRUE(SetAutorun(settings, entry, true, "/usr/bin/pointrix"));
    const std::string text = ReadFile(entry.FilePath());
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nName=Pointrix\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/usr/bin/pointrix\" -autorun\n"), std::string::npos);
    // Start-minimised is stored while autorun is on, so that the switch-off below has a value to
    // clear.
    ASSERT_TRUE(SetStartMinimised(settings, true));
    AppOptions shown = ReadAppOptions(settings, entry);
    EXPECT_TRUE(shown.autorun);
    EXPECT_TRUE(shown.startMinimisedEnabled);
    EXPECT_TRUE(shown.startMinimised);

    ASSERT_TRUE(SetAutorun(settings, entry, false, "/usr/bin/pointrix"));
    EXPECT_FALSE(std::filesystem::exists(entry.FilePath()));
    // Turning autorun off also writes "0" for start-minimised, so turning autorun on again does
    // not bring the old choice back.
    EXPECT_EQ(settings.ReadText(kSettingAutorunMinimize), "0");
    shown = ReadAppOptions(settings, entry);
    EXPECT_FALSE(shown.autorun);
    EXPECT_FALSE(shown.startMinimisedEnabled);
    EXPECT_FALSE(shown.startMinimised);
    // Removing again is fine.
    EXPECT_TRUE(entry.Remove());
}

// The settings store is left empty here: the presence of the .desktop file alone makes autorun
// read as on, whatever its Exec line says.
TEST(AutostartEntry, AnEntryWrittenElsewhereShowsAutorunOn) {
    TempDir config;
    SettingsStore settings(config / "Pointrix");
    ASSERT_TRUE(WriteFile(config / "autostart" / "Pointrix.desktop", "[Desktop Entry]\nExec=x\n"));
    XdgAutostartEntry entry(config / "autostart", "Pointrix");
    EXPECT_TRUE(ReadAppOptions(settings, entry).autorun);
    EXPECT_FALSE(ReadAppOptions(settings, entry).startMinimised);
}

TEST(AutostartEntry, RefusesARelativePathAndAnUnwritableFolder) {
    TempDir config;
    XdgAutostartEntry entry(config / "autostart", "Pointrix");
    EXPECT_FALSE(entry.Write("pointrix"));
    // A regular file stands where the parent folder would have to be, so the autostart folder
    // cannot be created, even for a user who may write anywhere.
    ASSERT_TRUE(WriteFile(config / "blocked", "a file, not a folder"));
    XdgAutostartEntry blocked(config / "blocked" / "autostart", "Pointrix");
    EXPECT_FALSE(blocked.Write("/usr/bin/pointrix"));
    EXPECT_FALSE(blocked.Exists());
}

TEST(AutostartEntry, ForUserFollowsXdgConfigHome) {
    TempDir config;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards
    // the old pointer is only compared with null, which tells a variable that was unset from one
    // that was empty.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const XdgAutostartEntry entry = XdgAutostartEntry::ForUser("Pointrix");
    EXPECT_EQ(entry.FilePath(), config / "autostart" / "Pointrix.desktop");
    if (old != nullptr) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(CloseButton, ExitModeOneHidesEverythingElseExits) {
    TempDir config;
    SettingsStore settings(config / "Pointrix");
    EXPECT_FALSE(CloseButtonHides(settings));
    ASSERT_TRUE(SetCloseHides(settings, true));
    EXPECT_TRUE(CloseButtonHides(settings));
    EXPECT_EQ(settings.ReadText(kSettingExitMode), "1");
    ASSERT_TRUE(SetCloseHides(settings, false));
    EXPECT_FALSE(CloseButtonHides(settings));
    // A stored value other than "1" exits, as does a missing one.
    ASSERT_TRUE(settings.WriteText(kSettingExitMode, "2"));
    EXPECT_FALSE(CloseButtonHides(settings));
}

// The script writes its own path and arguments to the marker, so a test can check both which tool
// ran and what it was passed. The ASSERT leaves only this helper when it fails, not the calling
// test.
void WriteTool(const std::filesystem::path& file, const std::filesystem::path& marker) {
    ASSERT_TRUE(WriteFile(file, "#!/bin/sh\necho \"$0 $*\" > '" + marker.string() + "'\n"));
    ::chmod(file.c_str(), 0755);
}

TEST(MouseSettingsLauncher, StartsTheFirstToolFoundOnPath) {
    TempDir bin;
    const auto marker = bin / "started";
    WriteTool(bin / "two" / "xfce4-mouse-settings", marker);
    WriteTool(bin / "two" / "systemsettings", marker);
    // This tool comes first on the path but lacks the execute bit, so the search has to pass over
    // it. The empty entry between the two colons must be passed over as well.
    ASSERT_TRUE(WriteFile(bin / "one" / "gnome-control-center", "not executable"));
    DesktopMouseSettingsLauncher launcher((bin / "one").string() + "::" + (bin / "two").string(),
                                          DefaultMouseSettingsTools());
    // Both scripts are in the same folder, so folder order cannot choose between them;
    // systemsettings is expected ahead of xfce4-mouse-settings.
    EXPECT_EQ(launcher.FindTool(), (bin / "two" / "systemsettings").string());
    const auto outcome = launcher.Launch();
    ASSERT_EQ(outcome.result, MouseSettingsLauncher::Result::kStarted) << outcome.error;
    // The tool runs as a separate process, so the marker is polled for up to 500 × 10 ms, or 5
    // seconds. Waiting for text rather than for the file matters, since the shell creates the file
    // before echo fills it.
    for (int i = 0; i < 500 && ReadFile(marker).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadFile(marker), (bin / "two" / "systemsettings").string() + " kcm_mouse\n");
}

TEST(MouseSettingsLauncher, NothingFoundIsReported) {
    TempDir bin;
    DesktopMouseSettingsLauncher launcher(bin.path().string() + ":relative/dir",
                                          DefaultMouseSettingsTools());
    const auto outcome = launcher.Launch();
    EXPECT_EQ(outcome.result, MouseSettingsLauncher::Result::kNotFound);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_TRUE(DesktopMouseSettingsLauncher("", {}).FindTool().empty());
}

}  // namespace
}  // namespace pointrix::features
