// Draws the DPI page for a simulated wired mouse as the worker leaves it
// after reading the mouse, and saves the window and the DPI notice as PNG.
// Run under Xvfb by the screenshot test.
#include <QApplication>
#include <QPixmap>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/device_catalog.h"
#include "features/dpi_stages.h"
#include "features/panels/dpi_page/dpi_page.h"
#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"
#include "ui/main_window/device_main_dlg.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: what the desktop libraries keep until exit is theirs.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this function by its fixed name and leaves out leaks whose stack matches
    // one of these patterns.
    return "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libX11\nleak:"
           "libxcb\n";
}
#endif

namespace {

namespace fs = std::filesystem;
using namespace pointrix;

using test::Spin;

// Renders the widget into a pixmap, so other windows on top do not matter. Returns false when the
// window has no widget yet or the file cannot be written.
bool Save(DUI::MWindow& window, const std::string& file) {
    QWidget* widget = DUI::detail::HostWidget(&window);
    return widget != nullptr && widget->grab().save(QString::fromStdString(file), "PNG");
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when set-up or saving fails and 0 once both pictures are
// written.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PRODUCT_DIR WORK_DIR PAGE.png NOTICE.png\n", argv[0]);
        return 2;
    }
    const fs::path productDir = argv[1];
    const fs::path work = argv[2];
    QApplication app(argc, argv);
    DUI::Manager::SetInstance(&app);
    DUI::Manager::SetDeviceName("Pointrix");
    DUI::Manager::SetTheme((productDir / "skin").string());
    SetLanguageProductDir(productDir);
    SetCurrentLanguage(1033);

    // The settings and the store are handed to the window as pointers, so they are declared before
    // it and outlive it.
    SettingsStore settings(work / "config");
    store::SettingsDatabase db;
    fs::create_directories(work / "data" / "db");
    store::ProfileInfo profile;
    profile.name = "Profile 1";
    // The steps run from left to right and stop at the first failure. The new profile must get id
    // 1, because the calls below name profile 1 directly.
    if (!db.OpenForDevice(work / "data", "vireo") || db.AddProfile(profile) != 1 ||
        !db.SetActiveProfile(1)) {
        std::fprintf(stderr, "cannot make the store in %s\n", work.c_str());
        return 1;
    }
    ui::MainWindowSetup setup;
    setup.productDir = productDir;
    setup.settings = &settings;
    setup.database = &db;
    setup.languages = {1033, 2052};
    ui::FeaturePages pages;
    pages.dpi = ui::MakeDpiPage();
    ui::DeviceMainDlg window(setup, std::move(pages));
    if (!window.CreateMain()) {
        return 1;
    }
    window.Realize();
    window.ShowWindow(true);
    if (!test::SpinUntil([&] { return window.Started(); })) {
        std::fprintf(stderr, "the window never finished its start\n");
        return 1;
    }

    // The wired simulated model: sensor 25, all seven report rates.
    constexpr int kVireo = 201;
    constexpr int kSensor = 25;
    CurrentDevice device;
    const auto description = LoadCurrentDevice(window.Catalog(), kVireo, productDir, device);
    // Writes the model's default stages into the store before the page is shown. The first test
    // also protects the dereference after it.
    if (!description || !features::ReloadDpiDefaults(db, 1, *description)) {
        std::fprintf(stderr, "no description of the wired model\n");
        return 1;
    }
    window.SetAllDeviceState(0);
    window.SetDeviceState(kVireo, ConnectionMode::kCable, 1);
    window.SetDeviceVersion(kVireo, 0x105);
    window.SetSelectDevice(kVireo);
    window.ShowDeviceView();
    window.SetStateText(51, GetLanText(51));
    window.SetBatteryInfo(80, 0);
    window.ShowCurrentDevice(kVireo, device);
    window.ShowSensor(kSensor,
                      device::LookupSensorLimits(kSensor, device::SensorTableVariant::kRefresh));
    window.ShowReportRateLevel(7);
    window.ShowPage(ui::DeviceMainDlg::PageKind::kProfile, 1);
    window.ShowPage(ui::DeviceMainDlg::PageKind::kReportRate, 1);
    window.SelectPageTab(2);
    // The window paints from the event loop, so it gets half a second before the picture is taken.
    Spin(500);
    bool ok = Save(window, argv[3]);
    // The mouse reports another stage: the notice in the desktop's corner.
    ok = db.SetConfigInt(1, "dpi_index", 3) && ok;
    window.ShowDpiStage(3);
    Spin(300);
    // Here the order is reversed on purpose of the null test: the popup is dereferenced only once
    // it is known to exist, and no second picture is tried after a failure.
    ok = ok && window.DpiPopup() != nullptr && Save(*window.DpiPopup(), argv[4]);
    window.Teardown();
    return ok ? 0 : 1;
}
