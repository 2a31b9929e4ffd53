// The saving notice: shown for a while after every saving request.
#pragma once

#include "ui/dui/window.h"

namespace pointrix::ui {

class SaveWaitDlg : public DUI::MDialog {
  public:
    static constexpr int kHideTimer = 200;
    explicit SaveWaitDlg(int showMs = 2000) : showMs_(showMs) {}
    // Creates it once (hidden until the first request) as a tool window over owner.
    bool CreateNotice(DUI::MWindow* owner);
    // Shows it, running the bar from 0, for showMs from now.
    void Restart();

  protected:
    void InitUI() override;
    void OnInitDialog() override;
    void OnTimer(int id) override;

  private:
    int showMs_;
};

}  // namespace pointrix::ui
