// The window with the real device worker and simulated mice: the views
// follow plugging, link changes and unplugging.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/gui/sim_script_runner.h"
#include "device/sim/sim_script.h"
#include "device/sim/simulated_hotplug.h"
#include "device/sim/simulated_mouse.h"
#include "device/sim/simulator_backend.h"
#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "support/no_browser.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/window_device_session.h"
#include "worker/device_worker.h"

namespace pointrix::test {
namespace {

// Model codes as the device list rows and the stored device type carry them.
constexpr int kTalon = 202;
constexpr int kVireo = 201;

// The real worker reads and writes the simulated mouse: it gets more time.
bool WaitFor(const std::function<bool()>& done) {
    return SpinUntil(done, 8000);
}

// Make builds a window with a live session, the tests change the simulated mouse through session_,
// and Row, IndexOf and Shown read back what the window displays. The changes arrive through the
// worker, so a test waits for a state before it checks the details.
class WorkerViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        // Language and theme are set before Make runs, so the window is built with the English
        // texts and the product's skin.
        SetLanguageProductDir(ProductDataDir());
        SetCurrentLanguage(1033);
        DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
        settings_ = SettingsStore(dir_ / "config");
    }
    void TearDown() override {
        // A test that did not call Make has no window here.
        if (window_ != nullptr) {
            window_->Teardown();
        }
    }

    // The order is fixed by what each step needs: the session is created against an existing
    // window, the window takes it over, and only then are the controls created and shown. Failures
    // are EXPECTs because the ASSERT macros need a function that returns void.
    ui::DeviceMainDlg& Make(const std::vector<std::string>& simulate) {
        ui::MainWindowSetup setup;
        setup.productDir = ProductDataDir();
        setup.settings = &settings_;
        setup.database = &db_;
        setup.languages = {1033, 2052};
        setup.urls = &noBrowser_;
        window_ = std::make_unique<ui::DeviceMainDlg>(setup);
        ui::DeviceSessionSetup devices;
        devices.productDir = ProductDataDir();
        devices.dataFolder = dir_ / "data";
        devices.settings = settings_;
        devices.database = &db_;
        devices.simulate = simulate;
        std::string error;
        auto session = ui::DeviceSession::Create(*window_, devices, &error);
        EXPECT_NE(session, nullptr) << error;
        // Taken before the move below, after which session no longer holds the object.
        session_ = session.get();
        window_->SetWorker(std::move(session));
        EXPECT_TRUE(window_->CreateMain());
        window_->Realize();
        window_->ShowWindow(true);
        return *window_;
    }

    // Returns null when the model has no row. The tests dereference the result at once and ask
    // again for each check, so none holds a row pointer across a change of the list.
    const DUI::CDeviceList::Device* Row(int code) const {
        const auto* list = window_->Get<DUI::CDeviceList>(ui::kIdDeviceList);
        for (int i = 0; i < list->GetDeviceCount(); ++i) {
            if (list->GetDevice(i)->code == code) {
                return list->GetDevice(i);
            }
        }
        return nullptr;
    }
    // UserClick wants the row's position and not the model code; -1 means there is no such row.
    int IndexOf(int code) const {
        const auto* list = window_->Get<DUI::CDeviceList>(ui::kIdDeviceList);
        for (int i = 0; i < list->GetDeviceCount(); ++i) {
            if (list->GetDevice(i)->code == code) {
                return i;
            }
        }
        return -1;
    }
    // A control that does not exist counts as not shown, so a false result does not prove that the
    // control is there but hidden.
    bool Shown(int id) const {
        const auto* c = window_->FindControl(id);
        return c != nullptr && c->IsVisible();
    }

    // Members are destroyed in reverse order, so window_ goes before the database, settings and
    // folder it was given. Keep it declared after them.
    NoBrowser noBrowser_;
    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    std::unique_ptr<ui::DeviceMainDlg> window_;
    // Not owned: the window holds the session, and this pointer is good only as long as the window
    // keeps it.
    ui::DeviceSession* session_ = nullptr;
};

