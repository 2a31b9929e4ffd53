// The common operations of every control.
#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>

#include "ui/dui/qt/native.h"
#include "ui/dui/qt/skin.h"
#include "ui/dui/window.h"

namespace DUI {

namespace detail {

// Gives null when the host or its native part is missing; a widget created with that result has no
// parent.
QWidget* HostWidget(ControlHost* host) {
    NativeControl* native = host != nullptr ? host->HostNative() : nullptr;
    return native != nullptr ? native->widget.data() : nullptr;
}

QWidget* WidgetOf(const MControl* control) {
    NativeControl* native = control != nullptr ? control->Native() : nullptr;
    return native != nullptr ? native->widget.data() : nullptr;
}

SkinWidget::SkinWidget(QWidget* parent, MControl* control, bool focusable)
    : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
}

bool SkinWidget::event(QEvent* event) {
    // Runs before QWidget::event calls paintEvent, so painted_ holds the texts of the latest paint
    // only instead of growing with each one.
    if (event->type() == QEvent::Paint) {
        painted_.clear();
    }
    return QWidget::event(event);
}

// Draws the text and records what DrawFittedText returns for it; empty texts leave no record.
void SkinWidget::PaintText(QPainter& p, const QRectF& box, int flags, const QString& text,
                           TextFit fit) {
    if (!text.isEmpty()) {
        painted_.push_back(DrawFittedText(p, box, flags, text, fit));
    }
}

void SkinWidget::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QWidget::enterEvent(event);
}

void SkinWidget::leaveEvent(QEvent* event) {
    hover_ = false;
    // Leaving also cancels a press, so the button does not come back looking held down.
    pressed_ = false;
    update();
    QWidget::leaveEvent(event);
}

void SkinWidget::focusInEvent(QFocusEvent* event) {
    // Remembers whether focus came from the keyboard. Tab, Backtab and shortcuts count; a mouse
    // click or MControl::SetFocus, which passes OtherFocusReason, does not.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason ||
                     event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void SkinWidget::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

// The order of the tests sets the priority: disabled (3) over pressed (2) over hover (1) over idle
// (0). Painting code uses these numbers directly and to pick the image state.
int SkinWidget::StateIndex() const {
    if (!isEnabled()) {
        return 3;
    }
    if (pressed_) {
        return 2;
    }
    return hover_ ? 1 : 0;
}

}  // namespace detail

MControl::MControl(ControlHost* host, int id, std::string className)
    : window_(host != nullptr ? host->HostWindow() : nullptr),
      host_(host),
      id_(id),
      className_(std::move(className)) {
    skin::EnsureInstalled();
}

MControl::~MControl() = default;

// Searches the window's list of controls and accepts one with this id only if its chain of hosts
// leads up to this host, at any depth. A control with the same id in another container is passed
// over and the search goes on.
MControl* ControlHost::FindChild(int id) {
    MWindow* window = HostWindow();
    if (window == nullptr) {
        return nullptr;
    }
    for (const auto& c : window->Controls()) {
        if (c->GetID() != id) {
            continue;
        }
        for (ControlHost* h = c->GetHost(); h != nullptr;) {
            if (h == this) {
                return c.get();
            }
            // A container is both host and control, so the climb continues from its own host; a
            // host that is no control, such as the top of the chain, ends it.
            const auto* container = dynamic_cast<MControl*>(h);
            h = container != nullptr ? container->GetHost() : nullptr;
        }
    }
    return nullptr;
}

void MControl::AttachNative(std::unique_ptr<detail::NativeControl> native) {
    // Values set before the widget existed are only stored, so they are all pushed to it now.
    native_ = std::move(native);
    PropertyChanged();
}

void detail::Attach(MControl* control, QWidget* widget) {
    // "MButton_33": found by tests and accessibility tools.
    widget->setObjectName(QString::fromStdString(control->GetClassName()) + '_' +
                          QString::number(control->GetID()));
    control->AttachNative(std::make_unique<NativeControl>(widget));
}

// Returns the window's answer, or 0 if the control has no window.
int MControl::Notify(int event, std::intptr_t param) {
    return window_ != nullptr ? window_->DispatchControlEvent(id_, event, param) : 0;
}

// Copies the stored geometry, state, texts and font to the widget. Negative sizes become 0, and an
// empty title lets the tooltip serve as the accessible name.
void MControl::PropertyChanged() {
    QWidget* w = detail::WidgetOf(this);
    if (w == nullptr) {
        return;
    }
    w->setGeometry(rect_.left, rect_.top, std::max(0, rect_.Width()), std::max(0, rect_.Height()));
    w->setEnabled(enabled_);
    w->setToolTip(QString::fromStdString(tooltip_));
    w->setAccessibleName(QString::fromStdString(title_.empty() ? tooltip_ : title_));
    w->setFont(skin::FontOf(*this));
    w->setVisible(visible_);
    w->update();
}

