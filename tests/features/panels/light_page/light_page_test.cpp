// The lighting page in the real main window: what each mode shows, what a
// change stores and queues, the reset question, the read-back, and the page
// drawn for a wired mouse with lighting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "device/sim/simulated_mouse.h"
#include "device/sim/simulator_backend.h"
#include "features/lighting.h"
#include "features/panels/light_page/light_page_ids.h"
#include "features/panels/light_page/lighting_panel.h"
#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "support/message_box_answer.h"
#include "support/no_browser.h"
#include "support/run_process.h"
#include "support/simulated_mouse_window.h"
#include "support/task_recording_window.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/xvfb.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/window_device_session.h"
#include "worker/feature_seams.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using ui::DeviceMainDlg;

// Tests the lighting page at three levels: in a main window that records its tasks, with the
// device worker and a simulated mouse, and as a picture from the program itself. In the first, the
// fixture plays the worker's part: Make opens the window, ShowModel connects a model and fills its
// light rows, and the tests then use the controls and compare page, database and queued tasks.
// Tasks arrive from another thread, so they are read through TasksAfter and cleared through Drain.
// Task 8 writes the lighting and 17 asks for the reset.
constexpr int kVireo = 201;    // wired, all six modes, saving notice on
constexpr int kKestrel = 101;  // wired, no lighting
constexpr int kProfile = 1;

using TestWindow = TaskRecordingWindow;

