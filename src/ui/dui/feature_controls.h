// The mouse picture with its buttons, and the DPI stage row.
#pragma once

#include <string>
#include <vector>

#include "ui/dui/control.h"
#include "ui/dui/item_list_control.h"

namespace DUI {

// One button's label on the mouse picture.
struct MouseButtonLabel {
    std::string name;
    std::string desc;
    int keyValue = 0;
    int direction = 0;  // 0: label left of p2, 1: right of it
    Point p1;
    Point p2;
};

// A picture of the mouse (its image) with a label per button, joined to the
// button by a line from p1 to p2. A click on a label gives event 2 with its index.
class MouseCtrl : public ItemListControl<MouseButtonLabel> {
  public:
    using Item = MouseButtonLabel;
    MouseCtrl(ControlHost* host, int id);
    int AddItem(const std::string& name, int keyValue, int direction, Point p1, Point p2);
    int GetItemKeyValue(int index) const;
    std::string GetItemKeyName(int index) const;
    bool SetItemKeyDesc(int index, const std::string& desc);
    const Item* GetItem(int index) const { return At(index); }
    // Label rectangle of an item in control coordinates.
    Rect LabelRect(int index) const;
};

// DPI stages side by side: a colour swatch and an editable value each.
// Events: 2 a stage chosen, 30 its value field focused, 29 its value edit
// finished, 9 its swatch clicked; the parameter is the stage index.
class DPIControl : public MControl {
  public:
    DPIControl(ControlHost* host, int id);
    ~DPIControl() override;
    int AddItem(int dpi, ColorRef color);
    void ClearList();
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    int GetDPIValue(int index) const;  // -1 when out of range
    bool SetDPIValue(int index, int dpi);
    ColorRef GetDPIColorValue(int index) const;
    bool SetDPIColorValue(int index, ColorRef color);
    // Text in the value field of a stage (what the user typed); the current
    // stage when index is -1.
    std::string GetEditText(int index = -1) const;
    bool SetSelectItem(int index);
    int GetSelectItem() const { return selected_; }
    // From the toolkit side.
    void UserSelect(int index, int event);
    void UserEditFinished(int index, const std::string& text);
    void UserSwatch(int index);

  private:
    struct Item {
        int dpi = 0;
        ColorRef color = 0;
        std::string edit;  // the value field's text
    };
    void Rebuild();
    std::vector<Item> items_;
    int selected_ = -1;
};

}  // namespace DUI