void MControl::SetVisible(bool visible) {
    visible_ = visible;
    if (QWidget* w = detail::WidgetOf(this)) {
        w->setVisible(visible);
    }
}

namespace {

// The focusable control closest to `from` in its own container, so a button
// that greys out hands the keyboard focus to a neighbour rather than to
// whatever comes next in the window's tab order. Never another push button:
// a key still held would set off an action the user did not choose (the
// next one in the order is often "Factory Reset").
QWidget* NearestFocusable(QWidget* from) {
    QWidget* parent = from->parentWidget();
    if (parent == nullptr) {
        return nullptr;
    }
    QWidget* best = nullptr;
    qreal bestDistance = 0;
    const QPointF centre = QRectF(from->geometry()).center();
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // The name prefix is the one detail::Attach builds, class name plus underscore.
        // "MButton_33" is skipped, while "MButton2_7" does not match and stays a candidate.
        if (w == nullptr || w == from || !w->isEnabled() || !w->isVisible() ||
            (w->focusPolicy() & Qt::TabFocus) == 0 ||
            w->objectName().startsWith(QStringLiteral("MButton_"))) {
            continue;
        }
        const QPointF d = QRectF(w->geometry()).center() - centre;
        // Squared distance is enough for comparing: offsets of (60, 0) and (0, 40) give 3600 and
        // 1600, so the second wins. On a tie the earlier child stays.
        const qreal distance = d.x() * d.x() + d.y() * d.y();
        if (best == nullptr || distance < bestDistance) {
            best = w;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

void MControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (QWidget* w = detail::WidgetOf(this)) {
        // Focus has to move before the widget is disabled, because Qt would otherwise pass it to
        // the next widget in the tab order.
        if (!enabled && w->hasFocus()) {
            if (QWidget* neighbour = NearestFocusable(w)) {
                neighbour->setFocus(Qt::OtherFocusReason);
            } else {
                w->clearFocus();  // the window keeps it rather than a far control
            }
        }
        w->setEnabled(enabled);
        w->update();
    }
}

void MControl::SetRect(const Rect& rect) {
    rect_ = rect;
    if (QWidget* w = detail::WidgetOf(this)) {
        w->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    }
}

void MControl::SetTooltip(const std::string& tip) {
    tooltip_ = tip;
    if (QWidget* w = detail::WidgetOf(this)) {
        w->setToolTip(QString::fromStdString(tip));
        if (title_.empty()) {
            w->setAccessibleName(QString::fromStdString(tip));
        }
    }
}

void MControl::UpdateControl() {
    if (QWidget* w = detail::WidgetOf(this)) {
        // Only schedules a repaint; several calls before the next paint are merged into one.
        w->update();
    }
}

void MControl::SetFocus() {
    if (QWidget* w = detail::WidgetOf(this)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

bool MControl::HasFocus() const {
    QWidget* w = detail::WidgetOf(this);
    return w != nullptr && w->hasFocus();
}

void MControl::SetImage(const std::string& file, int states) {
    image_ = file;
    imageStates_ = std::max(states, 1);
    UpdateControl();
}

Size MControl::GetImageSize() const {
    const QSize s = skin::ImageSize(image_, imageStates_);
    // An image without a valid size yields a default Size.
    return s.isValid() ? Size{s.width(), s.height()} : Size{};
}

void MControl::SetTextColor(Argb color) {
    textColor_ = color;
    UpdateControl();
}

void MControl::SetBkColor(Argb color) {
    bkColor_ = color;
    UpdateControl();
}

void MControl::SetTitle(const std::string& title) {
    title_ = title;
    if (QWidget* w = detail::WidgetOf(this)) {
        w->setAccessibleName(QString::fromStdString(title));
    }
    UpdateControl();
}

// Family, size and boldness go through PropertyChanged because the widget's font must be built
// again by skin::FontOf; colours and alignment are read while painting and need only a repaint.
void MControl::SetFont(const std::string& family) {
    font_ = family;
    PropertyChanged();
}

void MControl::SetFontWidth(int pixelSize) {
    fontSize_ = pixelSize;
    PropertyChanged();
}

void MControl::SetBold(bool bold) {
    bold_ = bold;
    PropertyChanged();
}

void MControl::SetAlignment(int alignment) {
    alignment_ = alignment;
    UpdateControl();
}

void MControl::SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    UpdateControl();
}

}  // namespace DUI