// Each test gets its own directory, database and settings, but no window until it calls Make, and
// no model until it calls ShowModel, which needs that window.
class LightPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        SetLanguageProductDir(ProductDataDir());
        // The language is shared by the process, and the tests compare English captions, so it is
        // set anew for each test.
        SetCurrentLanguage(1033);
        DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
        settings_ = SettingsStore(dir_ / "config");
        fs::create_directories(dir_ / "data" / "db");
        ASSERT_TRUE(db_.OpenForDevice(dir_ / "data", "vireo"));
        // A new database numbers its profiles from 1, so the returned ids must be 1 to 4. The
        // first of them is kProfile.
        for (int n = 1; n <= 4; ++n) {
            store::ProfileInfo p;
            p.name = "Profile " + std::to_string(n);
            ASSERT_EQ(db_.AddProfile(p), n);
        }
        ASSERT_TRUE(db_.SetActiveProfile(kProfile));
        ASSERT_TRUE(catalog_.Load(ProductDataDir()));
    }
    void TearDown() override {
        // Teardown comes before the window is freed, and a test that never called Make has no
        // window to close. The short spin afterwards lets events still in the queue run out.
        if (window_ != nullptr) {
            window_->Teardown();
            window_.reset();
        }
        Spin(20);
    }

    TestWindow& Make() {
        ui::MainWindowSetup setup;
        setup.productDir = ProductDataDir();
        setup.settings = &settings_;
        setup.database = &db_;
        setup.languages = {1033, 2052};
        setup.urls = &urls_;
        ui::FeaturePages pages;
        // The window takes ownership of the panel, so a plain pointer is kept before the move to
        // let tests ask for the current mode.
        auto panel = std::make_unique<ui::LightingPanel>();
        panel_ = panel.get();
        pages.lighting = std::move(panel);
        window_ = std::make_unique<TestWindow>(std::move(setup), std::move(pages));
        // EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(window_->CreateMain());
        window_->Realize();
        window_->ShowWindow(true);
        // Opening the window queues at least two tasks of its own. They are awaited and dropped
        // here, or they would turn up late in a test's list.
        EXPECT_TRUE(SpinUntil([&] { return window_->Tasks().size() >= 2; }));
        window_->ClearTasks();
        return *window_;
    }

    // What the worker does for a wired mouse: it shows the model, reloads
    // the lighting page (its store part first) and the user picks the tab.
    void ShowModel(int model) {
        CurrentDevice device;
        ASSERT_TRUE(LoadCurrentDevice(catalog_, model, ProductDataDir(), device));
        // All devices are set to state 0 before one is connected, so a second ShowModel does not
        // leave the previous model connected.
        window_->SetAllDeviceState(0);
        window_->SetDeviceState(model, ConnectionMode::kCable, 1);
        window_->SetSelectDevice(model);
        window_->ShowDeviceView();
        window_->SetStateText(51, GetLanText(51));
        window_->ShowDeviceList(true);
        window_->ShowCurrentDevice(model, device);
        // The shared pointer is built from an empty owner, so it points at db_ without ever
        // deleting it. The database stays a member of the fixture and must outlive the reloader.
        const auto reloader = device::MakeFeaturePageReloader(
            std::shared_ptr<store::SettingsDatabase>(std::shared_ptr<void>(), &db_));
        if (device.lighting) {
            // The rows have to be in the store before the page is shown, because the page fills
            // its mode list and values from them. A model without lighting skips all of this.
            reloader->ReloadLighting(kProfile, device);
            window_->ShowPage(DeviceMainDlg::PageKind::kLighting, kProfile);
            window_->SelectPageTab(4);
        }
        Drain();
    }

    // Forgets the tasks queued so far, once the worker thread has taken them.
    void Drain() {
        // Clearing at once would miss tasks that the worker thread has not yet taken, and they
        // would then be counted for the next step.
        Spin(60);
        window_->ClearTasks();
    }

    DUI::MControl* C(int id) const { return window_->FindControl(id); }
    // A control that does not exist counts as not shown, so a negative check also passes when the
    // page was never built.
    bool Shown(int id) const { return C(id) != nullptr && C(id)->IsVisible(); }
    DUI::MComboBox* Modes() const { return window_->Get<DUI::MComboBox>(ui::kIdLightMode); }
    template <class T>
    T* Get(int id) const {
        return window_->Get<T>(id);
    }
    store::LightSetting Row(int mode) const {
        store::LightSetting row;
        // If the row is missing, the failure is noted with the mode number and a default row is
        // returned, so the test goes on.
        EXPECT_TRUE(db_.GetLight(kProfile, mode, row)) << mode;
        return row;
    }
    // The user's choice of a mode in the drop-down.
    void ChooseMode(int mode) {
        DUI::MComboBox* combo = Modes();
        // Modes are found by their number, not by row: Off is mode 0 but stands last in the list.
        // The click is sent with the row found, after the selection is set.
        for (int i = 0; i < combo->GetItemCount(); ++i) {
            if (combo->GetItemData(i) == mode) {
                combo->SetCurSel(i);
                combo->Notify(DUI::kEventClick, i);
                return;
            }
        }
        ADD_FAILURE() << "no mode " << mode << " in the list";
    }
    // The tasks queued, once the worker thread has taken them.
    std::vector<int> TasksAfter(std::size_t expected) {
        // Waits up to a second for the expected number, then a little longer so that a surplus
        // write shows up as well. With 0 expected the first wait ends at once, and only the 30 ms
        // remain to catch a task that should not be there.
        SpinUntil([&] { return window_->Tasks().size() >= expected; }, 1000);
        Spin(30);
        return window_->Tasks();
    }

    // Members are destroyed in reverse order, so the window goes first and the settings, database
    // and URL object it was given pointers to are still there.
    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    DeviceCatalog catalog_;
    NoBrowser urls_;
    // Owned by the window, so it must not be used after the window is reset.
    ui::LightingPanel* panel_ = nullptr;
    std::unique_ptr<TestWindow> window_;
};

TEST_F(LightPageTest, AFreshProfileListsEveryModeWithModeOneActive) {
    Make();
    ShowModel(kVireo);
    // Loading a profile with no lighting yet creates one row for each mode the model has.
    EXPECT_EQ(db_.CountLights(kProfile), 6);
    ASSERT_EQ(Modes()->GetItemCount(), 6);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Flow", 1}, {"Breathing", 2}, {"Steady", 3}, {"Neon", 4}, {"Rainbow Wave", 5}, {"Off", 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Modes()->GetItemText(i), expected[i].first);
        EXPECT_EQ(Modes()->GetItemData(i), expected[i].second);
    }
    EXPECT_EQ(Modes()->GetCurData(), 1);
    EXPECT_EQ(panel_->CurrentMode(), 1);
    EXPECT_EQ(C(ui::kIdBrightnessValue)->GetTitle(), "Brightness: 100%");
    EXPECT_EQ(C(ui::kIdSpeedValue)->GetTitle(), "Speed: 2");
    // Brightness runs from 0 to 4 with 25% a step: the stored 4 shows as 100%, and 1 as 25%.
    EXPECT_EQ(Get<DUI::LightSlider>(ui::kIdBrightnessSlider)->GetRange(), 4);
    EXPECT_EQ(Get<DUI::LightSlider>(ui::kIdSpeedSlider)->GetPos(), 2);
    EXPECT_EQ(C(ui::kIdLightTitle)->GetTitle(), "Lighting Settings");
    EXPECT_TRUE(TasksAfter(0).empty()) << "showing the page sends nothing";
}

