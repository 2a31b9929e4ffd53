/*
 * Converts the primary screen's available geometry to a Rect.
 */
#include "ui/dui/work_area.h"

#include <QGuiApplication>
#include <QScreen>

namespace DUI {

Rect GetDesktopWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    const QRect area = screen->availableGeometry();
    // QRect::right() is inclusive: left 0, width 1920 gives 1919, not 1920.
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

}  // namespace DUI
