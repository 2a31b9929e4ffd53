// Draws the macro page for a simulated wired mouse and saves it:
// pointrix_macro_page_shot <product dir> <work dir> <png>
#include <QApplication>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "localization/lan_text.h"
#include "macros/macro_library.h"
#include "macros/panels/macro_page/macro_page.h"
#include "macros/panels/macro_page/macro_page_ids.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/window_device_session.h"

// Leaks inside system GUI libraries are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its C name and reads one pattern per line, hence the
    // extern "C" and the line breaks in the string.
    return "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libX11\n";
}

namespace {

namespace fs = std::filesystem;
using namespace pointrix;

using test::Spin;
using test::SpinUntil;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <product dir> <work dir> <png>\n", argv[0]);
        // Wrong usage exits with 2; failures after this point exit with 1, so a calling script can
        // tell them apart.
        return 2;
    }
    const fs::path productDir = argv[1];
    const fs::path work = argv[2];
    QApplication app(argc, argv);
    DUI::Manager::SetInstance(&app);
    DUI::Manager::SetDeviceName("Pointrix");
    // Theme and language are set before any page is built, so the controls and the macro names
    // below can use them.
    DUI::Manager::SetTheme((productDir / "skin").string());
    SetLanguageProductDir(productDir);
    SetCurrentLanguage(1033);

    // A store with two macros, the first with a few events.
    fs::create_directories(work / "data" / "db");
    store::SettingsDatabase db;
    if (!db.OpenForDevice(work / "data", "vireo")) {
        std::fprintf(stderr, "cannot open the store\n");
        return 1;
    }
    // The last argument is the current list size: 0 and then 1 give the two macros the numbers 1
    // and 2. An id of zero or less means the macro was not added.
    const int first = macros::NewMacro(db, GetLanText(351), 0);
    if (first <= 0 || macros::NewMacro(db, GetLanText(351), 1) <= 0) {
        std::fprintf(stderr, "cannot add the macros\n");
        return 1;
    }
    macros::RecordList rows;
    // Each row holds its text, type, value and stamp. The press and release of A share stamp 1000
    // and the LB pair shares 1002, while each pause has a stamp of its own. That sharing is what
    // ties a press to its release.
    rows.Append({"↓  A", 2, 0x41, 1000});
    rows.Append({"40 ms", 1, 40, 1001});
    rows.Append({"↑  A", 3, 0x41, 1000});
    rows.Append({"↓  LB", 4, 1, 1002});
    rows.Append({"10 ms", 1, 10, 1003});
    rows.Append({"↑  LB", 5, 1, 1002});
    if (!macros::SaveEvents(db, first, rows)) {
        std::fprintf(stderr, "cannot store the events\n");
        return 1;
    }

    SettingsStore settings(work / "config");
    ui::MainWindowSetup setup;
    setup.productDir = productDir;
    setup.settings = &settings;
    setup.database = &db;
    setup.languages = {1033, 2052};
    ui::MacroPageWithFiles made = ui::MakeMacroPage();
    ui::FeaturePages pages;
    pages.macros = std::move(made.page);
    // The page and the profile file handler are made together, and both are handed over to the
    // window.
    pages.profileFiles = std::move(made.profileFiles);
    ui::DeviceMainDlg window(setup, std::move(pages));
    ui::DeviceSessionSetup devices;
    devices.productDir = productDir;
    devices.dataFolder = work / "data";
    devices.settings = settings;
    devices.database = &db;
    // Provides a wired mouse without hardware; the wait further down depends on this device coming
    // online.
    devices.simulate = {"vireo:cable"};
    std::string error;
    auto session = ui::DeviceSession::Create(window, devices, &error);
    if (session == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The session is created with a reference to the window and then given to it, so the window
    // must exist first and owns the session afterwards.
    window.SetWorker(std::move(session));
    if (!window.CreateMain()) {
        return 1;
    }
    window.Realize();
    window.ShowWindow(true);
    // The event loop has to run for the device to appear. Without this check the picture could
    // show the page with no mouse.
    if (!SpinUntil([&] { return window.SelectedOnline(); }, 8000)) {
        std::fprintf(stderr, "the simulated mouse did not come online\n");
        return 1;
    }
    // The pauses between steps let the interface settle, so each simulated click meets the state
    // left by the one before.
    Spin(300);
    if (auto* list = window.Get<DUI::CDeviceList>(ui::kIdDeviceList)) {
        list->UserClick(0);
    }
    Spin(300);
    if (auto* tabs = window.Get<DUI::MTabCtrl>(ui::kIdTabBar)) {
        tabs->UserSelect(3);
    }
    Spin(200);
    // The pointer over the first event row, the second row chosen.
    if (auto* events = window.Get<DUI::CRecordList>(ui::macro_page::kEventList)) {
        // The row is chosen before the pointer moves, so the picture shows a selected row and a
        // hovered row at the same time.
        events->UserClick(1, false);
        if (QWidget* w = DUI::detail::WidgetOf(events)) {
            QTest::mouseMove(w, QPoint(60, 12));
        }
    }
    Spin(300);
    QWidget* top = DUI::detail::HostWidget(&window);
    // The picture is taken before Teardown, while the widgets still exist. A missing host widget
    // or a failed save gives exit code 1.
    const bool saved = top != nullptr && top->grab().save(QString::fromUtf8(argv[3]), "PNG");
    window.Teardown();
    return saved ? 0 : 1;
}
