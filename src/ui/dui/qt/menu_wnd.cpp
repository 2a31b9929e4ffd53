/*
 * Builds a popup menu and reports the chosen item to its owner window as a posted message. Create
 * must succeed before Popup, and it empties the item list, so AddMenu calls go between the two.
 * Popup makes a fresh QMenu from the items and returns at once. A triggered action ends in Choose,
 * which posts the message number given to Create along with the item's id.
 */
#include "ui/dui/menu_wnd.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

#include "ui/dui/qt/native.h"
#include "ui/dui/qt/skin.h"
#include "ui/dui/window.h"

namespace DUI {

// The QPointer turns null when Qt deletes the closed menu itself, so the delete here cannot hit a
// widget that is already gone.
struct MenuWnd::Native {
    QPointer<QMenu> menu;
    ~Native() { delete menu.data(); }
};

MenuWnd::MenuWnd() = default;
MenuWnd::~MenuWnd() = default;

bool MenuWnd::Create(MWindow* owner, Point screenPoint, unsigned notifyMessage, int width) {
    if (owner == nullptr || !owner->IsCreated()) {
        return false;
    }
    skin::EnsureInstalled();
    owner_ = owner;
    point_ = screenPoint;
    message_ = notifyMessage;
    width_ = width;
    items_.clear();
    native_ = std::make_unique<Native>();
    return true;
}

void MenuWnd::AddMenu(const std::string& text, int itemId) {
    items_.push_back(Item{text, itemId});
}

bool MenuWnd::Popup() {
    if (owner_ == nullptr || !owner_->IsCreated() || native_ == nullptr) {
        return false;
    }
    // One QMenu exists at a time: a second Popup replaces a menu that is still open.
    delete native_->menu.data();
    auto* menu = new QMenu(detail::HostWidget(owner_));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (width_ > 0) {
        menu->setMinimumWidth(width_);
    }
    for (const Item& item : items_) {
        QAction* action = menu->addAction(QString::fromStdString(item.text));
        const int id = item.id;
        // Posted, as the owner's handler may open windows of its own.
        QObject::connect(action, &QAction::triggered, menu, [this, id] { Choose(id); });
    }
    native_->menu = menu;
    menu->popup(QPoint(point_.x, point_.y));
    return true;
}

bool MenuWnd::Choose(int itemId) {
    if (owner_ == nullptr) {
        return false;
    }
    for (const Item& item : items_) {
        if (item.id == itemId) {
            owner_->PostMessage(message_, 0, itemId);
            return true;
        }
    }
    return false;
}

void MenuWnd::Close() {
    if (native_ != nullptr && native_->menu != nullptr) {
        native_->menu->close();
    }
}

bool MenuWnd::IsOpen() const {
    return native_ != nullptr && native_->menu != nullptr && native_->menu->isVisible();
}

Point GetCursorPos() {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

}  // namespace DUI