// One row for each mode with the groups it shows. The backdrop grows with them: 170 with no
// parameters, 430 with the sliders, 658 once the colours are added.
struct ModeCase {
    int mode;
    bool brightness;
    bool speed;
    bool colour;
    bool colourSlots;
    int backdropHeight;  // design pixels
};

TEST_F(LightPageTest, EachModeShowsTheParametersItUses) {
    TestWindow& w = Make();
    ShowModel(kVireo);
    const ModeCase cases[] = {
        {1, true, true, false, false, 430}, {2, true, true, true, true, 658},
        {3, true, false, true, false, 658}, {4, true, true, false, false, 430},
        {5, true, true, false, false, 430}, {0, false, false, false, false, 170},
    };
    const double s = w.LayoutScale();
    for (const ModeCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Drain();
        // Mode 1 is already active in the first round, yet choosing it still queues a write. Drain
        // before each choice keeps the rounds apart.
        ChooseMode(c.mode);
        EXPECT_EQ(panel_->CurrentMode(), c.mode);
        EXPECT_EQ(db_.GetActiveLightMode(kProfile), c.mode) << "the active row follows";
        for (int id : {ui::kIdBrightnessSlider, ui::kIdBrightnessValue, ui::kIdLightEffectLabel}) {
            EXPECT_EQ(Shown(id), c.brightness) << id;
        }
        EXPECT_EQ(Shown(ui::kIdSpeedSlider), c.speed);
        EXPECT_EQ(Shown(ui::kIdSpeedValue), c.speed);
        for (int id : {ui::kIdPalette, ui::kIdFirstSwatch, ui::kIdLastSwatch, ui::kIdRedEdit,
                       ui::kIdColourPreview}) {
            EXPECT_EQ(Shown(id), c.colour) << id;
        }
        for (int id : {ui::kIdSlotsLabel, ui::kIdFirstSlot, ui::kIdLastSlot}) {
            EXPECT_EQ(Shown(id), c.colourSlots) << id;
        }
        // The page cuts the scaled height to whole pixels, so the expected value is cut in the
        // same way, not rounded.
        EXPECT_EQ(C(ui::kIdLightBackdrop)->GetRect().Height(),
                  static_cast<int>(c.backdropHeight * s));
        EXPECT_EQ(TasksAfter(1), (std::vector<int>{8})) << "one write of the lighting";
    }
    EXPECT_NE(w.SavingNotice(), nullptr) << "the model asks for the saving notice";
}

TEST_F(LightPageTest, SlidersShowWhileDraggingAndStoreOnRelease) {
    TestWindow& w = Make();
    ShowModel(kVireo);
    auto* brightness = Get<DUI::LightSlider>(ui::kIdBrightnessSlider);
    brightness->UserMove(1, false);
    // The caption follows the drag while the row keeps 4. Only the release, with true as second
    // argument, stores 1 and queues the write.
    EXPECT_EQ(C(ui::kIdBrightnessValue)->GetTitle(), "Brightness: 25%");
    EXPECT_EQ(Row(1).brightness, 4) << "dragging stores nothing";
    EXPECT_TRUE(TasksAfter(0).empty());
    brightness->UserMove(1, true);
    EXPECT_EQ(Row(1).brightness, 1);
    EXPECT_EQ(TasksAfter(1), (std::vector<int>{8}));

    Drain();
    auto* speed = Get<DUI::LightSlider>(ui::kIdSpeedSlider);
    speed->UserMove(3, false);
    // While dragging, the caption uses the full-width colon U+FF1A, given here as its UTF-8 bytes;
    // after a refresh it has an ordinary colon and a space. The literal is split because a hex
    // escape takes every hex digit that follows, so the 3 would become part of it.
    EXPECT_EQ(C(ui::kIdSpeedValue)->GetTitle(),
              "Speed\xEF\xBC\x9A"
              "3");
    EXPECT_EQ(Row(1).speed, 2);
    speed->UserMove(3, true);
    EXPECT_EQ(Row(1).speed, 3);
    EXPECT_EQ(TasksAfter(1), (std::vector<int>{8}));
    w.ShowPage(DeviceMainDlg::PageKind::kLighting, kProfile);
    EXPECT_EQ(C(ui::kIdSpeedValue)->GetTitle(), "Speed: 3") << "after a refresh";
    EXPECT_EQ(C(ui::kIdBrightnessValue)->GetTitle(), "Brightness: 25%");
}

