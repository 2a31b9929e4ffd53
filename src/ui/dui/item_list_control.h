// What the item controls share: a list of items, at most one of them
// selected, and a click that selects and tells the window.
#pragma once

#include <utility>
#include <vector>

#include "ui/dui/control.h"
#include "ui/dui/types.h"

namespace DUI {

template <class Item>
class ItemListControl : public MControl {
  public:
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    int GetSelectItem() const { return selected_; }
    // -1 clears; false (and nothing changes) for an index out of range.
    bool SetSelectItem(int index) {
        if (index < -1 || index >= GetItemCount()) {
            return false;
        }
        selected_ = index;
        UpdateControl();
        return true;
    }
    void DeleteAllItems() {
        items_.clear();
        selected_ = -1;
        UpdateControl();
    }
    // From the toolkit side: selects the item, then event 2 with its index.
    void UserClick(int index) {
        if (!IsEnabled() || !SetSelectItem(index)) {
            return;
        }
        Notify(kEventClick, index);
    }

  protected:
    using MControl::MControl;

    // The new item's index.
    int Append(Item item) {
        items_.push_back(std::move(item));
        UpdateControl();
        return GetItemCount() - 1;
    }
    // Null for an index out of range.
    const Item* At(int index) const {
        return index >= 0 && index < GetItemCount() ? &items_[static_cast<std::size_t>(index)]
                                                    : nullptr;
    }
    Item* At(int index) {
        return index >= 0 && index < GetItemCount() ? &items_[static_cast<std::size_t>(index)]
                                                    : nullptr;
    }
    const std::vector<Item>& Items() const { return items_; }

  private:
    std::vector<Item> items_;
    int selected_ = -1;
};

}  // namespace DUI
