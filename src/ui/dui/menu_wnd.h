// Pop-up menu; the chosen item id is posted to the owner as
// OnWindowMessage(notifyMessage, 0, itemId).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/dui/types.h"

namespace DUI {

class MWindow;

class MenuWnd {
  public:
    MenuWnd();
    ~MenuWnd();
    MenuWnd(const MenuWnd&) = delete;
    MenuWnd& operator=(const MenuWnd&) = delete;

    bool Create(MWindow* owner, Point screenPoint, unsigned notifyMessage, int width);
    void AddMenu(const std::string& text, int itemId);
    // Opens the menu; returns at once. Items run through the owner's messages.
    bool Popup();
    void Close();
    bool IsOpen() const;
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    // Picks an item as the user would (keyboard or tests).
    bool Choose(int itemId);

  private:
    struct Item {
        std::string text;
        int id = 0;
    };
    struct Native;
    MWindow* owner_ = nullptr;
    Point point_;
    unsigned message_ = 0;
    int width_ = 0;
    std::vector<Item> items_;
    std::unique_ptr<Native> native_;
};

// Cursor position in screen pixels.
Point GetCursorPos();

}  // namespace DUI
