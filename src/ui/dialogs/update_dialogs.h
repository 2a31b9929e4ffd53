// The software download window and the firmware upgrade window.
#pragma once

#include <mutex>
#include <string>

#include "ui/dui/window.h"

namespace pointrix::ui {

// Window messages of these windows' own (below the main window's numbers).
inline constexpr unsigned kMsgUpgradeProgress = 0x0500;
inline constexpr unsigned kMsgUpgradeDone = 0x0501;

// Progress of the installer download, driven by the main window.
class UpdateProcessDlg : public DUI::MDialog {
  public:
    bool CreateWindowOver(DUI::MWindow* owner);
    // p in 0..100.
    void SetProgress(int percent);
    // Ends the modal loop and goes away.
    void Close();

  protected:
    void InitUI() override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    void OnCloseRequest() override { Close(); }
};

// Progress of a firmware upgrade. The upgrade runs on the worker thread, so
// Progress and Finish may be called from any thread.
class UpdateTipDlg : public DUI::MDialog {
  public:
    bool CreateWindowOver(DUI::MWindow* owner);
    void Progress(int percent, const std::string& label);
    // Closes it as confirmed.
    void Finish();
    std::string GetProgressText() const;

  protected:
    void InitUI() override;
    std::intptr_t OnWindowMessage(unsigned message, std::uintptr_t wParam,
                                  std::intptr_t lParam) override;
    // The upgrade must not be abandoned half-way by the window manager.
    void OnCloseRequest() override {}

  private:
    void ApplyProgress();
    mutable std::mutex mutex_;
    int percent_ = 0;
    std::string label_;
};

}  // namespace pointrix::ui
