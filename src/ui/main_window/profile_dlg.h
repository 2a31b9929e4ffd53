// The profile chooser: the profiles of the current model, opened over the
// main window's profile button. Picking one switches to it; a row can be
// renamed in place (right click); import and export act on the profile
// files. Every effect reaches the main window as a posted WM_PROFILE_NOTIFY.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/dui/window.h"
#include "worker/dispatcher.h"

namespace pointrix::store {
class SettingsDatabase;
}

namespace pointrix::ui {

inline constexpr unsigned kMsgProfileNotify = 1705;
// wParam of kMsgProfileNotify.
inline constexpr std::uintptr_t kProfileSwitch = 0;
inline constexpr std::uintptr_t kProfileImport = 1;
inline constexpr std::uintptr_t kProfileExport = 2;

class ProfileDlg : public DUI::MDialog {
  public:
    enum Id : int { kArea = 30, kList = 31, kImport = 32, kExport = 33 };

    ProfileDlg(store::SettingsDatabase& db, std::shared_ptr<DUI::Dispatcher> notify,
               int highlighted);
    // Creates it as an owned pop-up at screenRect and runs it modally.
    int Open(DUI::MWindow* owner, const DUI::Rect& screenRect);

    int Highlighted() const { return highlighted_; }
    bool NameEdited() const { return nameEdited_; }

  protected:
    void InitUI() override;
    void UISize(const DUI::Rect& client) override;
    void OnInitDialog() override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    void OnCloseRequest() override { Deactivated(); }

  private:
    void Fill();
    void Post(std::uintptr_t what, std::intptr_t profile);
    int SelectedProfile() const;
    void LeaveList();
    void Finish();
    void Deactivated();
    void Renamed();

    store::SettingsDatabase& db_;
    std::shared_ptr<DUI::Dispatcher> notify_;
    int highlighted_;
    bool nameEdited_ = false;
    bool finished_ = false;
};

}  // namespace pointrix::ui
