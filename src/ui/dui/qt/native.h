// The Qt side of a control or window, and the painted widget base.
#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

#include "ui/dui/control.h"
#include "ui/dui/qt/text_fit.h"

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
    // The texts of the last paint, for the check that every text fits.
    const std::vector<PaintedText>& PaintedTexts() const { return painted_; }

  protected:
    bool event(QEvent* event) override;
    // Draws one of our texts in `box` (the painter's font and pen) and keeps
    // the record of whether it fitted (see DrawFittedText).
    void PaintText(QPainter& p, const QRectF& box, int flags, const QString& text,
                   TextFit fit = TextFit::kWhole);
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
    std::vector<PaintedText> painted_;
};

// Creates the control's widget and hands it over; sets the common properties.
void Attach(MControl* control, QWidget* widget);

}  // namespace DUI::detail
