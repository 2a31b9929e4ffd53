// The settings page's line for profiles that follow the program in front:
// its state and the way to the rules of the selected model.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/panels/settings_page/app_profile_follower.h"
#include "ui/main_window/feature_pages.h"

namespace pointrix::ui {

class AppProfilesDlg;

struct AppProfilesSectionSetup {
    // How the desktop tells the window in front; nullptr: it cannot here.
    FocusWatcher* watcher = nullptr;
    int ownPid = 0;
};

class AppProfilesSection final : public SettingsPage {
  public:
    explicit AppProfilesSection(AppProfilesSectionSetup setup);
    ~AppProfilesSection() override;

    void Create(DUI::MTabLayout& page, MainWindowServices& window) override;
    void Layout(const DUI::Rect& page, double scale) override;
    int OnControl(int id, int event, std::intptr_t param) override;
    void RefreshTexts() override;
    void Reload(int profile) override;
    void DeviceChanged(const CurrentDevice& device) override;
    bool WantsDialogTimer() const override;
    void OnDialogTimer() override;

    AppProfileFollower* Follower() { return follower_.get(); }
    // Called with the rules window before it runs (tests answer it).
    void SetDialogHook(std::function<void(AppProfilesDlg&)> hook) { hook_ = std::move(hook); }

  private:
    void OpenRules();
    void ShowState();
    DUI::MControl* C(int id) const;

    AppProfilesSectionSetup setup_;
    DUI::MTabLayout* page_ = nullptr;
    MainWindowServices* window_ = nullptr;
    std::unique_ptr<AppProfileFollower> follower_;
    std::function<void(AppProfilesDlg&)> hook_;
};

// Several parts that share the settings page.
class SettingsPageGroup final : public SettingsPage {
  public:
    void Add(std::unique_ptr<SettingsPage> part) { parts_.push_back(std::move(part)); }

    void Create(DUI::MTabLayout& page, MainWindowServices& window) override;
    void Layout(const DUI::Rect& page, double scale) override;
    int OnControl(int id, int event, std::intptr_t param) override;
    void RefreshTexts() override;
    void Reload(int profile) override;
    void DeviceChanged(const CurrentDevice& device) override;
    bool WantsDialogTimer() const override;
    void OnDialogTimer() override;

  private:
    std::vector<std::unique_ptr<SettingsPage>> parts_;
};

}  // namespace pointrix::ui
