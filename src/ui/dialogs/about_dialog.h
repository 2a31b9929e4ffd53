// The about box: product logo, the firmware version of the first wired mouse, website line.
#pragma once

#include <string>

#include "ui/dui/window.h"

namespace pointrix::ui {

// "<label>: v<first hex digit>.<last two hex digits>" of a HID release number.
std::string FormatReleaseVersion(const std::string& label, unsigned releaseNumber);

class AboutDlg : public DUI::MDialog {
  public:
    // releaseNumber: of the first connected wired mouse, 0 when there is none.
    explicit AboutDlg(unsigned releaseNumber) : releaseNumber_(releaseNumber) {}
    // Creates, centres and runs it modally over owner.
    static int Show(DUI::MWindow* owner, unsigned releaseNumber);

  protected:
    void InitUI() override;
    int OnMessage(int id, int event, std::intptr_t param) override;

  private:
    unsigned releaseNumber_;
};

}  // namespace pointrix::ui
