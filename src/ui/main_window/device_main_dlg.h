// The program's main window: frame, tab bar and pages, the home page with
// the device list, the settings page, the profile chooser, the language
// switch, and every message the worker, the tray and other processes send.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "device/task_codes.h"
#include "macros/left_out_notice.h"
#include "platform/mouse_settings_launcher.h"
#include "platform/url_opener.h"
#include "ui/main_window/deferred_page.h"
#include "ui/main_window/feature_pages.h"
#include "ui/shell/main_window_shell.h"
#include "worker/device_view.h"

namespace pointrix {
class SettingsStore;
namespace store {
class SettingsDatabase;
}
}  // namespace pointrix

namespace DUI {
class UiTaskQueue;
}

namespace pointrix::ui {

class ProfileDlg;

struct MainWindowSetup {
    std::filesystem::path productDir;             // config.xml and device/; empty: no catalog
    SettingsStore* settings = nullptr;            // required
    store::SettingsDatabase* database = nullptr;  // nullptr: the process-wide one
    std::vector<int> languages;                   // the supported set, for the language selector
    UrlOpener* urls = nullptr;                    // nullptr: the desktop's browser
    MouseSettingsLauncher* mousePanel = nullptr;  // nullptr: no tool to start
};

class DeviceMainDlg : public gui::MainWindowShell, private MainWindowServices {
  public:
    static constexpr double kDesignHeight = 788.0;

    explicit DeviceMainDlg(MainWindowSetup setup, FeaturePages pages = {});
    ~DeviceMainDlg() override;

    // --- What the device worker changes (UI thread; see QueuedDeviceView) ---
    void SetAllDeviceState(int online);
    void SetDeviceState(int model, ConnectionMode linkKind, int online);
    void SetDeviceVersion(int model, std::uint32_t releaseNumber);
    void SetDeviceBattery(int model, int charging, int level);
    void SetSelectDevice(int model);
    void ShowDeviceList(bool shown);
    void SetBatteryInfo(int level, int charging);
    void SetStateText(int textNumber, const std::string& text);
    void ShowDeviceView();
    void ShowNoDeviceView();
    void ShowNoDevicePanels(bool shown);
    void SelectPageTab(int index);
    void ClosePopups();
    void HideDpiPopup();
    void ShowCurrentDevice(int model, const CurrentDevice& device);
    using PageKind = device::Page;
    void ShowPage(PageKind page, int profile);
    void ShowProfileName(int profile, const std::string& name);
    void ShowSensor(int sensorCode, const SensorLimits& limits);
    void ShowReportRateLevel(int level);
    void ShowDpiCount(int count);
    void ShowDpiStage(int index);
    void ShowReceiverVersion(const std::string& label, const std::string& note);
    void ShowFirmwareVersion(ConnectionMode connectionKind, const std::string& label,
                             const std::string& note);
    void CloseUpgradeProgress();

    // The worker's calls are queued here, run on the UI thread while the window exists.
    std::shared_ptr<DUI::UiTaskQueue> ViewQueue() const { return viewQueue_; }

    // Opens a page by its id (49-56), as the tab bar or the settings button
    // would; false for any other id.
    bool OpenPage(int page);
    // Whether a feature page's controls exist: they are made when the page
    // is first shown (the settings page's at start, for its rules follower).
    bool PageBuilt(int page) const;

    // --- For the session-bus service (UI thread) ---
    // What the pages use: store, worker queue, the shown device.
    MainWindowServices& Services() { return *this; }
    // Makes a profile of the shown model's store the active one, as the
    // profile chooser does; false when the store has no such profile.
    bool ChooseProfile(int profile);
    // Told when the worker found newer software (1) or firmware (2).
    void SetUpdateFoundHook(std::function<void(int kind)> hook) {
        updateFoundHook_ = std::move(hook);
    }
    // Told when the rules or the option of automatic switching may have
    // changed, and on each automatic switch.
    void SetAppProfileHooks(
        std::function<void()> changed,
        std::function<void(const features::AppProfileSwitcher::Switch&)> switched) {
        appProfilesChangedHook_ = std::move(changed);
        appProfileSwitchedHook_ = std::move(switched);
    }
    // The rules or the option were changed elsewhere: the settings page follows.
    void AppProfilesEdited();
    // The sensor the worker last reported for the shown mouse, and its rate level.
    int SensorCode() const { return sensorCode_; }
    int ReportRateLevel() const { return rateLevel_; }

    // --- Language ---
    // Stores "LCID", makes it current and shows every text again.
    void SetLanguage(int lcid);
    void RefreshTexts();

    // --- State, for the pages and tests ---
    int LastItemId() const { return lastItemId_; }
    int SelectedDevice() const { return selectedCode_; }
    bool AnyDeviceConnected() const;
    bool SelectedOnline() const { return selectedOnline_; }
    int ActiveProfile() const override { return activeProfile_; }
    double LayoutScale() const { return scale_; }
    const DeviceCatalog& Catalog() const { return catalog_; }
    ProfileDlg* OpenProfileChooser() const { return profileDlg_; }
    // Handed to the profile chooser before it opens (tests drive it from here).
    void SetProfileChooserHook(std::function<void(ProfileDlg&)> hook) {
        chooserHook_ = std::move(hook);
    }
    // Where the catalog comes from and which languages the selector offers;
    // before CreateMain.
    void SetProduct(std::filesystem::path productDir, std::vector<int> languages) {
        setup_.productDir = std::move(productDir);
        setup_.languages = std::move(languages);
    }
    // Called when a restore request was confirmed: the worker reads every
    // device's settings again on its next connection.
    void SetForgetSettingsRead(std::function<void()> forget) {
        forgetSettingsRead_ = std::move(forget);
    }
    // Where a page's macro binding is handed to the worker.
    void SetPendingMacroHook(std::function<void(int buttonCode)> hook) {
        pendingMacroHook_ = std::move(hook);
    }

