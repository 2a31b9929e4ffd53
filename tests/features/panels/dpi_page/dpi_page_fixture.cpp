/*
 * Builds the main window with the DPI page over a store in a temp folder, and answers the colour
 * palette from a timer while a test is busy opening it. SetUp prepares only the language, the skin
 * and a store with profile 1; a test then calls Make with the flags, sensor and rate level it
 * needs. Make must run before Tasks or ClearTasks, since both use the window it creates.
 */
#include "dpi_page_fixture.h"

#include <QTest>
#include <QTimer>

#include "features/dpi_stages.h"
#include "features/panels/dpi_page/dpi_page.h"
#include "localization/lan_text.h"
#include "support/test_paths.h"
#include "ui/dui/qt/native.h"

namespace pointrix::test {

PaletteAnswer::PaletteAnswer(std::optional<int> preset) : preset_(preset) {
    // The timer belongs to context_, so destroying the answerer cancels a poll that is still
    // waiting.
    QTimer::singleShot(20, &context_, [this] { Poll(); });
}

void PaletteAnswer::Poll() {
    if (QWidget* w = VisibleTopLevel("PaletteDlg")) {
        DUI::MWindow* palette = SkinWindowOf(w);
        if (palette != nullptr) {
            seen_ = true;
            if (auto* p = palette->Get<DUI::MPalette>(32)) {
                openedWith_ = p->GetSelectColor();
            }
            if (preset_) {
                // Presets 0 to 7 are the controls 40 to 47, so preset 3 clicks control 43. Control
                // 48 then confirms the colour, while 31 closes the palette without one.
                palette->FindControl(40 + *preset_)->Notify(DUI::kEventClick, 0);
                palette->FindControl(48)->Notify(DUI::kEventClick, 0);
            } else {
                palette->FindControl(31)->Notify(DUI::kEventClick, 0);
            }
            return;
        }
    }
    // Gives up after 150 polls of 20 ms, about three seconds, and Seen() then stays false.
    if (++polls_ < 150) {
        QTimer::singleShot(20, &context_, [this] { Poll(); });
    }
}

void DpiPageTest::SetUp() {
    App();
    SetLanguageProductDir(ProductDataDir());
    SetCurrentLanguage(1033);
    DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
    settings_ = SettingsStore(dir_ / "config");
    std::filesystem::create_directories(dir_ / "data" / "db");
    ASSERT_TRUE(db_.OpenForDevice(dir_ / "data", "vireo"));
    store::ProfileInfo p;
    p.name = "Profile 1";
    ASSERT_EQ(db_.AddProfile(p), 1);
    ASSERT_TRUE(db_.SetActiveProfile(1));
}

void DpiPageTest::TearDown() {
    // A test that never called Make has no window to shut down.
    if (window_ != nullptr) {
        window_->Teardown();
        window_.reset();
    }
    Spin(20);
}

TaskRecordingWindow& DpiPageTest::Make(InterfaceFlags flags, int sensorCode, int rateLevel) {
    ui::MainWindowSetup setup;
    setup.productDir = ProductDataDir();
    setup.settings = &settings_;
    setup.database = &db_;
    setup.languages = {1033, 2052};
    ui::FeaturePages pages;
    pages.dpi = ui::MakeDpiPage();
    window_ = std::make_unique<TaskRecordingWindow>(std::move(setup), std::move(pages));
    EXPECT_TRUE(window_->CreateMain());
    window_->Realize();
    window_->ShowWindow(true);
    EXPECT_TRUE(SpinUntil([&] { return window_->Started(); }));
    ClearTasks();

    // What the worker shows after its first read of the mouse: the model,
    // the store holding the mouse's stages, the sensor and rates.
    CurrentDevice device;
    const auto description =
        LoadCurrentDevice(window_->Catalog(), kVireo, ProductDataDir(), device);
    EXPECT_TRUE(description.has_value());
    if (description) {
        // The stages must be in the store before the page is shown, because the page works on the
        // same store.
        EXPECT_TRUE(features::ReloadDpiDefaults(db_, 1, *description));
    }
    // Set after LoadCurrentDevice has filled the record, so that the test's flags are the ones
    // shown.
    device.flags = flags;
    window_->SetAllDeviceState(0);
    window_->SetDeviceState(kVireo, ConnectionMode::kCable, 1);
    window_->SetSelectDevice(kVireo);
    window_->ShowDeviceView();
    window_->SetStateText(51, GetLanText(51));
    window_->ShowCurrentDevice(kVireo, device);
    window_->ShowSensor(
        sensorCode, device::LookupSensorLimits(sensorCode, device::SensorTableVariant::kRefresh));
    window_->ShowReportRateLevel(rateLevel);
    window_->ShowPage(ui::DeviceMainDlg::PageKind::kReportRate, 1);
    window_->SelectPageTab(2);
    ClearTasks();
    return *window_;
}

std::vector<int> DpiPageTest::Tasks() {
    // Lets tasks still on their way to the worker's thread arrive before the record is read.
    Spin(30);
    return window_->Tasks();
}

void DpiPageTest::ClearTasks() {
    Spin(30);
    window_->ClearTasks();
}

}  // namespace pointrix::test
