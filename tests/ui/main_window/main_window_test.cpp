/*
 * Builds the main window on a temporary settings store and profile database and checks what it
 * shows, stores and asks of its worker. Make creates the window with a worker that only records
 * task numbers, waits for the start-up tasks and clears them; PlugWired then makes the calls that
 * bring a wired mouse online. Tests act by notifying controls, clicking the device list or sending
 * window messages, and spin the event loop where an effect arrives later. Small recording classes
 * take the place of the browser, the mouse panel, the profile files and two of the pages. Teardown
 * has to run before the window is destroyed, and the stores outlive both.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../store/raw_db.h"
#include "features/app_options.h"
#include "features/button_functions.h"
#include "localization/lan_text.h"
#include "macros/macro_library.h"
#include "macros/macro_types.h"
#include "platform/settings_store.h"
#include "platform/url_opener.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "support/message_box_answer.h"
#include "support/task_recording_window.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"
#include "ui/dui/ui_task_queue.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/profile_dlg.h"
#include "ui/shell/background_worker.h"
#include "worker/window_messages.h"

namespace pointrix::test {
namespace {

using ui::DeviceMainDlg;

constexpr int kVireo = 201;            // cable only, first in the catalog
constexpr int kTalon = 202;            // cable and receiver
constexpr int kButtonTitle = 900 + 1;  // the buttons page's title (its placeholder)

// Reports success without starting a browser, so the tests can compare the exact addresses in
// their order.
class RecordingUrls : public UrlOpener {
  public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class CountingMousePanel : public features::MouseSettingsLauncher {
  public:
    Outcome Launch() override {
        ++launches;
        return {Result::kStarted, "test-tool", {}};
    }
    int launches = 0;
};

class RecordingProfileFiles : public ui::ProfileFiles {
  public:
    void Import(int profile) override { imports.push_back(profile); }
    void Export(int profile) override { exports.push_back(profile); }
    std::vector<int> imports;
    std::vector<int> exports;
};

// Pages that record what reaches them.
class RecordingMacroPage : public ui::MacroPage {
  public:
    // services stays null until this call, which lets a test see whether the page has been built
    // yet.
    void Create(DUI::MTabLayout&, ui::MainWindowServices& w) override { services = &w; }
    void Layout(const DUI::Rect&, double s) override { scale = s; }
    int OnControl(int id, int event, std::intptr_t) override {
        // The answer 1 travels back through DispatchControlEvent, so a test can tell an event that
        // reached the page from one stopped before it, which gives 0.
        controls.push_back({id, event});
        return 1;
    }
    void RefreshTexts() override { ++refreshes; }
    void Reload(int profile) override { reloads.push_back(profile); }
    void OnMenu(unsigned message, std::intptr_t item) override { menus.push_back({message, item}); }
    ui::MainWindowServices* services = nullptr;
    double scale = 0;
    std::vector<std::pair<int, int>> controls;
    std::vector<std::pair<unsigned, std::intptr_t>> menus;
    std::vector<int> reloads;
    int refreshes = 0;
};

class RecordingVersionPage : public ui::VersionPage {
  public:
    void Create(DUI::MTabLayout&, ui::MainWindowServices&) override {}
    void Layout(const DUI::Rect&, double) override {}
    int OnControl(int id, int, std::intptr_t) override {
        controls.push_back(id);
        return 1;
    }
    void RefreshTexts() override {}
    void ShowFirmwareVersion(ConnectionMode kind, const std::string& label,
                             const std::string&) override {
        // Joins the mode number and the label, so a cable version reads "0 Mouse Firmware: V1.05"
        // and one through the receiver begins with 1.
        firmware.push_back(std::to_string(ModeNumber(kind)) + " " + label);
    }
    void ShowReceiverVersion(const std::string&, const std::string&) override {}
    void OfferUpdate(int kind) override { offers.push_back(kind); }
    std::vector<int> controls;
    std::vector<int> offers;
    std::vector<std::string> firmware;
};

// The window with a worker that only records its tasks, and a tray that
// the test says is there or not.
class TestWindow : public TaskRecordingWindow {
  public:
    using TaskRecordingWindow::TaskRecordingWindow;
    bool trayPresent = false;

  protected:
    // The close button hides the window only when there is a tray to bring it back from, so the
    // tests need to decide this themselves.
    bool TrayPresent() const override { return trayPresent; }
};

class MainWindowTest : public ::testing::Test {
  protected:
    // Language, theme and font belong to the process and not to the window. They are set each time
    // because another test may have left a different language behind.
    void SetUp() override {
        App();
        SetLanguageProductDir(ProductDataDir());
        SetCurrentLanguage(1033);
        DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
        DUI::Manager::SetFontName("");
        settings_ = SettingsStore(dir_ / "config");
        std::filesystem::create_directories(dir_ / "data" / "db");
        ASSERT_TRUE(db_.OpenForDevice(dir_ / "data", "vireo"));
        // The store hands out the numbers itself. They are asserted to be 1 to 4 because the tests
        // use them directly.
        for (int n = 1; n <= 4; ++n) {
            store::ProfileInfo p;
            p.name = "Profile " + std::to_string(n);
            ASSERT_EQ(db_.AddProfile(p), n);
        }
        ASSERT_TRUE(db_.SetActiveProfile(1));
    }
    // A test may already have torn down and released its window, hence the null check. The spin
    // afterwards lets events that are still pending run out before the members go.
    void TearDown() override {
        if (window_ != nullptr) {
            window_->Teardown();
            window_.reset();
        }
        Spin(20);
    }

    // Returns a reference to the window held in window_. A test that needs a second window must
    // tear down and release the first one before it calls this again.
    TestWindow& Make(ui::FeaturePages pages = {}) {
        ui::MainWindowSetup setup;
        setup.productDir = ProductDataDir();
        setup.settings = &settings_;
        setup.database = &db_;
        setup.languages = {1033, 2052};
        setup.urls = &urls_;
        setup.mousePanel = &mousePanel_;
        auto files = std::make_unique<RecordingProfileFiles>();
        // The pointer is taken before ownership moves into the window, so it is good only while
        // that window lives.
        profileFiles_ = files.get();
        pages.profileFiles = std::move(files);
        window_ = std::make_unique<TestWindow>(std::move(setup), std::move(pages));
        // ASSERT can't be used in a function that returns a value, so failures here are recorded
        // and the test goes on.
        EXPECT_TRUE(window_->CreateMain());
        window_->Realize();
        window_->ShowWindow(true);
        // The start-up tasks first, so a test sees only its own.
        EXPECT_TRUE(SpinUntil([&] { return window_->Tasks().size() >= 2; }));
        EXPECT_EQ(window_->Tasks(), (std::vector<int>{1, 23})) << "devices, software version";
        // The recorded start-up tasks are dropped here, so later comparisons of the whole task
        // list need not allow for them.
        window_->ClearTasks();
        return *window_;
    }

    DUI::MControl* C(int id) const { return window_->FindControl(id); }
    // A control that doesn't exist counts as not shown, so a check for false also passes when its
    // page was never built.
    bool Shown(int id) const { return C(id) != nullptr && C(id)->IsVisible(); }
    DUI::MTabCtrl* Tabs() const { return window_->Get<DUI::MTabCtrl>(ui::kIdTabBar); }
    DUI::CDeviceList* List() const { return window_->Get<DUI::CDeviceList>(ui::kIdDeviceList); }
    // Notifies the control directly, with no mouse position or visibility involved. The control
    // must exist.
    void Click(int id, std::intptr_t param = 0) { C(id)->Notify(DUI::kEventClick, param); }

    // The window as drawn, for a look by eye.
    static void SaveArtefact(DUI::MWindow& w, const std::string& name) {
        const std::filesystem::path dir =
            std::filesystem::path(POINTRIX_TEST_ARTEFACTS) / "main_window";
        std::filesystem::create_directories(dir);
        // The Qt widget behind the window is what can be grabbed as a picture or sent Qt events.
        QWidget* top = DUI::detail::HostWidget(&w);
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->grab().save(QString::fromStdString((dir / (name + ".png")).string())));
    }

    // What the worker shows for a wired mouse that was plugged in.
    void PlugWired(DeviceMainDlg& w, int model) {
        // All devices go off before one comes on, so the given model is the only one online
        // afterwards.
        w.SetAllDeviceState(0);
        w.SetDeviceState(model, ConnectionMode::kCable, 1);
        w.SetDeviceVersion(model, 0x105);
        w.SetSelectDevice(model);
        w.ShowDeviceView();
        w.SetStateText(51, GetLanText(51));
        w.ShowDeviceList(true);
        // The battery is told twice: once for the window's own indicator and once for the device's
        // card in the list.
        w.SetBatteryInfo(80, 0);
        w.SetDeviceBattery(model, 0, 80);
    }

    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    RecordingUrls urls_;
    CountingMousePanel mousePanel_;
    RecordingProfileFiles* profileFiles_ = nullptr;
    // Declared last and so destroyed first, before the stores and recorders that its setup points
    // to.
    std::unique_ptr<TestWindow> window_;
};

TEST_F(MainWindowTest, StartsOnTheDeviceListWithTheFrameOfTheCatalog) {
    TestWindow& w = Make();
    ASSERT_NE(List(), nullptr);
    // The list shows the catalog, connected or not, so three models are there before anything is
    // plugged in.
    ASSERT_EQ(List()->GetDeviceCount(), 3);
    EXPECT_EQ(List()->GetDevice(0)->code, kVireo);
    EXPECT_TRUE(Shown(ui::kIdHomePage));
    EXPECT_FALSE(Shown(ui::kIdTabBar));
    EXPECT_FALSE(Shown(ui::kIdProfile));
    EXPECT_TRUE(Shown(ui::kIdNoDeviceText)) << "nothing is online yet";
    EXPECT_FALSE(Shown(ui::kIdDeviceList));
    EXPECT_EQ(C(ui::kIdVersion)->GetTitle(), "Version: v1.0.0");
    EXPECT_EQ(C(ui::kIdTitle)->GetTitle(), GetLanText(1));
    EXPECT_EQ(C(ui::kIdClose)->GetTooltip(), "Close");
    EXPECT_TRUE(C(ui::kIdMaximise)->GetRect().IsEmpty()) << "the maximise button never shows";
    EXPECT_EQ(Tabs()->GetItemCount(), 6);
    EXPECT_EQ(Tabs()->GetItemID(5), ui::kTabVersion);
    EXPECT_EQ(w.GetMTimer(), 0) << "no page needs the dialog timer";
}

TEST_F(MainWindowTest, TheWindowStartStoresTheFirstDeviceTypeAndEscapeDoesNothing) {
    ASSERT_TRUE(settings_.WriteDeviceType(kTalon));
    TestWindow& w = Make();
    EXPECT_EQ(settings_.ReadDeviceType(), 101) << "written at every window start";
    // A second store opened on the same folder reads the file afresh, which proves that the value
    // was written and not just held in memory.
    EXPECT_EQ(SettingsStore(dir_ / "config").ReadDeviceType(), 101) << "in the file itself";

    QWidget* top = DUI::detail::HostWidget(&w);
    ASSERT_NE(top, nullptr);
    // Both close settings are tried, because Esc taken as a close request would end the window in
    // one case and hide it in the other.
    for (bool hidesOnClose : {false, true}) {
        ASSERT_TRUE(features::SetCloseHides(settings_, hidesOnClose));
        w.trayPresent = hidesOnClose;
        QTest::keyClick(top, Qt::Key_Escape);
        Spin(50);
        EXPECT_FALSE(w.TornDown()) << hidesOnClose;
        EXPECT_TRUE(w.IsWindowVisible()) << hidesOnClose;
    }
}

TEST_F(MainWindowTest, TabsAndTheBackButtonSwitchPages) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    EXPECT_FALSE(Shown(ui::kIdNoDeviceText));
    w.ClearTasks();

    // Card 0 is kVireo, the model just plugged in.
    List()->UserClick(0);
    EXPECT_TRUE(Shown(ui::kIdTabBar)) << "choosing a connected device brings the tab bar";
    EXPECT_TRUE(Shown(ui::kIdTabBackground));
    EXPECT_EQ(Tabs()->GetSelectItem(), 1);
    EXPECT_EQ(w.LastItemId(), ui::kTabButtons);
    EXPECT_TRUE(Shown(ui::kIdButtonPage));
    EXPECT_FALSE(Shown(ui::kIdHomePage));
    for (int id : {ui::kIdLinkState, ui::kIdProfile, ui::kIdRestore, ui::kIdBattery}) {
        EXPECT_TRUE(Shown(id)) << id;
    }
    EXPECT_EQ(C(ui::kIdLinkState)->GetTitle(), "Wired");
    EXPECT_EQ(settings_.ReadDeviceType(), 101) << "the same device: nothing to switch";
    SaveArtefact(w, "buttons-tab-offscreen");

    for (int index = 2; index <= 5; ++index) {
        Tabs()->UserSelect(index);
        // Looked up by tab index. The first two entries are never read, because the loop starts at
        // 2.
        const int pages[] = {
            0, 0, ui::kIdDpiPage, ui::kIdMacroPage, ui::kIdLightPage, ui::kIdVersionPage};
        EXPECT_TRUE(Shown(pages[index])) << index;
        EXPECT_FALSE(Shown(ui::kIdButtonPage)) << index;
        EXPECT_EQ(w.LastItemId(), Tabs()->GetItemID(index));
    }

    Tabs()->UserSelect(0);
    EXPECT_FALSE(Shown(ui::kIdTabBar)) << "the home tab hides the tab bar";
    EXPECT_FALSE(Shown(ui::kIdTabBackground));
    for (int id :
         {ui::kIdDevicePicture, ui::kIdLinkState, ui::kIdProfile, ui::kIdRestore, ui::kIdBattery}) {
        EXPECT_FALSE(Shown(id)) << id;
    }
    EXPECT_TRUE(Shown(ui::kIdHomePage));

    // Settings and back: to the buttons tab while a device is connected and
    // the last tab was not home; here it was home.
    Click(ui::kIdSettings);
    EXPECT_TRUE(Shown(ui::kIdSettingsPage));
    EXPECT_FALSE(Shown(ui::kIdHomePage)) << "the settings page covers the pages";
    SaveArtefact(w, "settings-page-offscreen");
    EXPECT_FALSE(Shown(ui::kIdSettings));
    Click(ui::kIdSettingsBack);
    EXPECT_FALSE(Shown(ui::kIdSettingsPage));
    EXPECT_TRUE(Shown(ui::kIdSettings));
    EXPECT_EQ(Tabs()->GetSelectItem(), 0);
    EXPECT_TRUE(Shown(ui::kIdHomePage));

    // The macro tab makes the last tab something other than home, so the way back leads to the
    // buttons tab. It does not return to tab 3.
    Tabs()->UserSelect(3);
    Click(ui::kIdSettings);
    EXPECT_FALSE(Shown(ui::kIdTabBar));
    EXPECT_FALSE(Shown(ui::kIdBattery));
    Click(ui::kIdSettingsBack);
    EXPECT_EQ(Tabs()->GetSelectItem(), 1) << "back returns to the buttons tab";
    EXPECT_TRUE(Shown(ui::kIdTabBar));
    EXPECT_TRUE(Shown(ui::kIdBattery));

    // A tab chosen while the settings page shows closes it.
    Click(ui::kIdSettings);
    // The tab bar is hidden while the settings page shows, so this is a selection that comes
    // without a visible tab to click.
    Tabs()->UserSelect(2);
    EXPECT_FALSE(Shown(ui::kIdSettingsPage));
    EXPECT_TRUE(Shown(ui::kIdSettings));
}

// With no device connected there is no buttons tab to return to, whatever was shown before.
TEST_F(MainWindowTest, BackWithoutADeviceGoesHome) {
    TestWindow& w = Make();
    (void)w;
    Click(ui::kIdSettings);
    Click(ui::kIdSettingsBack);
    EXPECT_EQ(Tabs()->GetSelectItem(), 0);
    EXPECT_TRUE(Shown(ui::kIdHomePage));
    EXPECT_FALSE(Shown(ui::kIdTabBar));
}

TEST_F(MainWindowTest, ChoosingAnotherConnectedDeviceAsksTheWorkerToSwitch) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    // Two models are now online while kVireo stays the selected one, so the click on card 1 is a
    // real change of device.
    w.SetDeviceState(kTalon, ConnectionMode::kReceiver, 1);
    w.ClearTasks();
    List()->UserClick(1);
    EXPECT_EQ(w.SelectedDevice(), kTalon);
    EXPECT_EQ(settings_.ReadDeviceType(), kTalon);
    EXPECT_EQ(C(ui::kIdLinkState)->GetTitle(), "Wireless") << "reached through its receiver";
    EXPECT_TRUE(SpinUntil([&] { return w.Tasks().size() >= 2; }));
    // The order counts: the switch comes first and 4, which brings the pages up to date, runs
    // after it.
    EXPECT_EQ(w.Tasks(), (std::vector<int>{2, 4}));
}

TEST_F(MainWindowTest, ChoosingAModelThatIsNotConnectedRefuses) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    // Set up before the click, because the message box opens inside the click handler and has to
    // be answered for the handler to return.
    MessageBoxAnswer answer(1);
    List()->UserClick(2);
    EXPECT_TRUE(answer.Seen());
    EXPECT_FALSE(Shown(ui::kIdTabBar));
    EXPECT_EQ(w.SelectedDevice(), kVireo);
    // The refused card is not left looking chosen.
    EXPECT_EQ(List()->GetSelectDevice(), kVireo);
    // The device stays kVireo, but no card is marked: -1 is the index for no selection.
    EXPECT_EQ(List()->GetSelectIndex(), -1);
}

TEST_F(MainWindowTest, TheWebsiteLinkStaysClearOfTheRestoreButton) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    List()->UserClick(0);
    // The middle width is the tight one, where the three controls come closest together; 1920
    // checks that the link moves with a wider window.
    for (int width : {1300, 1000, 1920}) {
        SCOPED_TRACE(width);
        w.SetWindowRect({0, 0, width, 788});
        Spin(20);
        const DUI::Rect link = C(ui::kIdWebsite)->GetRect();
        const DUI::Rect restore = C(ui::kIdRestore)->GetRect();
        const DUI::Rect version = C(ui::kIdVersion)->GetRect();
        EXPECT_LE(link.right, restore.left) << "the link runs under the restore button";
        EXPECT_GE(link.left, version.right) << "the link runs under the version line";
        // Left plus right equals the width exactly when the margins are equal: at width 1000, a
        // link from 400 to 600 gives 1000.
        EXPECT_EQ(link.left + link.right, width) << "still centred";
    }
}

TEST_F(MainWindowTest, APageTheModelDoesNotHaveOpensTheFirstTab) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    List()->UserClick(0);
    // A device without lighting hides tab 4. The window still has to cope with a request for it,
    // since callers pass a plain index.
    CurrentDevice noLighting;
    noLighting.deviceAttr = "kestrel_mini";
    noLighting.lighting = false;
    w.ShowCurrentDevice(kVireo, noLighting);
    ASSERT_FALSE(Tabs()->IsItemVisible(4));
    w.SelectPageTab(4);
    EXPECT_EQ(Tabs()->GetSelectItem(), 0);
    EXPECT_FALSE(Shown(ui::kIdLightPage));
    EXPECT_TRUE(Shown(ui::kIdHomePage));
}

// The worker's calls, made on another thread, reach the window on its own.
TEST_F(MainWindowTest, ViewsFollowPlugUnlinkAndUnplugFromTheWorkerThread) {
    TestWindow& w = Make();
    auto queue = w.ViewQueue();
    std::atomic<bool> onUiThread{true};
    // Wraps each call with a check of the thread it runs on. The flag is atomic and only ever goes
    // to false, so one call on the wrong thread shows at the end.
    auto post = [&](std::function<void()> call) {
        queue->Post([&onUiThread, call = std::move(call)] {
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
                onUiThread = false;
            }
            call();
        });
    };
    std::atomic<int> posted{0};
    // Joins the thread before returning, so the whole batch is in the queue, in order, when the
    // test starts to spin. The join also keeps the captured locals alive for as long as the thread
    // uses them.
    auto fromWorker = [&](std::function<void()> steps) {
        std::thread t([&] {
            steps();
            ++posted;
        });
        t.join();
    };

    // A wireless mouse through its receiver comes up.
    fromWorker([&] {
        post([&] { w.SetAllDeviceState(0); });
        post([&] { w.SetDeviceState(kTalon, ConnectionMode::kReceiver, 1); });
        post([&] { w.SetSelectDevice(kTalon); });
        post([&] { w.ShowDeviceView(); });
        post([&] { w.SetStateText(52, GetLanText(52)); });
        post([&] { w.ShowDeviceList(true); });
        post([&] { w.SetBatteryInfo(60, 1); });
        post([&] { w.SetDeviceBattery(kTalon, 1, 60); });
    });
    ASSERT_TRUE(SpinUntil([&] { return w.SelectedOnline(); }));
    // The selected device may count as online before the last calls of the batch have run, so the
    // loop spins on for the list and battery values checked next.
    Spin(50);
    EXPECT_TRUE(onUiThread);
    EXPECT_FALSE(Shown(ui::kIdNoDeviceText));
    EXPECT_TRUE(Shown(ui::kIdDeviceList));
    EXPECT_TRUE(List()->GetDevice(1)->online);
    EXPECT_EQ(List()->GetDevice(1)->battery, 60);
    EXPECT_EQ(window_->Get<DUI::BatteryCtrl>(ui::kIdBattery)->GetLevel(), 60);
    EXPECT_TRUE(window_->Get<DUI::CDeviceState>(ui::kIdLinkState)->IsOnline());
    List()->UserClick(1);
    EXPECT_TRUE(Shown(ui::kIdTabBar));

    // The mouse loses its link: no-device view, home tab.
    fromWorker([&] {
        post([&] { w.SetStateText(50, GetLanText(50)); });
        post([&] { w.SelectPageTab(0); });
        post([&] { w.ShowNoDeviceView(); });
        post([&] { w.SetDeviceState(kTalon, ConnectionMode::kReceiver, 0); });
        post([&] { w.ShowNoDevicePanels(true); });
        post([&] { w.ShowDeviceList(false); });
    });
    // Waits for the hidden list as well, because hiding it is the last step of the batch and the
    // earlier ones are then done.
    ASSERT_TRUE(SpinUntil([&] { return !w.SelectedOnline() && !Shown(ui::kIdDeviceList); }));
    EXPECT_TRUE(Shown(ui::kIdNoDeviceText));
    EXPECT_FALSE(Shown(ui::kIdTabBar));
    EXPECT_EQ(Tabs()->GetSelectItem(), 0);
    EXPECT_EQ(C(ui::kIdLinkState)->GetTitle(), "Offline");

    // Linked again: the device view with tab index 1.
    fromWorker([&] {
        post([&] { w.SetStateText(52, GetLanText(52)); });
        post([&] { w.SetDeviceState(kTalon, ConnectionMode::kReceiver, 1); });
        post([&] { w.ShowDeviceView(); });
        post([&] { w.ShowDeviceList(true); });
        post([&] { w.SelectPageTab(1); });
    });
    ASSERT_TRUE(SpinUntil([&] { return Shown(ui::kIdTabBar); }));
    EXPECT_TRUE(Shown(ui::kIdButtonPage));
    EXPECT_FALSE(Shown(ui::kIdNoDeviceText));

    // Unplugged.
    fromWorker([&] {
        post([&] { w.SetAllDeviceState(0); });
        post([&] { w.ShowNoDeviceView(); });
        post([&] { w.SetStateText(50, GetLanText(50)); });
        post([&] { w.SelectPageTab(0); });
        post([&] { w.ShowDeviceList(false); });
    });
    ASSERT_TRUE(SpinUntil([&] { return Shown(ui::kIdNoDeviceText); }));
    EXPECT_FALSE(w.AnyDeviceConnected());
    EXPECT_FALSE(Shown(ui::kIdTabBar));
    EXPECT_TRUE(Shown(ui::kIdHomePage));
    EXPECT_TRUE(onUiThread);
    // One for each batch, so no worker thread stopped halfway.
    EXPECT_EQ(posted.load(), 4);
}

TEST_F(MainWindowTest, NothingQueuedRunsAfterTheWindowWent) {
    TestWindow& w = Make();
    // The queue is held apart from the window, so it can still be asked after the teardown. It
    // then refuses new work and says so by returning false.
    auto queue = w.ViewQueue();
    bool ran = false;
    w.Teardown();
    EXPECT_FALSE(queue->Post([&] { ran = true; }));
    Spin(30);
    EXPECT_FALSE(ran);
}

TEST_F(MainWindowTest, TrayMenuHasTheExitEntryThatQuits) {
    TestWindow& w = Make();
    // Hidden first, so that the click on the tray icon has something to bring back.
    w.ShowWindow(false);
    w.PostMessage(gui::kWmTrayNotify, 0, gui::kTrayLeftDown);
    ASSERT_TRUE(SpinUntil([&] { return w.IsWindowVisible(); })) << "a left click brings it back";

    w.PostMessage(gui::kWmTrayNotify, 0, 516);  // right button down: nothing
    w.PostMessage(gui::kWmTrayNotify, 0, gui::kTrayRightUp);
    QMenu* menu = nullptr;
    // The menu opens from a posted message and belongs to no known parent, so the test looks
    // through the top-level widgets until a visible menu appears.
    ASSERT_TRUE(SpinUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<QMenu*>(top); m != nullptr && m->isVisible()) {
                menu = m;
            }
        }
        return menu != nullptr;
    }));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text().toStdString(), "Exit");
    // Triggering the action stands for the user's click and needs no mouse position.
    menu->actions().front()->trigger();
    EXPECT_TRUE(SpinUntil([&] { return w.TornDown(); }));
}

struct CloseCase {
    const char* exitMode;  // nullptr: no value stored
    bool tray;
    bool hides;
};

// Only the stored value "1" together with a tray hides the window. No value, an unknown value or a
// missing tray ends it, so the user is never left with a window that can't be reached.
TEST_F(MainWindowTest, CloseHidesOrEndsByExitMode) {
    const CloseCase cases[] = {
        {"1", true, true},  {"0", true, false}, {nullptr, true, false},
        {"2", true, false}, {"x", true, false}, {"1", false, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(std::string(c.exitMode != nullptr ? c.exitMode : "none") +
                     (c.tray ? " with tray" : " without tray"));
        if (c.exitMode != nullptr) {
            ASSERT_TRUE(settings_.WriteText(kSettingExitMode, c.exitMode));
        } else {
            // The rows share one store, so the value of the row before has to be removed to get
            // the case without one.
            settings_.Remove(kSettingExitMode);
        }
        // Each row needs a new window, since closing may have ended the last one.
        TestWindow& w = Make();
        w.trayPresent = c.tray;
        Click(ui::kIdClose);
        EXPECT_EQ(w.TornDown(), !c.hides);
        if (c.hides) {
            EXPECT_FALSE(w.IsWindowVisible());
            // The desktop's own close request does the same.
            w.ShowWindow(true);
            QWidget* top = DUI::detail::HostWidget(&w);
            top->close();
            EXPECT_FALSE(w.TornDown());
            EXPECT_FALSE(w.IsWindowVisible());
        }
        // In the rows that end the window this is a second Teardown, so the call has to bear being
        // repeated.
        window_->Teardown();
        window_.reset();
    }
}

TEST_F(MainWindowTest, LanguageSwitchRefreshesEveryPageWithoutRestart) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    // The stored name follows the default pattern, so the button shows the word of the current
    // language, two spaces and the number. A name of the user's own would be shown as it is.
    w.ShowProfileName(1, "Profile 1");
    // A page built later takes the language current then.
    ASSERT_TRUE(w.OpenPage(ui::kIdButtonPage));
    auto* combo = window_->Get<DUI::MComboBox>(ui::kIdLanguage);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetItemCount(), 2);
    // Item 0 is Chinese although the setup lists 1033 first, so the position in the list says
    // nothing about the language. The data of the item carries the number.
    EXPECT_EQ(combo->GetItemText(0), "简体中文");
    EXPECT_EQ(combo->GetItemText(1), "English");
    EXPECT_EQ(combo->GetCurData(), 1033);

    EXPECT_EQ(Tabs()->GetItemText(0), "Home");
    EXPECT_EQ(C(kButtonTitle)->GetTitle(), "Button Settings");
    EXPECT_EQ(C(ui::kIdLanguageLabel)->GetTitle(), "Language");
    EXPECT_EQ(C(ui::kIdProfile)->GetTitle(), "Profile  1");
    EXPECT_EQ(C(ui::kIdLinkState)->GetTitle(), "Wired");

    combo->SetCurSel(0);
    // Selecting an item in code doesn't count as a choice; the click notification is what makes
    // the window act on it.
    combo->Notify(DUI::kEventClick, 0);
    EXPECT_EQ(CurrentLanguage(), 2052);
    EXPECT_EQ(settings_.ReadLanguage(), 2052);
    EXPECT_EQ(DUI::Manager::GetFontName(), "Open Sans Semibold");
    EXPECT_EQ(Tabs()->GetItemText(0), "首页");
    EXPECT_EQ(C(kButtonTitle)->GetTitle(), "按键设置") << "the buttons page";
    EXPECT_EQ(C(ui::kIdLanguageLabel)->GetTitle(), GetLanText(600)) << "the settings page";
    EXPECT_NE(GetLanText(600), "Language");
    EXPECT_EQ(C(ui::kIdProfile)->GetTitle(), "配置  1") << "the profile word of the language";
    EXPECT_EQ(C(ui::kIdLinkState)->GetTitle(), GetLanText(51));
    EXPECT_EQ(C(ui::kIdClose)->GetTooltip(), GetLanText(5));
    EXPECT_EQ(C(ui::kIdVersion)->GetTitle(), GetLanText(17) + ": v1.0.0");

    // The refresh message does the same for a language made current elsewhere.
    SetCurrentLanguage(1033);
    // Making a language current only changes the texts that are looked up. The controls keep their
    // old titles until this message arrives.
    w.PostMessage(gui::kWmRefreshTexts, 0, 0);
    ASSERT_TRUE(SpinUntil([&] { return Tabs()->GetItemText(0) == "Home"; }));
    EXPECT_EQ(C(kButtonTitle)->GetTitle(), "Button Settings");

    // A language without a file: every text empty, the window still works.
    w.SetLanguage(1043);
    // The choice is stored even though no text file exists for it.
    EXPECT_EQ(settings_.ReadLanguage(), 1043);
    EXPECT_EQ(Tabs()->GetItemText(1), "");
    EXPECT_EQ(C(kButtonTitle)->GetTitle(), "");
    EXPECT_EQ(C(ui::kIdTitle)->GetTitle(), "");
    // The word is empty, which leaves the two spaces and the number.
    EXPECT_EQ(C(ui::kIdProfile)->GetTitle(), "  1");
    List()->UserClick(0);
    EXPECT_TRUE(Shown(ui::kIdTabBar));
}

TEST_F(MainWindowTest, UnknownMessagesAreIgnored) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    List()->UserClick(0);
    const int tab = Tabs()->GetSelectItem();
    EXPECT_EQ(w.DispatchWindowMessage(4242, 1, 2), 0);
    // With these parameters the quit message does nothing, as the check for TornDown below
    // confirms.
    EXPECT_EQ(w.DispatchWindowMessage(gui::kWmExternalQuit, 0, 611), 0);
    w.PostMessage(1693, 7, 7);
    Spin(30);
    EXPECT_FALSE(w.TornDown());
    EXPECT_EQ(Tabs()->GetSelectItem(), tab);
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(w.ActiveProfile(), 1);
}

TEST_F(MainWindowTest, ProfileMessagesSwitchImportAndExport) {
    TestWindow& w = Make();
    w.ClearTasks();
    // The first parameter is the action and the second the profile. A posted message is handled
    // later by the event loop, hence the wait; DispatchWindowMessage further down handles it
    // before returning.
    w.PostMessage(gui::kWmProfileNotify, ui::kProfileSwitch, 3);
    ASSERT_TRUE(SpinUntil([&] { return w.ActiveProfile() == 3; }));
    EXPECT_EQ(db_.GetActiveProfile(), 3);
    EXPECT_EQ(C(ui::kIdProfile)->GetTitle(), "Profile  3");
    EXPECT_TRUE(SpinUntil([&] { return w.Tasks().size() >= 2; }));
    EXPECT_EQ(w.Tasks(), (std::vector<int>{5, 4})) << "to the mouse, then the pages";

    w.ClearTasks();
    // The store holds profiles 1 to 4, so 99 is turned down before anything is written or queued.
    w.DispatchWindowMessage(gui::kWmProfileNotify, ui::kProfileSwitch, 99);
    EXPECT_EQ(w.ActiveProfile(), 3) << "not a profile of this store";
    EXPECT_EQ(db_.GetActiveProfile(), 3);

    // The two treat their number differently: import ignores the 2 and uses the active profile 3,
    // while export takes the 2 as given.
    w.DispatchWindowMessage(gui::kWmProfileNotify, ui::kProfileImport, 2);
    w.DispatchWindowMessage(gui::kWmProfileNotify, ui::kProfileExport, 2);
    EXPECT_EQ(profileFiles_->imports, (std::vector<int>{3})) << "into the current profile";
    EXPECT_EQ(profileFiles_->exports, (std::vector<int>{2}));
    Spin(20);
    EXPECT_TRUE(w.Tasks().empty());
}

// The store refuses the switch (a trigger planted behind its back stands
// for a failing disk): the window keeps the profile the store keeps.
TEST_F(MainWindowTest, ASwitchTheStoreRefusedChangesNothing) {
    TestWindow& w = Make();
    ASSERT_EQ(w.ActiveProfile(), 1);
    {
        // The block closes this second connection before the window writes, so the refusal comes
        // from the trigger and not from a lock.
        RawDb raw(db_.path());
        ASSERT_TRUE(
            raw.Exec("CREATE TRIGGER planted BEFORE UPDATE ON t_profile_data WHEN "
                     "NEW.status = 1 AND NEW.profile = 2 BEGIN SELECT RAISE(ABORT, "
                     "'planted'); END"));
    }
    w.ClearTasks();
    w.DispatchWindowMessage(gui::kWmProfileNotify, ui::kProfileSwitch, 2);
    // Tries the direct call as well as the message. Only this one can report the failure to its
    // caller.
    EXPECT_FALSE(w.ChooseProfile(2));
    EXPECT_EQ(w.ActiveProfile(), 1);
    EXPECT_EQ(db_.GetActiveProfile(), 1);
    Spin(20);
    EXPECT_TRUE(w.Tasks().empty()) << "nothing sent for a switch that did not happen";
}

// Profile 3 binds a macro of 102 key events, one more than the mouse takes,
// to two buttons: a switch to it sends the rest and says so (once for the
// macro). By hand it is said each time; following the window in front only
// when that profile's left-out buttons changed; a switch over the bus tells
// its caller instead.
TEST_F(MainWindowTest, ASwitchThatLeavesAButtonOutSaysSo) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    List()->UserClick(0);
    const int id = db_.CreateMacro("Long");
    ASSERT_GT(id, 0);
    // Replaces all events of the macro with count new ones, alternating key down and key up of one
    // key. The steps below use it to move the macro above and below what the mouse takes.
    auto events = [&](int count) {
        std::vector<store::MacroEvent> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(
                {0, id, i % 2 == 0 ? macros::kKeyDown : macros::kKeyUp, i, 0x41, 10, "A"});
        }
        return db_.ReplaceMacroEvents(id, made);
    };
    ASSERT_TRUE(events(102));
    // Both buttons share one macro, which is what makes a single message for two left-out buttons
    // worth checking. The bindings go to profile 3, which is not active yet.
    for (const int button : {2, 4}) {
        ASSERT_TRUE(features::AssignButtonFunction(db_, 3, button,
                                                   {features::kMacroBinding, id, 0, {}}, nullptr)
                        .Accepted());
    }

    // The three ways to switch differ in who is told: kChooser goes through the window message,
    // kAutomatic through the page services and kBus through ChooseProfile.
    enum class How { kChooser, kAutomatic, kBus };
    const struct {
        const char* what;
        How how;
        int profile;
        int grownTo;  // the macro's events before the switch; 0: as they are
        int told;     // the entries the message names; 0: no message
    } steps[] = {
        {"chosen", How::kChooser, 3, 0, 102},
        {"a profile without it", How::kChooser, 1, 0, 0},
        {"chosen again", How::kChooser, 3, 0, 102},
        {"automatic, away", How::kAutomatic, 1, 0, 0},
        {"automatic, back: told before", How::kAutomatic, 3, 0, 0},
        {"automatic, after the macro grew", How::kAutomatic, 3, 104, 104},
        {"automatic, away and back", How::kAutomatic, 1, 0, 0},
        {"automatic, back again", How::kAutomatic, 3, 0, 0},
        {"over the bus", How::kBus, 1, 0, 0},
        {"over the bus, to it", How::kBus, 3, 0, 0},
        {"chosen after all that", How::kChooser, 3, 0, 104},
        {"automatic, after it fits", How::kAutomatic, 3, 100, 0},
        {"automatic, after it grew past again", How::kAutomatic, 3, 102, 102},
    };
    // The steps build on each other and can't be reordered. The choice by hand reports 102, so the
    // automatic return with 102 is silent, while growth to 104 is news and is told. With 100
    // events the macro fits, which clears what was remembered; 102 is therefore told again later
    // although that number was reported before.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.grownTo > 0) {
            ASSERT_TRUE(events(step.grownTo));
        }
        w.ClearTasks();
        // Set up for the silent steps too, so that a message that should not come is noticed and
        // answered instead of blocking the test.
        MessageBoxAnswer answer(1, 5000);
        switch (step.how) {
            case How::kChooser:
                w.DispatchWindowMessage(gui::kWmProfileNotify, ui::kProfileSwitch, step.profile);
                break;
            case How::kAutomatic:
                ASSERT_TRUE(w.Services().SwitchProfile(step.profile));
                break;
            case How::kBus:
                ASSERT_TRUE(w.ChooseProfile(step.profile));
                break;
        }
        EXPECT_EQ(w.ActiveProfile(), step.profile);
        EXPECT_TRUE(SpinUntil([&] { return w.HasTask(5); })) << "the profile is still sent";
        if (step.told > 0) {
            ASSERT_TRUE(SpinUntil([&] { return answer.Seen(); }));
            EXPECT_EQ(answer.Message(), macros::TooLongForTheMouseText(id, step.told));
            EXPECT_EQ(answer.Title(), GetLanText(355));
        } else {
            // Absence can't be waited for, so the loop runs for a fixed time in which a message
            // would have shown.
            Spin(150);
            EXPECT_FALSE(answer.Seen()) << answer.Message();
        }
    }
}

TEST_F(MainWindowTest, ProfileButtonNeedsAnOnlineDevice) {
    TestWindow& w = Make();
    bool opened = false;
    // The hook runs when the chooser opens, so the flag shows that the refusal came before any
    // chooser was made.
    w.SetProfileChooserHook([&](ui::ProfileDlg&) { opened = true; });
    MessageBoxAnswer answer(1);
    Click(ui::kIdProfile);
    EXPECT_TRUE(answer.Seen());
    EXPECT_FALSE(opened);
}

TEST_F(MainWindowTest, ChooserOverTheButtonSwitchesToTheClickedProfile) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    List()->UserClick(0);
    w.ClearTasks();
    DUI::Rect chooserRect;
    std::vector<std::string> rows;
    w.SetProfileChooserHook([&](ui::ProfileDlg& dlg) {
        // The timer puts the steps off until the chooser's own event loop runs. By then it has its
        // place and its rows, and a click can close it.
        QTimer::singleShot(0, [&] {
            chooserRect = dlg.GetWindowRect();
            SaveArtefact(dlg, "profile-chooser-offscreen");
            auto* list = dlg.Get<DUI::MacroList>(ui::ProfileDlg::kList);
            for (int i = 0; i < list->GetItemCount(); ++i) {
                rows.push_back(list->GetItemText(i));
            }
            EXPECT_EQ(list->GetCurSel(), 0) << "the active profile is highlighted";
            // Rows count from 0 and profiles from 1, so row 2 is profile 3.
            list->SetCurSel(2);
            list->Notify(DUI::kEventClick, 2);
        });
    });
    // Returns only after the chooser has closed, so the values gathered in the hook can be read
    // straight away.
    Click(ui::kIdProfile);
    const DUI::Rect button = C(ui::kIdProfile)->GetRect();
    const DUI::Rect window = w.GetWindowRect();
    EXPECT_EQ(chooserRect.left, window.left + button.left);
    EXPECT_EQ(chooserRect.right, window.left + button.right);
    // The chooser ends 5 pixels above the button and starts 210 above it, which makes it 205 high.
    EXPECT_EQ(chooserRect.top, window.top + button.top - 210);
    EXPECT_EQ(chooserRect.bottom, window.top + button.top - 5);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Profile  1", "Profile  2", "Profile  3", "Profile  4"}));
    ASSERT_TRUE(SpinUntil([&] { return w.ActiveProfile() == 3; }));
    EXPECT_EQ(db_.GetActiveProfile(), 3);
    EXPECT_TRUE(SpinUntil([&] { return w.HasTask(5); }));
    // No chooser is open any more, so there is nothing to point to.
    EXPECT_EQ(w.OpenProfileChooser(), nullptr);
}

TEST_F(MainWindowTest, ARenameThenAClickElsewhereSwitchesToTheRenamedProfile) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    w.SetProfileChooserHook([&](ui::ProfileDlg& dlg) {
        QTimer::singleShot(0, [&] {
            auto* list = dlg.Get<DUI::MacroList>(ui::ProfileDlg::kList);
            list->SetCurSel(1);
            // Writes the new text into the row and then reports the edit as finished, the same two
            // steps that typing a name leads to.
            list->ModifyItemString(1, "");
            list->Notify(DUI::kEventEditFinished, 1);
            EXPECT_FALSE(dlg.NameEdited()) << "an empty name is ignored";
            list->ModifyItemString(1, "Work");
            list->Notify(DUI::kEventEditFinished, 1);
            EXPECT_TRUE(dlg.NameEdited());
            // Losing activation is how a click elsewhere reaches the chooser. It closes, and
            // because a name was edited it switches to the selected row 1, which is profile 2.
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(DUI::detail::HostWidget(&dlg), &deactivate);
        });
    });
    Click(ui::kIdProfile);
    std::string name;
    ASSERT_TRUE(db_.GetProfileName(2, name));
    EXPECT_EQ(name, "Work");
    ASSERT_TRUE(SpinUntil([&] { return w.ActiveProfile() == 2; }));
    EXPECT_EQ(C(ui::kIdProfile)->GetTitle(), "Work") << "a name of the user's own";
}

TEST_F(MainWindowTest, ImportButtonOfTheChooserImportsIntoTheCurrentProfile) {
    TestWindow& w = Make();
    PlugWired(w, kVireo);
    w.SetProfileChooserHook([&](ui::ProfileDlg& dlg) {
        QTimer::singleShot(0, [&] {
            // Row 3 is selected to show that it has no say: the import still goes into the active
            // profile 1.
            dlg.Get<DUI::MacroList>(ui::ProfileDlg::kList)->SetCurSel(3);
            dlg.FindControl(ui::ProfileDlg::kImport)->Notify(DUI::kEventClick, 0);
        });
    });
    Click(ui::kIdProfile);
    ASSERT_TRUE(SpinUntil([&] { return !profileFiles_->imports.empty(); }));
    EXPECT_EQ(profileFiles_->imports, (std::vector<int>{1}));
    EXPECT_EQ(w.ActiveProfile(), 1) << "no rename: no switch";
}

TEST_F(MainWindowTest, RestoreAsksFirstAndNeedsTheDevice) {
    TestWindow& w = Make();
    int forgotten = 0;
    // Counts how often the remembered device settings are dropped, which must happen only after
    // the user has confirmed.
    w.SetForgetSettingsRead([&] { ++forgotten; });
    {
        // Each answer lives in a block of its own, so only one is waiting for a box at a time.
        MessageBoxAnswer refusal(1);
        Click(ui::kIdRestore);
        EXPECT_TRUE(refusal.Seen()) << "offline: the refusal message";
    }
    PlugWired(w, kVireo);
    w.ClearTasks();
    {
        MessageBoxAnswer cancel(2);
        Click(ui::kIdSettingsRestore);
        EXPECT_TRUE(cancel.Seen());
    }
    Spin(30);
    EXPECT_FALSE(w.HasTask(20)) << "answered with the second button";
    EXPECT_EQ(forgotten, 0);
    {
        MessageBoxAnswer confirm(1);
        // The third of three buttons for the same action. It is reached through
        // DispatchControlEvent with its number, so its page need not have been built.
        w.DispatchControlEvent(ui::kIdVersionRestore, DUI::kEventClick, 0);
        EXPECT_TRUE(confirm.Seen());
    }
    EXPECT_TRUE(SpinUntil([&] { return w.HasTask(20); }));
    EXPECT_EQ(forgotten, 1);
}

TEST_F(MainWindowTest, LinksOpenInTheBrowserAndOtherFrameButtonsAct) {
    TestWindow& w = Make();
    Click(ui::kIdWebsite);
    Click(ui::kIdWebsiteLink);
    Click(ui::kIdFeedbackLink);
    Click(ui::kIdQaLink);
    EXPECT_EQ(urls_.opened,
              (std::vector<std::string>{"https://pointrix.example/", "https://pointrix.example/",
                                        "https://pointrix.example/feedback/",
                                        "https://pointrix.example/help/"}));
    // The result 0 means that the event was not handled, and the count below confirms that no
    // fifth address was opened.
    EXPECT_EQ(C(ui::kIdWebsite)->Notify(DUI::kEventFocusGained, 0), 0) << "only clicks act";
    EXPECT_EQ(urls_.opened.size(), 4u);

    w.ClearTasks();
    Click(ui::kIdSoftwareCheck);
    // 23 is the software version check that the window also queues at its start; Make has cleared
    // that first one.
    EXPECT_TRUE(SpinUntil([&] { return w.HasTask(23); }));
    w.DispatchControlEvent(ui::kIdMousePanel, DUI::kEventClick, 0);
    EXPECT_EQ(mousePanel_.launches, 1);
    EXPECT_EQ(w.DispatchControlEvent(96, DUI::kEventClick, 0), 0) << "modifier toggles: no action";
    EXPECT_EQ(w.DispatchControlEvent(67, 30, 0), 0) << "a click-only control ignores focus";
}

TEST_F(MainWindowTest, PageEventsAndMessagesReachTheirPages) {
    ui::FeaturePages pages;
    auto macros = std::make_unique<RecordingMacroPage>();
    auto version = std::make_unique<RecordingVersionPage>();
    // The plain pointers are taken before the pages move into the window, which owns them from
    // then on and must outlive their use here.
    RecordingMacroPage* m = macros.get();
    RecordingVersionPage* v = version.get();
    pages.macros = std::move(macros);
    pages.version = std::move(version);
    TestWindow& w = Make(std::move(pages));
    // A page is built when first shown; the latest of what it was told
    // before reaches it then, and no store is read for a page not shown.
    EXPECT_EQ(m->services, nullptr);
    EXPECT_FALSE(w.PageBuilt(ui::kIdMacroPage));
    EXPECT_TRUE(w.PageBuilt(ui::kIdSettingsPage));
    // Two requests are made for a page that isn't built. Only the last one, profile 2, reaches it
    // when it opens, and the same goes for the firmware labels V1.04 and V1.05.
    w.ShowPage(DeviceMainDlg::PageKind::kMacros, 3);
    w.ShowPage(DeviceMainDlg::PageKind::kMacros, 2);
    w.ShowFirmwareVersion(ConnectionMode::kCable, "Mouse Firmware: V1.04", "");
    w.ShowFirmwareVersion(ConnectionMode::kCable, "Mouse Firmware: V1.05", "");
    EXPECT_TRUE(m->reloads.empty());
    ASSERT_TRUE(w.OpenPage(ui::kIdMacroPage));
    EXPECT_TRUE(w.PageBuilt(ui::kIdMacroPage));
    ASSERT_NE(m->services, nullptr);
    EXPECT_EQ(&m->services->Window(), static_cast<DUI::MWindow*>(&w));
    EXPECT_DOUBLE_EQ(m->scale, 1.0);
    EXPECT_EQ(m->refreshes, 1) << "texts set once at creation";
    EXPECT_EQ(m->reloads, (std::vector<int>{2}));
    EXPECT_TRUE(v->firmware.empty()) << "the version page is not shown yet";

    EXPECT_EQ(w.DispatchControlEvent(156, 5, 3), 1) << "the macro list: any event";
    EXPECT_EQ(w.DispatchControlEvent(157, DUI::kEventClick, 0), 1);
    EXPECT_EQ(w.DispatchControlEvent(157, 30, 0), 0) << "a click-only control";
    // The refused event 30 of control 157 is missing here, so it was stopped before the page saw
    // it.
    EXPECT_EQ(m->controls, (std::vector<std::pair<int, int>>{{156, 5}, {157, 2}}));

    // Posted messages are handled in order, so once the offer sent last has arrived, the three
    // menu messages before it have arrived too.
    w.PostMessage(gui::kWmMacroListMenu, 0, 397);
    w.PostMessage(gui::kWmInsertEventMenu, 0, 410);
    w.PostMessage(gui::kWmRecordListMenu, 0, 415);
    // An offer is the version page's dialog: it is built for it.
    w.PostMessage(gui::kWmUpdateAvailable, 2, 1);
    ASSERT_TRUE(SpinUntil([&] { return !v->offers.empty(); }));
    EXPECT_EQ(m->menus,
              (std::vector<std::pair<unsigned, std::intptr_t>>{{gui::kWmMacroListMenu, 397},
                                                               {gui::kWmInsertEventMenu, 410},
                                                               {gui::kWmRecordListMenu, 415}}));
    // The offer carries the first parameter of the message, 2.
    EXPECT_EQ(v->offers, (std::vector<int>{2}));
    EXPECT_EQ(v->firmware, (std::vector<std::string>{"0 Mouse Firmware: V1.05"}));
    w.DispatchControlEvent(248, DUI::kEventClick, 0);
    EXPECT_EQ(v->controls, (std::vector<int>{248}));

    w.ShowPage(DeviceMainDlg::PageKind::kMacros, 4);
    EXPECT_EQ(m->reloads, (std::vector<int>{2, 4})) << "a built page is told at once";
    w.ShowFirmwareVersion(ConnectionMode::kReceiver, "Mouse Firmware: V1.06", "");
    EXPECT_EQ(v->firmware.back(), "1 Mouse Firmware: V1.06");
    w.PostMessage(gui::kWmRefreshTexts, 0, 0);
    ASSERT_TRUE(SpinUntil([&] { return m->refreshes == 2; }));
}

TEST(UrlOpenerTest, OnlyWebAddressesAreHandedOn) {
    EXPECT_TRUE(IsWebAddress("http://127.0.0.1/x"));
    EXPECT_TRUE(IsWebAddress("HTTPS://127.0.0.1"));
    EXPECT_FALSE(IsWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(IsWebAddress("/usr/bin/xterm"));
    EXPECT_FALSE(IsWebAddress("http://"));
    EXPECT_FALSE(IsWebAddress("http://a\nb"));
    EXPECT_FALSE(IsWebAddress(""));
}

TEST_F(MainWindowTest, LayoutScalesWithTheClientHeight) {
    TestWindow& w = Make();
    EXPECT_DOUBLE_EQ(w.LayoutScale(), 1.0);
    const DUI::Rect r = w.GetWindowRect();
    // The height is 591 of the 788 that count as full size, and 591 / 788 is 0.75. The width stays
    // at 1300, so only the height can have caused the change.
    w.SetWindowRect({r.left, r.top, r.left + 1300, r.top + 591});
    ASSERT_TRUE(SpinUntil([&] { return w.LayoutScale() != 1.0; }));
    EXPECT_DOUBLE_EQ(w.LayoutScale(), 0.75);
    const DUI::Rect noDevice = C(ui::kIdNoDevicePicture)->GetRect();
    // 375 by 60 is 0.75 of 500 by 80, so width and height both follow the scale taken from the
    // height.
    EXPECT_EQ(noDevice.Width(), 375);
    EXPECT_EQ(noDevice.Height(), 60);
    EXPECT_EQ(C(ui::kIdBottomStrip)->GetRect(), (DUI::Rect{1, 541, 1299, 590}));
    EXPECT_EQ(C(ui::kIdProfile)->GetRect(), (DUI::Rect{1130, 553, 1280, 579}));
}

}  // namespace
}  // namespace pointrix::test