  protected:
    void InitUI() override;
    void UISize(const DUI::Rect& client) override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    std::intptr_t OnWindowMessage(unsigned message, std::uintptr_t wParam,
                                  std::intptr_t lParam) override;
    void OnMTimer() override;
    void UpdateDialogTimer() override;
    void OnCloseRequest() override { CloseButton(); }
    // The main window is no dialog: Escape cancels nothing here.
    void OnEscape() override {}
    void OnDestroy() override;
    void StoreDeviceType() override;
    void LoadCatalog() override;
    void ReleaseCatalog() override;
    bool DpiTipsEnabled() const override { return device_.flags.showDpiTips; }
    unsigned AboutReleaseNumber() const override;
    std::unique_ptr<DUI::MDialog> MakeDpiPopup() override;
    // Whether hiding leaves the user a way back (the tray icon).
    virtual bool TrayPresent() const;

  private:
    // MainWindowServices
    DUI::MWindow& Window() override { return *this; }
    void PushTask(device::Task task) override;
    void RequestSavingNotice() override;
    bool DeviceOnline() const override { return selectedOnline_; }
    const CurrentDevice& Device() const override { return device_; }
    int SelectedModelCode() const override { return selectedCode_; }
    store::SettingsDatabase& Database() override { return *db_; }
    SettingsStore& Settings() override { return *settings_; }
    void ShowDpiTip(int dpi) override;
    void SetPendingMacroButton(int buttonCode) override {
        if (pendingMacroHook_) {
            pendingMacroHook_(buttonCode);
        }
    }
    std::filesystem::path DescriptionFile() const override;
    bool SwitchProfile(int profile) override;
    void FullWriteQueued(int profile) override {
        TellButtonsLeftOut(profile, macros::LeftOutButtonsNotice::Write::kByHand);
    }
    void AppProfilesChanged() override {
        if (appProfilesChangedHook_) {
            appProfilesChangedHook_();
        }
    }
    void AppProfileSwitched(const features::AppProfileSwitcher::Switch& made) override {
        if (appProfileSwitchedHook_) {
            appProfileSwitchedHook_(made);
        }
    }

    void CreateFrame();
    void CreateTabs();
    void CreateHomePage();
    void CreateSettingsPage();
    void FillLanguages();
    void LayoutFrame(int w, int h);
    void LayoutSettingsPage();
    void Place(int id, const DUI::Rect& windowRect);

    std::vector<FeaturePage*> AllPages() const;
    // The pages built on first show, in the order of the tab bar.
    enum class Deferred { kButtons, kDpi, kMacros, kLighting, kVersion };
    DeferredPage& Slot(Deferred page) { return deferred_[static_cast<std::size_t>(page)]; }
    FeaturePage& PageOf(Deferred page) const;
    void BuildPage(Deferred page);
    void BuildShownPage(int pageId);
    void PlaceButtonArea();
    int RoutePageEvent(int id, int event, std::intptr_t param);
    void TabSwitch(int index);
    void SelectDevice(int code);
    void OpenSettingsPage();
    void BackFromSettings();
    void CloseButton();
    void OpenProfileDialog();
    bool ProfileChosen(int profile);
    // The too-long message for buttons a full write of the profile leaves
    // out, shown once the current handler has returned.
    void TellButtonsLeftOut(int profile, macros::LeftOutButtonsNotice::Write how);
    void RestoreFactorySettings();
    void OpenLink(const std::string& url);
    void OpenMousePanel();
    void ShowDeviceFrame(bool shown);
    void ShowTabBar(bool shown);
    void ShowNoDevice(bool noDevice);
    void ShowLightingTab(bool shown);
    void ShowProfileCaption();
    void ShowVersionLine();

    MainWindowSetup setup_;
    FeaturePages pages_;
    std::vector<DeferredPage> deferred_;
    DUI::Rect client_;  // the last laid-out client area; empty before the first
    SettingsStore* settings_;
    store::SettingsDatabase* db_;
    std::unique_ptr<UrlOpener> ownUrls_;
    UrlOpener* urls_;
    NoMouseSettingsLauncher noMousePanel_;
    MouseSettingsLauncher* mousePanel_;
    std::shared_ptr<DUI::UiTaskQueue> viewQueue_;

    DeviceCatalog catalog_;
    CurrentDevice device_;
    macros::LeftOutButtonsNotice leftOutNotice_;
    std::function<void()> forgetSettingsRead_;
    std::function<void(int)> pendingMacroHook_;
    std::function<void(int)> updateFoundHook_;
    std::function<void()> appProfilesChangedHook_;
    std::function<void(const features::AppProfileSwitcher::Switch&)> appProfileSwitchedHook_;
    int sensorCode_ = 0;
    int rateLevel_ = 7;
    std::map<int, std::uint32_t> releases_;  // model -> HID release number
    int lastItemId_ = 0;
    static constexpr int kBackTabIndex = 1;
    int selectedCode_ = 0;
    bool selectedOnline_ = false;
    int stateTextNumber_ = 50;
    int activeProfile_ = 1;
    double scale_ = 1.0;
    bool maximisedShown_ = false;
    ProfileDlg* profileDlg_ = nullptr;
    std::function<void(ProfileDlg&)> chooserHook_;
};

}  // namespace pointrix::ui
