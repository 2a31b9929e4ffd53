// The program's own options on the settings page, in the real main window:
// the autostart entry, start minimised, the close button; and the way to the
// desktop's mouse settings (its button is on the DPI and performance page).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/panels/dpi_page/dpi_page.h"
#include "features/panels/settings_page/app_options_panel.h"
#include "features/panels/settings_page/settings_page_ids.h"
#include "localization/lan_text.h"
#include "platform/folders.h"
#include "platform/linux/desktop_mouse_settings.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "support/message_box_answer.h"
#include "support/no_browser.h"
#include "support/run_process.h"
#include "support/task_recording_window.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/xvfb.h"
#include "ui/dui/dui.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// A tray the test says is there; a worker that only records.
class TestWindow : public TaskRecordingWindow {
  public:
    using TaskRecordingWindow::TaskRecordingWindow;
    bool trayPresent = true;

  protected:
    bool TrayPresent() const override { return trayPresent; }
};

class SettingsPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        SetLanguageProductDir(ProductDataDir());
        SetCurrentLanguage(1033);
        DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
        settings_ = SettingsStore(dir_ / "config" / "Pointrix");
        fs::create_directories(dir_ / "data" / "db");
        ASSERT_TRUE(db_.OpenForDevice(dir_ / "data", "vireo"));
    }
    void TearDown() override {
        if (window_ != nullptr) {
            window_->Teardown();
            window_.reset();
        }
        Spin(20);
    }

    fs::path AutostartDir() const { return dir_ / "config" / "autostart"; }
    fs::path Executable() const { return BinDir() / "pointrix"; }

    TestWindow& Make(features::MouseSettingsLauncher* mousePanel = nullptr) {
        ui::MainWindowSetup setup;
        setup.productDir = ProductDataDir();
        setup.settings = &settings_;
        setup.database = &db_;
        setup.languages = {1033, 2052};
        setup.urls = &urls_;
        setup.mousePanel = mousePanel;
        ui::FeaturePages pages;
        pages.dpi = ui::MakeDpiPage();  // it carries the mouse settings button
        pages.settings = std::make_unique<ui::AppOptionsPanel>(
            ui::AppOptionsPanelSetup{&autorun_, Executable()});
        window_ = std::make_unique<TestWindow>(std::move(setup), std::move(pages));
        EXPECT_TRUE(window_->CreateMain());
        window_->Realize();
        window_->ShowWindow(true);
        return *window_;
    }
    DUI::CCheckButton* Check(int id) const { return window_->Get<DUI::CCheckButton>(id); }

    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    NoBrowser urls_;
    XdgAutostartEntry autorun_{dir_ / "config" / "autostart", "Pointrix"};
    std::unique_ptr<TestWindow> window_;
};

TEST_F(SettingsPageTest, StartsAsTheStoredOptionsSay) {
    Make();
    EXPECT_FALSE(Check(ui::kIdAutorun)->GetCheck());
    EXPECT_FALSE(Check(ui::kIdStartMinimised)->GetCheck());
    EXPECT_FALSE(Check(ui::kIdStartMinimised)->IsEnabled()) << "only with autorun";
    EXPECT_TRUE(Check(ui::kIdCloseExits)->GetCheck()) << "no exit_mode: the close button ends";
    EXPECT_FALSE(Check(ui::kIdCloseHides)->GetCheck());
    EXPECT_EQ(Check(ui::kIdAutorun)->GetTitle(), "Start with the system");
    window_->OpenPage(ui::kIdDpiPage);
    EXPECT_EQ(window_->FindControl(ui::kIdMousePanel)->GetTitle(), "Open");
    EXPECT_EQ(window_->FindControl(ui::kIdLanguage)->GetClassName(), "MComboBox")
        << "the language selector stays";
    window_->Teardown();
    window_.reset();

    // An entry another tool wrote counts as on; the stored choices show.
    ASSERT_TRUE(
        WriteFile(AutostartDir() / "Pointrix.desktop", "[Desktop Entry]\nType=Application\n"));
    ASSERT_TRUE(settings_.WriteText(kSettingAutorunMinimize, "1"));
    ASSERT_TRUE(settings_.WriteText(kSettingExitMode, "1"));
    Make();
    EXPECT_TRUE(Check(ui::kIdAutorun)->GetCheck());
    EXPECT_TRUE(Check(ui::kIdStartMinimised)->IsEnabled());
    EXPECT_TRUE(Check(ui::kIdStartMinimised)->GetCheck());
    EXPECT_TRUE(Check(ui::kIdCloseHides)->GetCheck());
    EXPECT_FALSE(Check(ui::kIdCloseExits)->GetCheck());
}

TEST_F(SettingsPageTest, AutorunWritesAndRemovesTheAutostartEntry) {
    Make();
    const fs::path entry = AutostartDir() / "Pointrix.desktop";
    Check(ui::kIdAutorun)->Activate();
    ASSERT_TRUE(fs::is_regular_file(entry));
    const std::string text = ReadFile(entry);
    EXPECT_NE(text.find("Exec=" + DesktopExecValue(Executable(), "-autorun")), std::string::npos)
        << text;
    EXPECT_TRUE(Check(ui::kIdStartMinimised)->IsEnabled());
    EXPECT_FALSE(Check(ui::kIdStartMinimised)->GetCheck()) << "the choice stays as it was";

    Check(ui::kIdStartMinimised)->Activate();
    EXPECT_EQ(settings_.ReadText(kSettingAutorunMinimize).value_or(""), "1");
    Check(ui::kIdStartMinimised)->Activate();
    EXPECT_EQ(settings_.ReadText(kSettingAutorunMinimize).value_or(""), "0");
    Check(ui::kIdStartMinimised)->Activate();

    Check(ui::kIdAutorun)->Activate();
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(Check(ui::kIdStartMinimised)->GetCheck());
    EXPECT_FALSE(Check(ui::kIdStartMinimised)->IsEnabled());
    EXPECT_EQ(settings_.ReadText(kSettingAutorunMinimize).value_or(""), "0");
}