TEST_F(WorkerViewTest, AWirelessMouseFollowsLinkAndPlugging) {
    ui::DeviceMainDlg& w = Make({"talon_wireless:receiver"});
    ASSERT_NE(session_->Simulator(), nullptr);
    ASSERT_EQ(session_->Simulator()->Mice().size(), 1u);
    // The handle is kept for the whole test, since the link changes, the unplugging and the
    // replugging all act on this one mouse.
    auto mouse = session_->Simulator()->Mice().front();

    // Start-up: the worker finds it, reads it and shows it.
    ASSERT_TRUE(WaitFor([&] { return w.SelectedOnline() && Row(kTalon)->battery == 85; }));
    EXPECT_TRUE(Row(kTalon)->online);
    EXPECT_EQ(Row(kTalon)->linkKind, ConnectionMode::kReceiver);
    EXPECT_EQ(Row(kTalon)->version, "v1.05");
    // The list also has a row for a model that is not simulated. Such a row exists but is offline,
    // so Row is not null here.
    EXPECT_FALSE(Row(kVireo)->online);
    EXPECT_EQ(window_->FindControl(ui::kIdLinkState)->GetTitle(), "Wireless");
    EXPECT_EQ(window_->Get<DUI::BatteryCtrl>(ui::kIdBattery)->GetLevel(), 85);
    EXPECT_FALSE(Shown(ui::kIdNoDeviceText));
    EXPECT_TRUE(Shown(ui::kIdDeviceList));
    EXPECT_EQ(settings_.ReadDeviceType(), kTalon);
    // The profile caption may be filled after the mouse is already online, so it gets a wait of
    // its own.
    ASSERT_TRUE(WaitFor([&] { return !window_->FindControl(ui::kIdProfile)->GetTitle().empty(); }));
    EXPECT_EQ(window_->FindControl(ui::kIdProfile)->GetTitle(), "Profile  1");
    EXPECT_TRUE(WaitFor([&] { return db_.CountLights(1) > 0; }))
        << "the page reload made the lighting rows of the model's modes";

    // Choosing the row opens the device view with its tabs. The picture can come later, hence the
    // wait before the grab.
    window_->Get<DUI::CDeviceList>(ui::kIdDeviceList)->UserClick(IndexOf(kTalon));
    EXPECT_TRUE(Shown(ui::kIdTabBar));
    ASSERT_TRUE(WaitFor([&] { return Shown(ui::kIdDevicePicture); }));
    {
        // For a look by eye.
        const auto dir = std::filesystem::path(POINTRIX_TEST_ARTEFACTS) / "main_window";
        std::filesystem::create_directories(dir);
        DUI::detail::HostWidget(window_.get())
            ->grab()
            .save(QString::fromStdString((dir / "wireless-buttons-tab-offscreen.png").string()));
    }

    // The mouse loses its receiver link: offline, home page, the notice.
    mouse->SetLinked(false);
    ASSERT_TRUE(WaitFor([&] { return !w.SelectedOnline(); }));
    // The list goes last, once the worker has refreshed the link.
    ASSERT_TRUE(WaitFor([&] { return Shown(ui::kIdNoDeviceText) && !Shown(ui::kIdDeviceList); }));
    EXPECT_EQ(window_->FindControl(ui::kIdLinkState)->GetTitle(), "Offline");
    EXPECT_FALSE(Shown(ui::kIdTabBar));
    EXPECT_FALSE(Row(kTalon)->online);

    // Linked again: the device view on the buttons tab.
    mouse->SetLinked(true);
    // Waits for the tab bar as well as the online state, because the mouse can be online before
    // the view has changed.
    ASSERT_TRUE(WaitFor([&] { return w.SelectedOnline() && Shown(ui::kIdTabBar); }))
        << "online " << w.SelectedOnline() << " tab bar " << Shown(ui::kIdTabBar) << " state "
        << window_->FindControl(ui::kIdLinkState)->GetTitle() << " linked " << mouse->Linked();
    EXPECT_FALSE(Shown(ui::kIdNoDeviceText));
    EXPECT_TRUE(Shown(ui::kIdButtonPage));
    EXPECT_EQ(w.LastItemId(), ui::kTabButtons);

    // Unplugged: the removal comes through the hot-plug monitor.
    ASSERT_TRUE(session_->SimulatedPlugs()->Unplug(mouse));
    // A lost link is awaited through SelectedOnline, a removed mouse through AnyDeviceConnected.
    // The view is waited for separately, as it may follow the state.
    ASSERT_TRUE(WaitFor([&] { return !w.AnyDeviceConnected(); }));
    ASSERT_TRUE(WaitFor([&] { return Shown(ui::kIdNoDeviceText); }));
    EXPECT_FALSE(Shown(ui::kIdDeviceList));
    EXPECT_FALSE(Shown(ui::kIdTabBar));
    EXPECT_EQ(window_->FindControl(ui::kIdLinkState)->GetTitle(), "Offline");

    // Plugged in again.
    auto again = session_->SimulatedPlugs()->Replug(mouse);
    ASSERT_NE(again, nullptr);
    // Being connected is not enough: the mouse must also have been found online again before the
    // list is expected.
    ASSERT_TRUE(WaitFor([&] { return w.AnyDeviceConnected() && w.SelectedOnline(); }));
    ASSERT_TRUE(WaitFor([&] { return Shown(ui::kIdDeviceList); }));
    EXPECT_FALSE(Shown(ui::kIdNoDeviceText));
}

