/*
 * Calls back after a window loses activation. WatchDeactivation puts an event filter on the
 * window's widget; the filter answers each deactivation with a zero-delay timer, which checks that
 * the window is still attached before running the callback.
 */
#include "ui/dui/window_activation.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/dui/qt/native.h"
#include "ui/dui/qt/window_widget.h"
#include "ui/dui/window.h"

namespace DUI {

namespace {

class DeactivationFilter : public QObject {
  public:
    // The widget is the QObject parent, so it deletes the filter with itself. Watching twice adds
    // a second filter.
    DeactivationFilter(detail::WindowWidget* watched, std::function<void()> callback)
        : QObject(watched), watched_(watched), callback_(std::move(callback)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowDeactivate && callback_) {
            // Run after Qt has finished switching the active window.
            QTimer::singleShot(0, this, [this] {
                // The window may have gone meanwhile; its widget outlives it a little.
                if (watched_ != nullptr && watched_->window() != nullptr) {
                    callback_();
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<detail::WindowWidget> watched_;
    std::function<void()> callback_;
};

}  // namespace

void WatchDeactivation(MWindow& window, std::function<void()> onDeactivate) {
    auto* widget = dynamic_cast<detail::WindowWidget*>(detail::HostWidget(&window));
    // Nothing is watched then, and the callback is discarded.
    if (widget == nullptr) {
        return;
    }
    widget->installEventFilter(new DeactivationFilter(widget, std::move(onDeactivate)));
}

}  // namespace DUI
