// Colour picker for the DPI stage colours: a palette, three fields, presets.
#pragma once

#include "ui/dui/types.h"
#include "ui/dui/window.h"

namespace pointrix::ui {

class MousePaletteDlg : public DUI::MDialog {
  public:
    // Before the window opens: the colour it opens with.
    void SetColor(DUI::ColorRef color) { color_ = color & 0xFFFFFFu; }
    // The chosen colour; 0 after the close button (0 means no colour).
    DUI::ColorRef GetColor() const { return color_; }
    // Creates, centres and runs it modally over owner; 1 confirmed, 2 closed.
    int Run(DUI::MWindow* owner);

  protected:
    void InitUI() override;
    void OnInitDialog() override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    void OnCloseRequest() override;

  private:
    void TakePaletteColor();
    void ShowColor(bool fields, bool palette);
    void FieldCommitted(int id);
    DUI::ColorRef color_ = 0;
};

}  // namespace pointrix::ui