TEST_F(SettingsPageTest, ChoicesThatCannotBeKeptAreShownAsTheyAre) {
    // A file where the autostart folder would go, a folder where the settings file would.
    ASSERT_TRUE(WriteFile(AutostartDir(), "not a folder"));
    ASSERT_TRUE(CreateFolders(settings_.FilePath()));
    Make();
    {
        MessageBoxAnswer box(2);
        Check(ui::kIdAutorun)->Activate();
        EXPECT_TRUE(box.Seen());
    }
    EXPECT_FALSE(Check(ui::kIdAutorun)->GetCheck()) << "the box tells the truth";
    EXPECT_FALSE(Check(ui::kIdStartMinimised)->IsEnabled());
    {
        MessageBoxAnswer box(2);
        Check(ui::kIdCloseHides)->Activate();
        EXPECT_TRUE(box.Seen());
    }
    EXPECT_TRUE(Check(ui::kIdCloseExits)->GetCheck()) << "not stored: the close button still ends";
    EXPECT_FALSE(Check(ui::kIdCloseHides)->GetCheck());
}

TEST_F(SettingsPageTest, ConnectionNoticesAreOffUntilTheBoxIsTicked) {
    Make();
    EXPECT_FALSE(Check(ui::kIdConnectionNotices)->GetCheck());
    Check(ui::kIdConnectionNotices)->Activate();
    EXPECT_EQ(settings_.ReadText(features::kSettingConnectionNotices).value_or(""), "1");
    window_->Teardown();
    window_.reset();
    Make();
    EXPECT_TRUE(Check(ui::kIdConnectionNotices)->GetCheck()) << "as stored";
    Check(ui::kIdConnectionNotices)->Activate();
    EXPECT_EQ(settings_.ReadText(features::kSettingConnectionNotices).value_or(""), "0");
}

TEST_F(SettingsPageTest, ExitModeIsStoredAndTheCloseButtonFollowsIt) {
    TestWindow& w = Make();
    Check(ui::kIdCloseHides)->Activate();
    EXPECT_EQ(settings_.ReadText(kSettingExitMode).value_or(""), "1");
    EXPECT_FALSE(Check(ui::kIdCloseExits)->GetCheck());
    window_->FindControl(ui::kIdClose)->Notify(DUI::kEventClick, 0);
    EXPECT_FALSE(w.TornDown()) << "hidden to the tray";
    EXPECT_FALSE(w.IsWindowVisible());

    w.ShowWindow(true);
    Check(ui::kIdCloseExits)->Activate();
    EXPECT_EQ(settings_.ReadText(kSettingExitMode).value_or(""), "0");
    window_->FindControl(ui::kIdClose)->Notify(DUI::kEventClick, 0);
    EXPECT_TRUE(w.TornDown()) << "the program ends";
}

TEST_F(SettingsPageTest, TheMouseSettingsButtonWithoutAToolShowsAMessage) {
    // An empty PATH: no desktop's tool is found.
    const TempDir emptyPath;
    DesktopMouseSettingsLauncher launcher(emptyPath.path().string(), DefaultMouseSettingsTools());
    TestWindow& w = Make(&launcher);
    w.OpenPage(ui::kIdDpiPage);
    MessageBoxAnswer box(2);
    window_->FindControl(ui::kIdMousePanel)->Notify(DUI::kEventClick, 0);
    EXPECT_TRUE(box.Seen());
    EXPECT_FALSE(w.TornDown());
}

TEST_F(SettingsPageTest, TheMouseSettingsButtonStartsTheFirstToolFound) {
    const TempDir bin;
    const fs::path marker = bin / "started";
    const fs::path tool = bin / "xfce4-mouse-settings";
    ASSERT_TRUE(WriteFile(tool, "#!/bin/sh\ntouch '" + marker.string() + "'\n"));
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    DesktopMouseSettingsLauncher launcher(bin.path().string(), DefaultMouseSettingsTools());
    Make(&launcher);
    window_->OpenPage(ui::kIdDpiPage);
    window_->FindControl(ui::kIdMousePanel)->Notify(DUI::kEventClick, 0);
    SpinUntil([&] { return fs::exists(marker); });
    EXPECT_TRUE(fs::exists(marker)) << "started without waiting for it";
}

// --- the real program under Xvfb ---

TEST(SettingsPageScreenshotTest, TheSettingsPageWithAWiredMouse) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "settings_page";
    fs::create_directories(dir);
    const fs::path png = dir / "settings-vireo-1033.png";
    fs::remove(png);
    TempDir home;
    ASSERT_TRUE(WriteFile(home / "config" / "Pointrix" / "settings.ini",
                          "[settings]\nLCID=1033\nexit_mode=1\n"));
    const ProcessResult r = RunProcess(
        XvfbRun(),
        WithOwnDisplay({"-a", "-s", "-screen 0 1600x1000x24", "/usr/bin/env", "-u",
                        "QT_QPA_PLATFORM", "XDG_CONFIG_HOME=" + (home / "config").string(),
                        "XDG_DATA_HOME=" + (home / "data").string(),
                        "XDG_RUNTIME_DIR=" + home.path().string(), (BinDir() / "pointrix").string(),
                        "--product-dir", ProductDataDir().string(), "--simulate", "vireo:cable",
                        "--page", "settings", "--screenshot", png.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 20u);
}

}  // namespace
}  // namespace pointrix::test
