// The feature pages of the main window. Each page comes with its own
// feature; the window only creates the page, lays it out, hands it the
// events of its controls and tells it when to show fresh data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/connection_mode.h"
#include "app/device_description.h"
#include "device/protocol/dpi_codes.h"
#include "device/task_codes.h"
#include "features/app_profile_switcher.h"
#include "ui/dui/basic_controls.h"
#include "ui/dui/tab_controls.h"

namespace pointrix {
class SettingsStore;
namespace store {
class SettingsDatabase;
}
}  // namespace pointrix

namespace pointrix::ui {

using device::SensorLimits;

// What a page may ask of the main window.
class MainWindowServices {
  public:
    virtual ~MainWindowServices() = default;
    // The owner of the page's message boxes and dialogs.
    virtual DUI::MWindow& Window() = 0;
    // Appends a task to the device worker's queue.
    virtual void PushTask(device::Task task) = 0;
    // After a stored change was queued: the saving notice, when the device wants it.
    virtual void RequestSavingNotice() = 0;
    virtual int ActiveProfile() const = 0;
    virtual bool DeviceOnline() const = 0;
    virtual const CurrentDevice& Device() const = 0;
    virtual store::SettingsDatabase& Database() = 0;
    virtual SettingsStore& Settings() = 0;
    // The DPI notice in the desktop's corner, when the device wants it.
    virtual void ShowDpiTip(int dpi) { (void)dpi; }
    // The selected model's description file; empty before one is selected.
    virtual std::filesystem::path DescriptionFile() const { return {}; }
    // The selected model's number (201, 101, ...); 0 before one is selected.
    virtual int SelectedModelCode() const { return 0; }
    // A button was bound to a macro: the next button-map write sends that
    // button's macro first.
    virtual void SetPendingMacroButton(int buttonCode) { (void)buttonCode; }
    // Makes the profile the active one as the profile chooser does (stored,
    // one full write, pages reloaded); false when the mouse is offline or the
    // profile is not the model's.
    virtual bool SwitchProfile(int profile) {
        (void)profile;
        return false;
    }
    // The user's full write of the profile was queued: buttons it leaves out
    // (their macros longer than the mouse takes) are told.
    virtual void FullWriteQueued(int profile) { (void)profile; }
    // A page's WantsDialogTimer changed.
    virtual void UpdateDialogTimer() {}
    // The rules or the option of automatic switching may have changed.
    virtual void AppProfilesChanged() {}
    // The profile followed the window in front by itself.
    virtual void AppProfileSwitched(const features::AppProfileSwitcher::Switch& made) {
        (void)made;
    }
};

class FeaturePage {
  public:
    virtual ~FeaturePage() = default;
    // Creates the page's controls in `page` (ids are the page's own).
    virtual void Create(DUI::MTabLayout& page, MainWindowServices& window) = 0;
    // `page` is the page's rectangle in window pixels; `scale` the layout scale.
    virtual void Layout(const DUI::Rect& page, double scale) = 0;
    // An event of one of the page's controls; 1 when acted on.
    virtual int OnControl(int id, int event, std::intptr_t param) = 0;
    // Every text again, in the current language.
    virtual void RefreshTexts() = 0;
    // The display part of a page reload for the active profile.
    virtual void Reload(int profile) { (void)profile; }
    // The selected model changed.
    virtual void DeviceChanged(const CurrentDevice& device) { (void)device; }
    // The window's dialog timer, which runs only while a page wants it.
    virtual bool WantsDialogTimer() const { return false; }
    virtual void OnDialogTimer() {}
};

// Buttons (page 50 with its entry area 51).
class ButtonPage : public FeaturePage {
  public:
    virtual void CreateEntryArea(DUI::CArea& area) = 0;
};

// DPI stages and performance options (page 52).
class DpiPage : public FeaturePage {
  public:
    virtual void ShowSensor(int sensorCode, const SensorLimits& limits) = 0;
    virtual void ShowReportRateLevel(int level) = 0;
    virtual void ShowDpiCount(int count) = 0;
    virtual void ShowDpiStage(int index) = 0;
    virtual void ShowReportRate(int profile) = 0;
};

// Macros (page 53). The macro, insert-event and record-list menus report here.
class MacroPage : public FeaturePage {
  public:
    virtual void OnMenu(unsigned message, std::intptr_t item) = 0;
    // The selected device went offline: a running recording ends.
    virtual void DeviceOffline() {}
};

// Lighting (page 54).
class LightPage : public FeaturePage {};

// Versions and firmware (page 55, tab item 7).
class VersionPage : public FeaturePage {
  public:
    virtual void ShowFirmwareVersion(ConnectionMode connectionKind, const std::string& label,
                                     const std::string& note) = 0;
    virtual void ShowReceiverVersion(const std::string& label, const std::string& note) = 0;
    // The worker found newer software (1) or firmware (2).
    virtual void OfferUpdate(int kind) = 0;
};

// The program's own options on the settings page (56): start with the
// system, what closing does; the software version line and its check.
class SettingsPage : public FeaturePage {};

// Profile files: import into a profile, export one.
class ProfileFiles {
  public:
    virtual ~ProfileFiles() = default;
    virtual void Import(int profile) = 0;
    virtual void Export(int profile) = 0;
};

struct FeaturePages {
    std::unique_ptr<ButtonPage> buttons;
    std::unique_ptr<DpiPage> dpi;
    std::unique_ptr<MacroPage> macros;
    std::unique_ptr<LightPage> lighting;
    std::unique_ptr<VersionPage> version;
    std::unique_ptr<SettingsPage> settings;
    std::unique_ptr<ProfileFiles> profileFiles;
};

// Pages that show only their title until their feature is built; any
// member left empty by a caller is filled with one of these.
void FillMissingPages(FeaturePages& pages);

}  // namespace pointrix::ui
