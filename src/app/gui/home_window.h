// The main window while only its home page exists: frame, device list,
// no-device view. The feature pages are added on the same ids later.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/device_catalog.h"
#include "app/gui/main_window_shell.h"
#include "platform/settings_store.h"

namespace pointrix::gui {

struct ListedModel {
    std::string name;
    int code = 0;
    std::string picture;
    bool online = false;
    int linkKind = 0;
};

// The device list of a catalog: every model, online only when it is the
// simulated one (the device worker maintains the real states).
std::vector<ListedModel> ListedModels(const DeviceCatalog& catalog,
                                      const std::optional<std::string>& simulate);

class HomeWindow : public MainWindowShell {
  public:
    // Where the catalog comes from and where "DeviceType" goes; set before CreateMain.
    void SetProduct(std::filesystem::path productDir, SettingsStore* settings,
                    std::optional<std::string> simulate);
    // Models listed without a product folder (tests).
    void SetModels(std::vector<ListedModel> models) { models_ = std::move(models); }
    const std::vector<ListedModel>& Models() const { return models_; }

  protected:
    void InitUI() override;
    void UISize(const DUI::Rect& client) override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    void StoreDeviceType() override;
    void LoadCatalog() override;
    void ReleaseCatalog() override;

  private:
    void ShowNoDevice(bool noDevice);
    std::optional<std::filesystem::path> productDir_;
    SettingsStore* settings_ = nullptr;
    std::optional<std::string> simulate_;
    DeviceCatalog catalog_;
    std::vector<ListedModel> models_;
};

}  // namespace pointrix::gui