// --sim-script as the window plays it: each step shows in the running window.
TEST_F(WorkerViewTest, AScriptedMouseChangesInTheRunningWindow) {
    ui::DeviceMainDlg& w = Make({"talon_wireless:receiver"});
    ASSERT_NE(session_->Simulator(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return w.SelectedOnline() && Row(kTalon)->battery == 85; }));
    const auto* battery = window_->Get<DUI::BatteryCtrl>(ui::kIdBattery);
    // Each state lasts long enough to be seen on a loaded machine.
    gui::SimScriptRunner runner(device::ParseSimScript("battery 40 1\n"
                                                       "wait 1500\n"
                                                       "battery 12 0\n"
                                                       "wait 1500\n"
                                                       "unlink\n"
                                                       "wait 1500\n"
                                                       "link\n"
                                                       "wait 1500\n"
                                                       "unplug\n"
                                                       "wait 1500\n"
                                                       "plug\n"),
                                *session_->SimulatedPlugs(), session_->Simulator()->Mice().front());
    // Started only once the window shows the initial 85, so the 40 awaited next can come only from
    // the script.
    runner.Start();

    // The second number of the battery step is the charging flag: "battery 40 1" shows as level 40
    // and charging, "battery 12 0" as level 12 and not charging. The waits below follow the
    // script's order, and each must see its state before the next step replaces it.
    ASSERT_TRUE(WaitFor([&] {
        return battery->GetLevel() == 40 && battery->IsCharging() && Row(kTalon)->battery == 40;
    })) << battery->GetLevel();
    ASSERT_TRUE(WaitFor([&] { return battery->GetLevel() == 12 && !battery->IsCharging(); }))
        << battery->GetLevel();
    ASSERT_TRUE(WaitFor([&] { return !w.SelectedOnline(); }));
    EXPECT_EQ(window_->FindControl(ui::kIdLinkState)->GetTitle(), "Offline");
    // Waits for the caption together with the state, so an "Offline" left from the step before
    // does not pass.
    ASSERT_TRUE(WaitFor([&] {
        return w.SelectedOnline() &&
               window_->FindControl(ui::kIdLinkState)->GetTitle() == "Wireless";
    }));
    ASSERT_TRUE(WaitFor([&] { return !w.AnyDeviceConnected() && Shown(ui::kIdNoDeviceText); }));
    ASSERT_TRUE(WaitFor([&] { return w.AnyDeviceConnected() && w.SelectedOnline(); }));
    ASSERT_TRUE(WaitFor([&] { return Shown(ui::kIdDeviceList) && Row(kTalon)->online; }));
    // Plugging in is the last step, so once its effect is visible the runner has nothing left to
    // play.
    EXPECT_TRUE(runner.Finished());
}

// Reaches the view by unplugging a cabled mouse from a running window, not by starting without
// one. This also covers the "Wired" caption.
TEST_F(WorkerViewTest, NoMouseShowsTheNoDeviceView) {
    ui::DeviceMainDlg& w = Make({"vireo:cable"});
    ASSERT_TRUE(WaitFor([&] { return w.SelectedOnline(); }));
    auto mouse = session_->Simulator()->Mice().front();
    EXPECT_EQ(window_->FindControl(ui::kIdLinkState)->GetTitle(), "Wired");
    ASSERT_TRUE(session_->SimulatedPlugs()->Unplug(mouse));
    ASSERT_TRUE(WaitFor([&] { return Shown(ui::kIdNoDeviceText) && !w.SelectedOnline(); }));
    EXPECT_FALSE(w.AnyDeviceConnected());
}

// Does without Make, which expects a session to come back. The window is local and its controls
// are not created, and window_ stays null, so TearDown has nothing to do.
TEST_F(WorkerViewTest, AnUnknownSimulatedModelIsRefused) {
    ui::MainWindowSetup setup;
    setup.settings = &settings_;
    setup.database = &db_;
    ui::DeviceMainDlg window(setup);
    ui::DeviceSessionSetup devices;
    devices.productDir = ProductDataDir();
    devices.dataFolder = dir_ / "data";
    devices.simulate = {"no_such_mouse"};
    std::string error;
    EXPECT_EQ(ui::DeviceSession::Create(window, devices, &error), nullptr);
    // The message must name the refused entry, so that a user with several entries can tell which
    // one is wrong.
    EXPECT_NE(error.find("no_such_mouse"), std::string::npos) << error;
}

}  // namespace
}  // namespace pointrix::test
