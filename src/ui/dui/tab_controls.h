// Tab bar and the pages it switches.
#pragma once

#include <string>
#include <vector>

#include "ui/dui/control.h"

namespace DUI {

// A page: holds controls, shown while its tab item is selected.
class MTabLayout : public MContainer {
  public:
    MTabLayout(ControlHost* host, int id);
};

// Vertical bar of items; a user choice shows the item's page and gives
// event 2 with the item index. SetSelectItem does the same without the event.
class MTabCtrl : public MControl {
  public:
    MTabCtrl(ControlHost* host, int id);
    // Returns the new item's index. page may be nullptr.
    int InsertItem(int itemId, const std::string& text, const std::string& icon, MTabLayout* page,
                   int iconStates = 4);
    bool SetSelectItem(int index);
    int GetSelectItem() const { return selected_; }
    int GetItemID(int index) const;
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    bool SetItemText(int index, const std::string& text);
    std::string GetItemText(int index) const;
    bool SetItemVisible(int index, bool visible);
    bool IsItemVisible(int index) const;
    void SetItemSize(int width, int height);
    Size GetItemSize() const { return itemSize_; }
    const std::string& GetItemIcon(int index) const;
    int GetItemIconStates(int index) const;
    // The user's choice.
    void UserSelect(int index);
    // Index of the visible item at a point, -1 for none.
    int ItemAt(Point p) const;
    Rect ItemRect(int index) const;

  private:
    struct Item {
        int id = 0;
        std::string text;
        std::string icon;
        MTabLayout* page = nullptr;
        bool visible = true;
        int iconStates = 4;
    };
    std::vector<Item> items_;
    int selected_ = -1;
    Size itemSize_{190, 60};
};

}  // namespace DUI
