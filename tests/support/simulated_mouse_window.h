// The real main window with its device session on a simulated mouse, in a
// data folder of its own: a test goes the whole way from a page to the mouse.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/sim/simulated_mouse.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/no_browser.h"
#include "support/temp_dir.h"
#include "ui/main_window/device_main_dlg.h"

namespace pointrix::device {
class DeviceView;
}

namespace pointrix::test {

struct SimulatedMouseWindowSetup {
    std::vector<int> languages = {1033, 2052};
    std::string simulate = "vireo:cable";  // as --simulate takes it
};

class SimulatedMouseWindow {
  public:
    // Sets the product texts to English first; the window holds `pages`.
    explicit SimulatedMouseWindow(ui::FeaturePages pages, SimulatedMouseWindowSetup setup = {});
    ~SimulatedMouseWindow();
    SimulatedMouseWindow(const SimulatedMouseWindow&) = delete;
    SimulatedMouseWindow& operator=(const SimulatedMouseWindow&) = delete;

    // Makes the session, then creates and shows the window; false, with
    // `error` set, when the simulated mouse cannot be made. `observer`, when
    // given, is told what the worker tells the window as well.
    bool Start(std::string* error, std::shared_ptr<device::DeviceView> observer = nullptr);

    ui::DeviceMainDlg& window() { return window_; }
    store::SettingsDatabase& db() { return db_; }
    // The first simulated mouse; null before Start.
    std::shared_ptr<device::SimulatedMouse> mouse() const { return mouse_; }

  private:
    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    NoBrowser urls_;
    SimulatedMouseWindowSetup setup_;
    ui::DeviceMainDlg window_;
    std::shared_ptr<device::SimulatedMouse> mouse_;
};

}  // namespace pointrix::test
