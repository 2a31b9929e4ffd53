// The settings page's profiles by program, in the real main window, with the
// window in front told by a real X server and window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/panels/settings_page/app_options_panel.h"
#include "features/panels/settings_page/app_profiles_dlg.h"
#include "features/panels/settings_page/app_profiles_section.h"
#include "features/panels/settings_page/settings_page_ids.h"
#include "localization/lan_text.h"
#include "platform/linux/xcb_focus_watcher.h"
#include "platform/settings_store.h"
#include "platform/url_opener.h"
#include "store/profile_list.h"
#include "store/settings_database.h"
#include "support/loop_worker.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/x_session.h"
#include "ui/dui/dui.h"
#include "ui/main_window/device_main_dlg.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

QApplication& App() {
    static int argc = 1;
    static char name[] = "pointrix_app_profiles_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
                                   ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}

class NoBrowser : public UrlOpener {
  public:
    bool Open(const std::string&) override { return true; }
};

class TestWindow : public ui::DeviceMainDlg {
  public:
    TestWindow(ui::MainWindowSetup setup, ui::FeaturePages pages)
        : DeviceMainDlg(std::move(setup), std::move(pages)) {
        SetWorker(std::make_unique<gui::LoopWorker>([](std::optional<int>) { return false; }));
    }
};

class AppProfilesPage : public testing::Test {
  protected:
    void Make(XSession& x) {
        App();
        SetLanguageProductDir(ProductDataDir());
        SetCurrentLanguage(1033);
        DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
        settings_ = SettingsStore(dir_ / "config" / "Pointrix");
        fs::create_directories(dir_ / "data" / "db");
        ASSERT_TRUE(db_.OpenForDevice(dir_ / "data", "vireo"));
        ASSERT_GT(store::InitializeProfileList(db_, store::DefaultProfileNames(GetLanText(61)), {}),
                  0);
        watcher_ = std::make_unique<XcbFocusWatcher>(x.display());
        ui::MainWindowSetup setup;
        setup.productDir = ProductDataDir();
        setup.settings = &settings_;
        setup.database = &db_;
        setup.languages = {1033, 2052};
        setup.urls = &urls_;
        ui::FeaturePages pages;
        auto section = std::make_unique<ui::AppProfilesSection>(
            ui::AppProfilesSectionSetup{watcher_.get(), 0});
        section_ = section.get();
        auto group = std::make_unique<ui::SettingsPageGroup>();
        group->Add(std::move(section));
        pages.settings = std::move(group);
        window_ = std::make_unique<TestWindow>(std::move(setup), std::move(pages));
        ASSERT_TRUE(window_->CreateMain());
        window_->Realize();
    }
    void TearDown() override {
        if (window_ != nullptr) {
            window_->Teardown();
            window_.reset();
        }
    }
    // Opens the rules window from the page and runs `steps` in it.
    void WithRulesWindow(const std::function<void(ui::AppProfilesDlg&)>& steps) {
        bool ran = false;
        section_->SetDialogHook([&](ui::AppProfilesDlg& dlg) {
            QTimer::singleShot(0, [&] {
                steps(dlg);
                ran = true;
                dlg.DoOK();
            });
        });
        window_->FindControl(ui::kIdAppProfilesOpen)->Notify(DUI::kEventClick, 0);
        EXPECT_TRUE(ran);
    }
    std::vector<store::AppProfileRule> Rules() {
        std::vector<store::AppProfileRule> rules;
        db_.LoadAppProfileRules(rules);
        return rules;
    }

    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    NoBrowser urls_;
    std::unique_ptr<XcbFocusWatcher> watcher_;
    ui::AppProfilesSection* section_ = nullptr;
    std::unique_ptr<TestWindow> window_;
};