TEST_F(LightPageTest, ASwatchColourGoesToTheSlotThatIsOn) {
    Make();
    ShowModel(kVireo);
    ChooseMode(2);
    EXPECT_TRUE(Get<DUI::CColorButton>(ui::kIdFirstSlot)->GetCheck()) << "slot 1 starts on";
    // The slots exclude each other: turning the third on turns the first off, and the next colour
    // goes to index 2.
    Get<DUI::CColorButton>(ui::kIdFirstSlot + 2)->Activate();
    EXPECT_FALSE(Get<DUI::CColorButton>(ui::kIdFirstSlot)->GetCheck());
    Drain();
    auto* blue = Get<DUI::CColorButton>(ui::kIdFirstSwatch + 2);
    // Red is the low byte, so 0xFF0C00 means red 0, green 12 and blue 255, the numbers expected in
    // the three fields below.
    ASSERT_EQ(blue->GetColor(), 0xFF0C00u);
    blue->Activate();
    EXPECT_EQ(TasksAfter(1), (std::vector<int>{8}));
    const store::LightSetting row = Row(2);
    EXPECT_EQ(row.color_value[2], 0xFF0C00);
    EXPECT_EQ(row.color_value[0], 0x0000FF) << "colour 1 stays slot 1's";
    EXPECT_EQ(Get<DUI::CColorButton>(ui::kIdFirstSlot + 2)->GetColor(), 0xFF0C00u);
    EXPECT_EQ(Get<DUI::MEdit>(ui::kIdRedEdit)->GetEditText(), "0");
    EXPECT_EQ(Get<DUI::MEdit>(ui::kIdGreenEdit)->GetEditText(), "12");
    EXPECT_EQ(Get<DUI::MEdit>(ui::kIdBlueEdit)->GetEditText(), "255");
    EXPECT_EQ(Get<DUI::CArea>(ui::kIdColourPreview)->GetColor(), 0xFF0C00u);
    {
        // Every group at once, for a look by eye.
        const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "light_page";
        fs::create_directories(dir);
        // The tab is chosen again so that the lighting page is in front when the window is drawn
        // into the picture.
        window_->SelectPageTab(4);
        QWidget* top = DUI::detail::HostWidget(window_.get());
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(
            top->grab().save(QString::fromStdString((dir / "breathing-offscreen.png").string())));
    }

    // A one-colour mode: colour 1 itself.
    ChooseMode(3);
    Drain();
    // Slot 3 was the last one turned on, but Steady has no slots, so the colour must land in index
    // 0 whatever slot was used before.
    Get<DUI::CColorButton>(ui::kIdFirstSwatch + 4)->Activate();
    EXPECT_EQ(Row(3).color_value[0], 0x06FF00);
    EXPECT_EQ(TasksAfter(1), (std::vector<int>{8}));
}

