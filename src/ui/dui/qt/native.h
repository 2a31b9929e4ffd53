// The Qt side of a control or window, and the painted widget base.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/dui/control.h"

namespace DUI::detail {

struct NativeControl {
    explicit NativeControl(QWidget* w) : widget(w) {}
    ~NativeControl() { delete widget.data(); }
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;
    QPointer<QWidget> widget;
};

// Widget that controls and pages are created in.
QWidget* HostWidget(ControlHost* host);
// Widget of a control, nullptr once it is gone.
QWidget* WidgetOf(const MControl* control);
template <class W>
W* WidgetAs(const MControl* control) {
    return dynamic_cast<W*>(WidgetOf(control));
}

// Base of the painted controls: hover and press tracking, focus ring.
class SkinWidget : public QWidget {
  public:
    SkinWidget(QWidget* parent, MControl* control, bool focusable);
    MControl* control() const { return control_; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // State image index: 0 normal, 1 hover, 2 pressed, 3 disabled.
    int StateIndex() const;
    // Focus is drawn when it came from the keyboard, so a click does not leave rings around.
    bool ShowsFocus() const { return hasFocus() && keyboardFocus_; }
    bool hover_ = false;
    bool keyboardFocus_ = false;
    bool pressed_ = false;

  private:
    MControl* control_;
};

// Creates the control's widget and hands it over; sets the common properties.
void Attach(MControl* control, QWidget* widget);

}  // namespace DUI::detail