TEST_F(AppProfilesPage, RulesAreAddedByNameAndFromTheWindowInFrontChangedAndDeleted) {
    XSession x(true);
    ASSERT_TRUE(x.ok()) << x.error();
    const fs::path racer = dir_ / "nebula-racer";
    fs::copy_file(TestWindowProgram(), racer);
    fs::permissions(racer, fs::perms::owner_all);
    TestProgram game(racer, {"nebula-racer", "nebula", "Nebula"}, {x.DisplayEnv()});
    const auto line = game.ReadLine(10s);
    ASSERT_TRUE(line);
    ASSERT_TRUE(x.Activate(static_cast<std::uint32_t>(std::stoul(*line))));
    ASSERT_TRUE(x.WaitActive(static_cast<std::uint32_t>(std::stoul(*line)), 10s));
    Make(x);

    WithRulesWindow([&](ui::AppProfilesDlg& dlg) {
        EXPECT_EQ(dlg.RuleCount(), 0);
        EXPECT_TRUE(dlg.AddByName("  star-hauler "));
        ASSERT_EQ(dlg.RuleCount(), 1);
        EXPECT_EQ(dlg.RowText(0), "On    star-hauler  \u2192  Profile  2");
        EXPECT_EQ(dlg.StatusText(), "Following the program in front.");

        // Refused, and said why; nothing stored.
        EXPECT_FALSE(dlg.AddByName("star-hauler"));
        EXPECT_EQ(dlg.StatusText(), "That program already has a rule.");
        EXPECT_FALSE(dlg.AddByName("/usr/games/star-hauler"));
        EXPECT_EQ(dlg.StatusText(), "Enter the program's file name alone.");
        EXPECT_EQ(dlg.RuleCount(), 1);

        dlg.AddProgramInFront();  // the countdown's end
        ASSERT_EQ(dlg.RuleCount(), 2);
        EXPECT_EQ(dlg.RowText(1), "On    nebula-racer  \u2192  Profile  2");

        // The second rule: profile 4, then off. (Names show as the profile chooser shows them.)
        auto* list = dlg.Get<DUI::MacroList>(ui::AppProfilesDlg::kList);
        list->SetCurSel(1);
        dlg.FindControl(ui::AppProfilesDlg::kList)->Notify(DUI::kEventClick, 0);
        auto* combo = dlg.Get<DUI::MComboBox>(ui::AppProfilesDlg::kProfile);
        ASSERT_TRUE(combo->SelectData(4));
        dlg.FindControl(ui::AppProfilesDlg::kProfile)->Notify(DUI::kEventClick, 0);
        dlg.Get<DUI::CCheckButton>(ui::AppProfilesDlg::kEnabled)->Activate();
        EXPECT_EQ(dlg.RowText(1), "Off    nebula-racer  \u2192  Profile  4");

        list->SetCurSel(0);
        dlg.FindControl(ui::AppProfilesDlg::kList)->Notify(DUI::kEventClick, 0);
        dlg.FindControl(ui::AppProfilesDlg::kDelete)->Notify(DUI::kEventClick, 0);
        EXPECT_EQ(dlg.RuleCount(), 1);
    });
    const auto rules = Rules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].program, "nebula-racer");
    EXPECT_EQ(rules[0].profile, 4);
    EXPECT_FALSE(rules[0].enabled);
    // No enabled rule: nothing is followed, nothing claimed.
    EXPECT_EQ(window_->FindControl(ui::kIdAppProfilesState)->GetTitle(), "");
}

TEST_F(AppProfilesPage, ADesktopWithoutAWindowManagerKeepsTheRulesAndSaysSo) {
    XSession bare(false);
    ASSERT_TRUE(bare.ok()) << bare.error();
    Make(bare);
    WithRulesWindow([&](ui::AppProfilesDlg& dlg) {
        EXPECT_TRUE(dlg.AddByName("nebula-racer"));
        EXPECT_NE(dlg.StatusText().find("Automatic switching is not available on this desktop."),
                  std::string::npos)
            << dlg.StatusText();
        dlg.AddProgramInFront();
        EXPECT_NE(dlg.StatusText().find("not available"), std::string::npos);
        EXPECT_EQ(dlg.RuleCount(), 1);
    });
    EXPECT_EQ(Rules().size(), 1u);
    EXPECT_EQ(window_->FindControl(ui::kIdAppProfilesState)->GetTitle(),
              "Automatic switching is not available on this desktop.");
    EXPECT_EQ(db_.GetActiveProfile(), 1);
}

}  // namespace
}  // namespace pointrix::test