TEST_F(LightPageTest, TypedAndPickedColoursAreStored) {
    Make();
    ShowModel(kVireo);
    ChooseMode(3);
    Drain();
    auto* red = Get<DUI::MEdit>(ui::kIdRedEdit);
    auto* green = Get<DUI::MEdit>(ui::kIdGreenEdit);
    auto* blue = Get<DUI::MEdit>(ui::kIdBlueEdit);
    // Green and blue are filled in without an event, so nothing is stored yet. The commit of red
    // then takes all three fields together.
    green->SetEditText("16");
    blue->SetEditText("32");
    red->SetEditText("300");
    red->Notify(DUI::kEventEditCommitted, 0);
    EXPECT_EQ(red->GetEditText(), "255") << "clamped and shown";
    // Red 300 is limited to 255, so the stored value is 255 + 4096 + 2097152 = 2101503. Emptying
    // the field later counts as 0 and leaves 2101248.
    EXPECT_EQ(Row(3).color_value[0], 255 + 256 * 16 + 65536 * 32);
    EXPECT_EQ(TasksAfter(1), (std::vector<int>{8}));
    red->SetEditText("");
    red->Notify(DUI::kEventEditCommitted, 0);
    EXPECT_EQ(red->GetEditText(), "0");
    EXPECT_EQ(Row(3).color_value[0], 256 * 16 + 65536 * 32);

    // The colour field: the fields follow while picking, the row on letting go.
    Drain();
    // Marks a swatch first, so that the loop below really shows that picking a free colour clears
    // it.
    Get<DUI::CColorButton>(ui::kIdFirstSwatch)->SetCheck(true);
    auto* palette = Get<DUI::MPalette>(ui::kIdPalette);
    palette->PickColor(0x336699);
    for (int id = ui::kIdFirstSwatch; id <= ui::kIdLastSwatch; ++id) {
        EXPECT_FALSE(Get<DUI::CColorButton>(id)->GetCheck()) << id;
    }
    // 0x336699 splits into red 0x99 = 153, green 0x66 = 102 and blue 0x33 = 51.
    EXPECT_EQ(red->GetEditText(), "153");
    EXPECT_EQ(green->GetEditText(), "102");
    EXPECT_EQ(blue->GetEditText(), "51");
    EXPECT_EQ(Row(3).color_value[0], 256 * 16 + 65536 * 32) << "not stored while picking";
    EXPECT_TRUE(TasksAfter(0).empty());
    // Letting go is the one moment that stores and writes. Doing it on every pick would send a
    // stream of writes to the mouse.
    palette->FinishPick();
    EXPECT_EQ(Row(3).color_value[0], 0x336699);
    EXPECT_EQ(TasksAfter(1), (std::vector<int>{8}));
}

TEST_F(LightPageTest, ResetAsksFirstThenReadsTheMouseBack) {
    TestWindow& w = Make();
    ShowModel(kVireo);
    {
        // The question opens and closes within Notify, so the answer must be set up before it and
        // checked with Seen after it.
        MessageBoxAnswer no(2);
        C(ui::kIdLightReset)->Notify(DUI::kEventClick, 0);
        EXPECT_TRUE(no.Seen());
    }
    EXPECT_TRUE(TasksAfter(0).empty()) << "declined: nothing";
    {
        MessageBoxAnswer yes(1);
        C(ui::kIdLightReset)->Notify(DUI::kEventClick, 0);
        EXPECT_TRUE(yes.Seen());
    }
    EXPECT_EQ(TasksAfter(1), (std::vector<int>{17}));

    // What the worker stores of the mouse's answer, then shows.
    ASSERT_TRUE(features::StoreLightingReadBack(db_, kProfile, 3, 1, 0));
    w.ShowPage(DeviceMainDlg::PageKind::kLighting, kProfile);
    // The stored answer was mode 3 with brightness 1 and speed 0, so the page must switch to
    // Steady, show 25%, hide the speed slider and show the colour field.
    EXPECT_EQ(Modes()->GetCurData(), 3);
    EXPECT_EQ(C(ui::kIdBrightnessValue)->GetTitle(), "Brightness: 25%");
    EXPECT_FALSE(Shown(ui::kIdSpeedSlider));
    EXPECT_TRUE(Shown(ui::kIdPalette));
}

