/*
 * Builds a main window over settings, a database and a data folder that live in a temporary
 * directory, and drives it with a simulated mouse. The constructor prepares the window only; Start
 * makes the device session, keeps its first mouse, hands the session to the window as its worker,
 * and then creates and shows the window.
 */
#include "support/simulated_mouse_window.h"

#include <utility>

#include "device/sim/simulator_backend.h"
#include "localization/lan_text.h"
#include "support/gui_test_app.h"
#include "support/test_paths.h"
#include "ui/main_window/window_device_session.h"

namespace pointrix::test {

namespace {

// The setup holds pointers to the caller's members, so those must outlive the window.
ui::MainWindowSetup WindowSetup(SettingsStore& settings, store::SettingsDatabase& db,
                                UrlOpener& urls, const std::vector<int>& languages) {
    App();
    SetLanguageProductDir(ProductDataDir());
    SetCurrentLanguage(1033);
    ui::MainWindowSetup setup;
    setup.productDir = ProductDataDir();
    setup.settings = &settings;
    setup.database = &db;
    setup.languages = languages;
    setup.urls = &urls;
    return setup;
}

}  // namespace

SimulatedMouseWindow::SimulatedMouseWindow(ui::FeaturePages pages, SimulatedMouseWindowSetup setup)
    : settings_(dir_ / "config"),
      setup_(std::move(setup)),
      window_(WindowSetup(settings_, db_, urls_, setup_.languages), std::move(pages)) {}

SimulatedMouseWindow::~SimulatedMouseWindow() {
    // Runs before the members are destroyed, while the settings, database and opener the window
    // points to are still alive.
    window_.Teardown();
}

bool SimulatedMouseWindow::Start(std::string* error, std::shared_ptr<device::DeviceView> observer) {
    ui::DeviceSessionSetup devices;
    devices.observer = std::move(observer);
    devices.productDir = ProductDataDir();
    devices.dataFolder = dir_ / "data";
    devices.settings = settings_;
    devices.database = &db_;
    devices.simulate = {setup_.simulate};
    auto session = ui::DeviceSession::Create(window_, devices, error);
    if (session == nullptr || session->Simulator() == nullptr) {
        return false;
    }
    // Taken now because the session is moved into the window on the next line.
    mouse_ = session->Simulator()->Mice().front();
    window_.SetWorker(std::move(session));
    if (!window_.CreateMain()) {
        *error = "the main window was not created";
        return false;
    }
    window_.Realize();
    window_.ShowWindow(true);
    return true;
}

}  // namespace pointrix::test
