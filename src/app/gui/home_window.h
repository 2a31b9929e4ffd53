// The main window while only its home page exists: frame, device list,
// no-device view. The feature pages are added on the same ids later.
#pragma once

#include <string>
#include <vector>

#include "app/gui/main_window_shell.h"

namespace pointrix::gui {

struct ListedModel {
    std::string name;
    int code = 0;
    std::string picture;
    bool online = false;
    int linkKind = 0;
};

class HomeWindow : public MainWindowShell {
  public:
    void SetModels(std::vector<ListedModel> models) { models_ = std::move(models); }
    void SetVersionLine(std::string line) { versionLine_ = std::move(line); }

  protected:
    void InitUI() override;
    void UISize(const DUI::Rect& client) override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    void LoadCatalog() override;

  private:
    void ShowNoDevice(bool noDevice);
    std::vector<ListedModel> models_;
    std::string versionLine_;
};

}  // namespace pointrix::gui
