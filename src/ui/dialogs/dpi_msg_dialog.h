// The small DPI notice in the corner of the desktop after a stage change.
#pragma once

#include "ui/dui/window.h"

namespace pointrix::ui {

class DPIMsgDlg : public DUI::MDialog {
  public:
    static constexpr int kHideTimer = 100;
    static constexpr int kShowMs = 2000;
    static constexpr int kProgressTop = 16000;

    // Shows the value in the lower right corner of the work area for 2 s.
    void ShowTip(int dpi);
    int ShownDpi() const { return dpi_; }

  protected:
    void InitUI() override;
    void OnInitDialog() override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    void OnTimer(int id) override;
    void OnCloseRequest() override { Hide(); }

  private:
    void Hide();
    int dpi_ = 1600;
};

}  // namespace pointrix::ui