TEST_F(LightPageTest, AModelWithoutModeOneShowsNothingUntilAModeIsChosen) {
    TestWindow& w = Make();
    CurrentDevice device;
    ASSERT_TRUE(LoadCurrentDevice(catalog_, kVireo, ProductDataDir(), device));
    // The description is altered before the window sees it, which is why ShowModel, loading its
    // own copy, cannot be used. Entries 0 and 2 are on, so only Off and Breathing remain.
    device.lightModes = {true, false, true, false, false, false};
    w.ShowCurrentDevice(kVireo, device);
    ASSERT_TRUE(features::EnsureLightRows(db_, kProfile, device.lightModes));
    w.ShowPage(DeviceMainDlg::PageKind::kLighting, kProfile);
    w.SelectPageTab(4);
    EXPECT_EQ(Modes()->GetItemCount(), 2);
    EXPECT_EQ(Modes()->GetCurSel(), -1);
    // No row is active, so the page has no mode at all: -1, not 0, because 0 is a real mode, Off.
    EXPECT_EQ(panel_->CurrentMode(), -1);
    EXPECT_FALSE(Shown(ui::kIdBrightnessSlider));
    // A colour picked without a mode has no row to go to. It must be ignored and not stored under
    // a wrong mode.
    Get<DUI::MPalette>(ui::kIdPalette)->FinishPick();
    EXPECT_TRUE(TasksAfter(0).empty()) << "no mode, no write";
    ChooseMode(2);
    EXPECT_EQ(db_.GetActiveLightMode(kProfile), 2);
    EXPECT_EQ(TasksAfter(1), (std::vector<int>{8}));
}

TEST_F(LightPageTest, AModelWithoutLightingHasNoLightingTab) {
    TestWindow& w = Make();
    auto* tabs = w.Get<DUI::MTabCtrl>(ui::kIdTabBar);
    ShowModel(kVireo);
    EXPECT_TRUE(tabs->IsItemVisible(4));
    w.SelectPageTab(4);
    EXPECT_TRUE(Shown(ui::kIdLightPage));
    ShowModel(kKestrel);
    EXPECT_FALSE(tabs->IsItemVisible(4));
    // The tab in use has just disappeared, so the window must move to one that still exists. The
    // mode list is emptied as well, so no modes of the former model are left.
    EXPECT_EQ(tabs->GetSelectItem(), 1) << "off the lighting page";
    EXPECT_FALSE(Shown(ui::kIdLightPage));
    EXPECT_EQ(Modes()->GetItemCount(), 0);
    ShowModel(kVireo);
    EXPECT_TRUE(tabs->IsItemVisible(4));
}

TEST_F(LightPageTest, TheLanguageSwitchRenamesTheModes) {
    TestWindow& w = Make();
    ShowModel(kVireo);
    ChooseMode(3);
    w.SetLanguage(2052);
    EXPECT_EQ(Modes()->GetItemText(2), GetLanText(282));
    EXPECT_NE(Modes()->GetItemText(2), "Steady");
    // The list gets new captions, so the choice has to be kept by mode number and not by the text
    // shown.
    EXPECT_EQ(Modes()->GetCurData(), 3) << "the mode shown stays";
    EXPECT_EQ(C(ui::kIdLightTitle)->GetTitle(), GetLanText(265));
    w.SetLanguage(1033);
}

// --- with the device worker and a simulated mouse ---

