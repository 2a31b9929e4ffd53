// The buttons page of a wired Vireo drawn on a real display, for a look by
// eye: pointrix_button_page_shot <data folder> <product folder> <png> [key]
// ("key" opens the key panel first).
#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/device_description.h"
#include "features/button_functions.h"
#include "features/panels/button_page/button_panel.h"
#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"
#include "ui/key_capture/key_capture.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: what the desktop libraries keep until exit is theirs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libX11\nleak:"
           "libxcb\n";
}
#endif

namespace {

using namespace pointrix;

using test::Spin;

int Fail(const char* what) {
    std::fprintf(stderr, "pointrix_button_page_shot: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return Fail("usage: <data folder> <product folder> <png> [key]");
    }
    const std::filesystem::path data = argv[1];
    const std::filesystem::path product = argv[2];
    const std::string png = argv[3];
    const bool keyPanel = argc > 4 && std::string(argv[4]) == "key";
    QApplication app(argc, argv);
    SetLanguageProductDir(product);
    SetCurrentLanguage(1033);
    DUI::Manager::SetTheme((product / "skin").string());
    DUI::Manager::SetFontName("Open Sans Semibold");

    SettingsStore settings(data / "config");
    store::SettingsDatabase db;
    std::filesystem::create_directories(data / "db");
    if (!db.OpenForDevice(data, "vireo")) {
        return Fail("cannot open the store");
    }
    store::ProfileInfo profile;
    profile.name = "Profile 1";
    if (db.AddProfile(profile) != 1 || !db.SetActiveProfile(1)) {
        return Fail("cannot add the profile");
    }
    // A few functions other than the defaults, so the list shows them.
    for (const auto& [button, function] :
         {std::pair{4, features::ButtonFunction{features::kMediaKey, 6, 0, {}}},
          std::pair{3,
                    features::ButtonFunction{features::kKeyCombination, 0x3E, 0x03, {0x74, 0x03}}},
          std::pair{8, features::ButtonFunction{features::kNumericFunction, 20, 3, {}}}}) {
        if (features::AssignButtonFunction(db, 1, button, function).status !=
            features::ChangeStatus::kStored) {
            return Fail("cannot assign a button");
        }
    }

    const auto keys = ui::MakeKeyCaptureService();
    ui::MainWindowSetup setup;
    setup.productDir = product;
    setup.settings = &settings;
    setup.database = &db;
    setup.languages = {1033, 2052};
    ui::FeaturePages pages;
    pages.buttons = ui::MakeButtonPage(*keys);
    ui::DeviceMainDlg window(setup, std::move(pages));
    if (!window.CreateMain()) {
        return Fail("cannot create the window");
    }
    window.ShowWindow(true);
    Spin(100);
    if (!test::SpinUntil([&] { return window.Started(); })) {
        return Fail("the window never finished its start");
    }

    // What the worker shows for a wired Vireo.
    CurrentDevice device;
    if (!LoadCurrentDevice(window.Catalog(), 201, product, device)) {
        return Fail("cannot load the Vireo");
    }
    window.SetAllDeviceState(0);
    window.SetDeviceState(201, ConnectionMode::kCable, 1);
    window.SetDeviceVersion(201, 0x105);
    window.SetSelectDevice(201);
    window.ShowDeviceView();
    window.SetStateText(51, GetLanText(51));
    window.ShowDeviceList(true);
    window.SetBatteryInfo(80, 0);
    window.ShowCurrentDevice(201, device);
    window.ShowPage(ui::DeviceMainDlg::PageKind::kButtons, 1);
    if (auto* list = window.Get<DUI::CDeviceList>(ui::kIdDeviceList)) {
        list->UserClick(0);
    }
    // The third button of the list chosen.
    if (auto* list = window.Get<DUI::MouseKeyCtrl>(ui::ButtonPanel::kIdList)) {
        list->UserClick(2);
    }
    if (keyPanel) {
        window.FindControl(ui::ButtonPanel::kIdKeyEntryOpen)->Notify(DUI::kEventClick, 0);
    }
    Spin(400);
    QWidget* top = DUI::detail::HostWidget(&window);
    const bool saved = top != nullptr && top->grab().save(QString::fromStdString(png), "PNG");
    window.Teardown();
    return saved ? 0 : Fail("cannot save the picture");
}
