// The program's own options on the settings page: starting with the
// desktop session (and minimised), what the close button does, and the
// desktop notices the running window may give.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "features/app_options.h"
#include "ui/main_window/feature_pages.h"

namespace pointrix::ui {

struct AppOptionsPanelSetup {
    // The platform's autostart entry, handed in where the program is assembled;
    // nullptr: autorun cannot be turned on.
    features::AutorunEntry* autorun = nullptr;
    // What the entry starts: the running program (absolute).
    std::filesystem::path executable;
};

class AppOptionsPanel final : public SettingsPage {
  public:
    explicit AppOptionsPanel(AppOptionsPanelSetup setup);
    ~AppOptionsPanel() override;

    void Create(DUI::MTabLayout& page, MainWindowServices& window) override;
    void Layout(const DUI::Rect& page, double scale) override;
    int OnControl(int id, int event, std::intptr_t param) override;
    void RefreshTexts() override;

  private:
    void ToggleAutorun();
    void ToggleStartMinimised();
    void SetExitMode();
    void ToggleConnectionNotices();
    // The controls as the stored options and the entry say.
    void ShowStoredOptions();
    void ShowFailure(const std::string& title, const std::string& message);
    DUI::MControl* C(int id) const;

    AppOptionsPanelSetup setup_;
    NoAutorunEntry noAutorun_;
    DUI::MTabLayout* page_ = nullptr;
    MainWindowServices* window_ = nullptr;
};

}  // namespace pointrix::ui