TEST(LightPageWorkerTest, ChangesReachTheSimulatedMouseAndTheResetReadsItBack) {
    ui::FeaturePages pages;
    auto panel = std::make_unique<ui::LightingPanel>();
    // The panel is moved into the window below; this pointer stays valid only as long as the rig's
    // window lives.
    ui::LightingPanel* lighting = panel.get();
    pages.lighting = std::move(panel);
    SimulatedMouseWindow rig(std::move(pages));
    std::string error;
    ASSERT_TRUE(rig.Start(&error)) << error;
    DeviceMainDlg& w = rig.window();
    store::SettingsDatabase& db = rig.db();
    auto mouse = rig.mouse();
    ASSERT_TRUE(SpinUntil([&] { return w.SelectedOnline(); }, 8000));
    // The page is built when first shown, with what the worker told it before.
    w.SelectPageTab(4);
    auto* combo = w.Get<DUI::MComboBox>(ui::kIdLightMode);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(SpinUntil([&] { return combo->GetItemCount() == 6; }, 8000));
    // Each call takes a new copy of the simulated memory, so a condition that polls it sees what
    // has been written since.
    auto lightBlock = [&] { return mouse->Memory().blocks[0x05]; };
    // The worker reads the mouse's settings once it is connected; after that the page is the
    // user's.
    ASSERT_TRUE(SpinUntil(
        [&] {
            for (const auto& f : mouse->ReceivedFrames()) {
                if (f.size() > 1 && f[1] == 0x17) {
                    return true;
                }
            }
            return false;
        },
        8000));
    // Leaves time for the settings read to finish. A late answer could otherwise replace the mode
    // chosen next with the one from the mouse.
    Spin(300);

    for (int i = 0; i < combo->GetItemCount(); ++i) {
        if (combo->GetItemData(i) == 3) {
            combo->SetCurSel(i);
            combo->Notify(DUI::kEventClick, i);
        }
    }
    ASSERT_EQ(lighting->CurrentMode(), 3);
    ASSERT_TRUE(SpinUntil([&] { return lightBlock()[0] == 3; }, 5000)) << "the mode is sent";
    w.Get<DUI::LightSlider>(ui::kIdBrightnessSlider)->UserMove(2, true);
    // Byte 1 of the block holds brightness in the upper four bits and speed in the lower four, so
    // the shift leaves the brightness.
    ASSERT_TRUE(SpinUntil([&] { return (lightBlock()[1] >> 4) == 2; }, 5000))
        << "the brightness is sent";

    // The mouse's own lighting: flow, brightness 1, speed 3.
    device::MouseMemory memory = mouse->Memory();
    memory.blocks[0x05][0] = 1;
    // 0x13 is brightness 1 and speed 3. Both differ from a fresh profile's 4 and 2, so the
    // captions checked below can only come from this block.
    memory.blocks[0x05][1] = 0x13;
    // The changes were made to a copy and take effect only when it is handed back. It has to be in
    // place before the reset, which makes the worker read the mouse.
    mouse->SetMemory(memory);
    {
        MessageBoxAnswer yes(1);
        w.FindControl(ui::kIdLightReset)->Notify(DUI::kEventClick, 0);
        EXPECT_TRUE(yes.Seen());
    }
    ASSERT_TRUE(SpinUntil([&] { return lighting->CurrentMode() == 1; }, 5000));
    EXPECT_EQ(combo->GetCurData(), 1);
    EXPECT_EQ(w.FindControl(ui::kIdBrightnessValue)->GetTitle(), "Brightness: 25%");
    EXPECT_EQ(w.FindControl(ui::kIdSpeedValue)->GetTitle(), "Speed: 3");
    EXPECT_EQ(db.GetActiveLightMode(w.ActiveProfile()), 1);
    // Closes the window while the rig's database and mouse still exist, then lets remaining events
    // run.
    w.Teardown();
    Spin(20);
}

// --- the real program under Xvfb ---

std::size_t ColourCount(const QImage& image) {
    // Every fifth pixel in both directions is enough to tell a drawn page from a blank one and
    // keeps the set small.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

TEST(LightPageScreenshotTest, TheLightingPageOfAWiredMouse) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "light_page";
    fs::create_directories(dir);
    const fs::path png = dir / "lighting-vireo-1033.png";
    // Without this, a picture from an earlier run would pass even if the program saved none.
    fs::remove(png);
    TempDir home;
    // Fixes the language of the program, which reads its settings below XDG_CONFIG_HOME, so the
    // picture does not depend on the system's language.
    ASSERT_TRUE(
        WriteFile(home / "config" / "Pointrix" / "settings.ini", "[settings]\nLCID=1033\n"));
    const ProcessResult r = RunProcess(
        XvfbRun(),
        WithOwnDisplay({"-a", "-s", "-screen 0 1600x1000x24", "/usr/bin/env", "-u",
                        "QT_QPA_PLATFORM", "XDG_CONFIG_HOME=" + (home / "config").string(),
                        "XDG_DATA_HOME=" + (home / "data").string(),
                        "XDG_RUNTIME_DIR=" + home.path().string(), (BinDir() / "pointrix").string(),
                        "--product-dir", ProductDataDir().string(), "--simulate", "vireo:cable",
                        "--page", "4", "--screenshot", png.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(ColourCount(image), 20u);
}

}  // namespace
}  // namespace pointrix::test
