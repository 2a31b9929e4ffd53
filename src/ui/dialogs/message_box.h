// The program's modal message box.
#pragma once

#include <string>

#include "ui/dui/window.h"

namespace pointrix::ui {

// Style 0: one button; style 4: two buttons; any other style: none.
inline constexpr int kMessageBoxOk = 0;
inline constexpr int kMessageBoxOkCancel = 4;

class CUIMessageBox : public DUI::MDialog {
  public:
    CUIMessageBox(std::string message, std::string title, int style)
        : message_(std::move(message)), title_(std::move(title)), style_(style) {}

  protected:
    void InitUI() override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    void OnInitDialog() override;

  private:
    std::string message_;
    std::string title_;
    int style_;
};

// Returns 1 when the first button was pressed, 2 for the second one (or
// when the box was closed otherwise).
int ShowMessageBox(const std::string& message, DUI::MWindow* owner, const std::string& title,
                   int style);

}  // namespace pointrix::ui
