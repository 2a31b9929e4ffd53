/*
 * Draws the simple controls and turns input on them into control events. A control's constructor
 * creates a private Qt widget under the host's widget and hands it to detail::Attach; the widget
 * keeps a pointer back and reads the control's values afresh at each paint. Setters therefore only
 * store a value and request a repaint. In the other direction, ButtonWidget turns mouse and key
 * presses into Click, which notifies the window, and ProgressWidget runs a timer that writes its
 * value back through the control's own setter.
 */
#include "ui/dui/basic_controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <chrono>

#include "ui/dui/qt/native.h"
#include "ui/dui/qt/skin.h"
#include "ui/dui/window.h"

namespace DUI {

namespace {

using detail::SkinWidget;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Texts and pictures take no input, so a press falls through to the window
// (which drags by its title strip).
class TextWidget : public SkinWidget {
  public:
    TextWidget(QWidget* parent, MControl* c) : SkinWidget(parent, c, false) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const MControl& c = *control();
        QPainter p(this);
        // Zero means no background colour, so whatever lies behind the text stays visible.
        if (c.GetBkColor() != 0) {
            p.fillRect(rect(), skin::FromArgb(c.GetBkColor()));
        }
        if (!c.GetImage().empty()) {
            skin::DrawImage(p, rect(), c.GetImage(), c.GetImageStates());
        }
        p.setFont(font());
        QColor color = skin::FromArgb(c.GetTextColor());
        if (!isEnabled()) {
            color = skin::Colors().textDim;
        }
        p.setPen(color);
        int flags = skin::AlignmentOf(c);
        if (c.GetWordWrap()) {
            // Wrapped text keeps only the horizontal part of its alignment; the vertical part is
            // replaced by centring.
            flags = (flags & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextWordWrap;
        }
        // One line may take a smaller font; wrapped lines must fit as they are.
        PaintText(p, rect(), flags, Q(c.GetTitle()),
                  c.GetWordWrap() ? detail::TextFit::kWhole : detail::TextFit::kShrink);
    }
};

class PictureWidget : public SkinWidget {
  public:
    PictureWidget(QWidget* parent, MControl* c) : SkinWidget(parent, c, false) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const MControl& c = *control();
        QPainter p(this);
        // DrawImage reports whether it drew anything; the fallback gets the same image name to
        // choose what to paint instead.
        if (!skin::DrawImage(p, rect(), c.GetImage(), c.GetImageStates())) {
            skin::PaintPictureFallback(p, rect(), c.GetImage());
        }
    }
};

enum class ButtonLook { kPush, kImage, kLink, kIcon, kHelp };

class ButtonWidget : public SkinWidget {
  public:
    ButtonWidget(QWidget* parent, MButton* c, ButtonLook look)
        : SkinWidget(parent, c, look != ButtonLook::kHelp), button_(c), look_(look) {
        setCursor(look == ButtonLook::kHelp ? Qt::WhatsThisCursor : Qt::PointingHandCursor);
    }

  protected:
    // The event stays accepted, so Qt keeps sending the mouse to this widget until the release,
    // even if the pointer moves off it.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            pressed_ = true;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A click needs a left press that began here and a release still inside the button;
        // dragging off before letting go cancels it.
        const bool click =
            pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        // The pressed look is dropped before the handler runs, so a handler that opens a dialog
        // with its own event loop does not leave the button drawn as held down.
        pressed_ = false;
        update();
        if (click) {
            Click();
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Click();
            return;
        }
        SkinWidget::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override;

  private:
    // Help buttons end here without an event. A self-toggling button flips before Notify, so the
    // handler already reads the new value: an unchecked MButton3 reports GetCheck() as true during
    // its click event. An MButton2 built with togglesOnClick false keeps its check until someone
    // calls SetCheck.
    void Click() {
        if (look_ == ButtonLook::kHelp || button_ == nullptr) {
            return;
        }
        if (auto* toggle = dynamic_cast<MButton2*>(button_);
            toggle != nullptr && toggle->TogglesOnClick()) {
            toggle->SetCheck(!toggle->GetCheck());
        }
        button_->Notify(kEventClick, 0);
    }
    MButton* button_;
    ButtonLook look_;
};

void ButtonWidget::paintEvent(QPaintEvent*) {
    const MButton& c = *button_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Buttons without a latch fail this cast and count as unchecked.
    const auto* toggle = dynamic_cast<const MButton2*>(&c);
    const bool checked = toggle != nullptr && toggle->GetCheck();
    int state = StateIndex();
    // Only the idle state is replaced; hover (1), pressed (2) and disabled (3) keep their own look
    // on a latched button.
    if (checked && state == 0) {
        state = 2;  // a latched button shows pressed
    }
    const QRectF r = rect();
    const skin::Palette& pal = skin::Colors();
    QColor textColor = isEnabled() ? skin::FromArgb(c.GetTextColor()) : pal.textDim;
    // The skin image is tried first. The shapes painted below stand in for it when it cannot be
    // drawn, while titles are painted in both cases.
    const bool hasImage = skin::DrawImage(p, r, c.GetImage(), c.GetImageStates(), state);
    switch (look_) {
        case ButtonLook::kPush: {
            if (!hasImage) {
                QColor fill = checked ? skin::Accent() : pal.panelRaised;
                // Disabled is tested first and wins over the latch. A latched idle button arrives
                // here with state 2, so it gets the accent darkened by 120, and a hovered one gets
                // it lightened by 115.
                if (!isEnabled()) {
                    fill = pal.panel;
                } else if (state == 2) {
                    fill = checked ? skin::Accent().darker(120) : pal.panelRaised.darker(115);
                } else if (state == 1) {
                    fill = checked ? skin::Accent().lighter(115) : pal.panelRaised.lighter(125);
                }
                // The corner radius is 6 but never more than half the height, so an 8 pixel high
                // button gets 4.
                skin::PaintPanel(p, r, fill, std::min(6.0, r.height() / 2));
            }
            p.setFont(font());
            p.setPen(textColor);
            PaintText(p, r.adjusted(4, 0, -4, 0), Qt::AlignCenter, Q(c.GetTitle()),
                      detail::TextFit::kShrink);
            break;
        }
        case ButtonLook::kImage: {
            if (!hasImage) {
                // The glyph stands alone while idle or disabled; a backing plate appears only
                // under the pointer or when pressed. An image name containing "close" in any case
                // turns that plate to the danger colour.
                if (state == 1 || state == 2) {
                    const bool close = Q(c.GetImage()).contains("close", Qt::CaseInsensitive);
                    p.setPen(Qt::NoPen);
                    p.setBrush(close ? pal.danger
                                     : pal.panelRaised.lighter(state == 2 ? 110 : 130));
                    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
                }
                skin::PaintButtonGlyph(p, r, c.GetImage(), isEnabled() ? pal.text : pal.textDim);
            }
            break;
        }
        case ButtonLook::kLink: {
            QFont f = font();
            // Links have no panel, so the underline marks hover and shown focus.
            f.setUnderline(state == 1 || ShowsFocus());
            p.setFont(f);
            // Links take the accent rather than the control's text colour. State 1 implies
            // enabled, as StateIndex returns 3 for a disabled widget before it looks at hover.
            p.setPen(state == 1 ? skin::Accent().lighter(130)
                                : (isEnabled() ? skin::Accent() : pal.textDim));
            PaintText(p, r, skin::AlignmentOf(c) | Qt::AlignVCenter, Q(c.GetTitle()),
                      detail::TextFit::kShrink);
            break;
        }
        case ButtonLook::kIcon: {
            if (!hasImage) {
                skin::PaintPanel(p, r, state == 1 ? pal.panelRaised.lighter(120) : pal.panelRaised,
                                 6);
            }
            // The cast relies on LookOf, which gives kIcon only for the class name "CIconButton".
            // A class that passes this name to MButton must therefore derive from CIconButton.
            const auto& icon = static_cast<const CIconButton&>(c).GetIcon();
            // The icon is square, at most 20 pixels, with 4 pixels free above and below: a height
            // of 36 gives 20, a height of 24 gives 16. It starts 8 pixels in, and the title begins
            // at side + 14, which leaves a 6 pixel gap.
            const qreal side = std::min(r.height() - 8, 20.0);
            const QRectF iconRect(r.left() + 8, r.center().y() - side / 2, side, side);
            if (!skin::DrawImage(p, iconRect, icon, 1)) {
                skin::PaintButtonGlyph(p, iconRect, icon, textColor);
            }
            p.setFont(font());
            p.setPen(textColor);
            PaintText(p, r.adjusted(side + 14, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      Q(c.GetTitle()), detail::TextFit::kShrink);
            break;
        }
        case ButtonLook::kHelp:
            if (!hasImage) {
                skin::PaintButtonGlyph(p, r, "help", state == 1 ? skin::Accent() : pal.textDim);
            }
            break;
    }
    if (ShowsFocus()) {
        skin::PaintFocusRing(p, r, look_ == ButtonLook::kLink ? 3 : 6);
    }
}

class AreaWidget : public SkinWidget {
  public:
    AreaWidget(QWidget* parent, CArea* c, bool round)
        : SkinWidget(parent, c, false), area_(c), round_(round) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        const CArea& c = *area_;
        // Transparency silences only rectangular areas; a round one is drawn regardless.
        if (c.IsTransparent() && !round_) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (round_) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.HasColor() ? skin::FromColorRef(c.GetColor()) : skin::Accent());
            // The largest circle that fits, centred: in a 40 by 20 area d is 20 and the circle
            // starts at x = 10, y = 0.
            const qreal d = std::min(width(), height());
            p.drawEllipse(QRectF((width() - d) / 2, (height() - d) / 2, d, d));
            return;
        }
        // An image wins over the set colour, which in turn wins over the background colour.
        if (skin::DrawImage(p, rect(), c.GetImage(), c.GetImageStates())) {
            return;
        }
        if (c.HasColor()) {
            p.setPen(QPen(skin::Colors().border, 1));
            p.setBrush(skin::FromColorRef(c.GetColor()));
            // The half pixel inset centres the 1 pixel border on whole pixels, which keeps it
            // sharp and inside the widget.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        } else if (c.GetBkColor() != 0) {
            p.fillRect(rect(), skin::FromArgb(c.GetBkColor()));
        }
    }
    // Ignoring the press passes it up to the parent widget. The mouse-transparent attribute used
    // by the texts would not do here, because it also cuts off child widgets, and an area is a
    // container.
    void mousePressEvent(QMouseEvent* e) override { e->ignore(); }

  private:
    CArea* area_;
    bool round_;
};

class ProgressWidget : public SkinWidget {
  public:
    ProgressWidget(QWidget* parent, MProgress* c) : SkinWidget(parent, c, false), progress_(c) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        timer_.setInterval(16);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    }
    // Starts the run from zero, also when one is already going. The period is raised to at least 1
    // because Tick divides by it.
    void Start(int periodMs) {
        period_ = std::max(periodMs, 1);
        started_ = std::chrono::steady_clock::now();
        progress_->SetProgress(0);
        timer_.start();
    }
    void Stop() { timer_.stop(); }
    bool Running() const { return timer_.isActive(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = std::min(r.height() / 2, 6.0);
        const MProgress& c = *progress_;
        const qreal fraction =
            c.GetRange() > 0 ? static_cast<qreal>(c.GetProgress()) / c.GetRange() : 0;
        // The image, or else a plain rounded bar, is only the track; the filled part is painted
        // over it either way.
        if (!skin::DrawImage(p, rect(), c.GetImage(), c.GetImageStates(), 0)) {
            p.setPen(Qt::NoPen);
            p.setBrush(skin::Colors().panelRaised);
            p.drawRoundedRect(r, radius, radius);
        }
        if (fraction > 0) {
            QRectF bar = r;
            bar.setWidth(r.width() * fraction);
            // The gradient spans the filled part rather than the whole track, so its right end
            // shows the full accent at every value.
            QLinearGradient g(bar.topLeft(), bar.topRight());
            g.setColorAt(0, skin::Accent().darker(130));
            g.setColorAt(1, skin::Accent());
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(bar, radius, radius);
        }
    }

  private:
    // Derives the value from the time elapsed, not from the number of ticks, so late timer events
    // make the bar jump but not run longer.
    void Tick() {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - started_)
                                 .count();
        // Elapsed time is capped at the period before scaling, so the last tick lands exactly on
        // the range. With period 2000 and range 100, 500 ms gives 25, and 2040 ms counts as 2000
        // and gives 100. The product is formed in long long so that a large range does not
        // overflow int.
        const int value = static_cast<int>(std::min<long long>(elapsed, period_) *
                                           progress_->GetRange() / period_);
        progress_->SetProgress(value);
        if (elapsed >= period_) {
            timer_.stop();
        }
    }
    MProgress* progress_;
    QTimer timer_;
    int period_ = 2000;
    std::chrono::steady_clock::time_point started_;
};

class BatteryWidget : public SkinWidget {
  public:
    BatteryWidget(QWidget* parent, BatteryCtrl* c) : SkinWidget(parent, c, false), battery_(c) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const BatteryCtrl& c = *battery_;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const skin::Palette& pal = skin::Colors();
        const int level = std::clamp(c.GetLevel(), 0, 100);
        // The body is at most 18 high and 2.2 times as wide, and keeps 60 pixels of the width free
        // for the terminal and the text. A 120 by 24 widget gives h = 18 and a body 39.6 wide at x
        // = 4, y = 3.
        const qreal h = std::min<qreal>(height() - 4, 18);
        const QRectF body(4, (height() - h) / 2, std::min<qreal>(width() - 60, h * 2.2), h);
        p.setPen(QPen(pal.textDim, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body, 3, 3);
        // The battery's terminal: 3 pixels wide, 40% of the body height, centred on its right
        // edge.
        p.fillRect(QRectF(body.right() + 1, body.center().y() - h / 5, 3, h * 0.4), pal.textDim);
        // A level of 15 or less shows the danger colour even while charging.
        const QColor fill =
            level <= 15 ? pal.danger : (c.IsCharging() ? pal.success : skin::Accent());
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // The fill sits 2.5 pixels inside the outline and scales with the level: in a body 39.6
        // wide, level 50 fills 34.6 * 0.5 = 17.3 pixels.
        p.drawRoundedRect(QRectF(body.left() + 2.5, body.top() + 2.5,
                                 (body.width() - 5) * level / 100.0, body.height() - 5),
                          1.5, 1.5);
        p.setPen(pal.text);
        p.setFont(font());
        const QString text =
            (c.IsCharging() ? QStringLiteral("⚡ ") : QString()) + QString::number(level) + '%';
        PaintText(p, QRectF(body.right() + 8, 0, width() - body.right() - 8, height()),
                  Qt::AlignVCenter | Qt::AlignLeft, text);
    }

  private:
    BatteryCtrl* battery_;
};

class DeviceStateWidget : public SkinWidget {
  public:
    DeviceStateWidget(QWidget* parent, CDeviceState* c) : SkinWidget(parent, c, false), state_(c) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const CDeviceState& c = *state_;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!skin::DrawImage(p, rect(), c.GetImage(), c.GetImageStates())) {
            // A radius of half the height rounds the ends fully, giving a pill shape.
            skin::PaintPanel(p, rect(), skin::Colors().panel, height() / 2.0);
        }
        const qreal d = 8;
        p.setPen(Qt::NoPen);
        p.setBrush(c.IsOnline() ? skin::Colors().success : skin::Colors().textDim);
        // The 8 pixel dot covers x = 10 to 18; the title starts at 24 and stops 4 pixels short of
        // the right edge.
        p.drawEllipse(QRectF(10, (height() - d) / 2, d, d));
        p.setPen(skin::FromArgb(c.GetTextColor()));
        p.setFont(font());
        PaintText(p, QRectF(24, 0, width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft,
                  Q(c.GetTitle()), detail::TextFit::kShrink);
    }

  private:
    CDeviceState* state_;
};

}  // namespace

MText::MText(ControlHost* host, int id) : MControl(host, id, "MText") {
    detail::Attach(this, new TextWidget(detail::HostWidget(host), this));
}

MPicture::MPicture(ControlHost* host, int id) : MControl(host, id, "MPicture") {
    detail::Attach(this, new PictureWidget(detail::HostWidget(host), this));
}

namespace {
// Matches exact class names, and any other name gets the push look: "MButton2" and "MButton3" are
// drawn as push buttons with a latch.
ButtonLook LookOf(const std::string& className) {
    if (className == "CImageButton") {
        return ButtonLook::kImage;
    }
    if (className == "CTextButton") {
        return ButtonLook::kLink;
    }
    if (className == "CIconButton") {
        return ButtonLook::kIcon;
    }
    if (className == "CHelpButton") {
        return ButtonLook::kHelp;
    }
    return ButtonLook::kPush;
}
}  // namespace

MButton::MButton(ControlHost* host, int id) : MButton(host, id, "MButton") {}

MButton::MButton(ControlHost* host, int id, std::string className)
    : MControl(host, id, std::move(className)) {
    // The look comes from the class name because, while this constructor runs, the object is still
    // a plain MButton and a dynamic_cast could not see the derived class. The name is read back
    // through GetClassName(), since the parameter has been moved from.
    detail::Attach(this, new ButtonWidget(detail::HostWidget(host), this, LookOf(GetClassName())));
}

MButton2::MButton2(ControlHost* host, int id) : MButton2(host, id, "MButton2", false) {}

MButton2::MButton2(ControlHost* host, int id, std::string className, bool togglesOnClick)
    : MButton(host, id, std::move(className)), togglesOnClick_(togglesOnClick) {}

// Sends no event, so a handler may call it without triggering itself again; only Click notifies.
void MButton2::SetCheck(bool checked) {
    checked_ = checked;
    UpdateControl();
}

MButton3::MButton3(ControlHost* host, int id) : MButton2(host, id, "MButton3", true) {}

CImageButton::CImageButton(ControlHost* host, int id) : MButton(host, id, "CImageButton") {}
CTextButton::CTextButton(ControlHost* host, int id) : MButton(host, id, "CTextButton") {}
CIconButton::CIconButton(ControlHost* host, int id) : MButton(host, id, "CIconButton") {}
CHelpButton::CHelpButton(ControlHost* host, int id) : MButton(host, id, "CHelpButton") {}

// A help button paints just its glyph, so the tooltip is where the user gets to read the title.
void CHelpButton::SetTitle(const std::string& title) {
    MButton::SetTitle(title);
    SetTooltip(title);
}

CArea::CArea(ControlHost* host, int id) : CArea(host, id, "CArea") {}

CArea::CArea(ControlHost* host, int id, std::string className)
    : MContainer(host, id, std::move(className)) {
    detail::Attach(this,
                   new AreaWidget(detail::HostWidget(host), this, GetClassName() == "CRoundArea"));
}

void CArea::SetTransparent(bool transparent) {
    transparent_ = transparent;
    UpdateControl();
}

// Only the low 24 bits are kept. Black is 0 and a valid colour, so a separate flag records that a
// colour was set.
void CArea::SetColor(ColorRef color) {
    color_ = color & 0xFFFFFFu;
    hasColor_ = true;
    UpdateControl();
}

CRoundArea::CRoundArea(ControlHost* host, int id) : CArea(host, id, "CRoundArea") {}

MProgress::MProgress(ControlHost* host, int id) : MProgress(host, id, "MProgress") {}

MProgress::MProgress(ControlHost* host, int id, std::string className)
    : MControl(host, id, std::move(className)) {
    detail::Attach(this, new ProgressWidget(detail::HostWidget(host), this));
}

// A range of at least 1 keeps the painted fraction defined, and the value is pulled inside the new
// range: with value 80, SetRange(50) leaves 50.
void MProgress::SetRange(int range) {
    range_ = std::max(range, 1);
    value_ = std::clamp(value_, 0, range_);
    UpdateControl();
}

// Values outside 0 to the range are clamped, not rejected. The animation timer writes through here
// as well.
void MProgress::SetProgress(int value) {
    value_ = std::clamp(value, 0, range_);
    UpdateControl();
}

MProgress2::MProgress2(ControlHost* host, int id) : MProgress(host, id, "MProgress2") {}

// Stops the timer while the base part still exists, because a tick writes to the control through
// the widget's pointer.
MProgress2::~MProgress2() {
    StopAnimation();
}

// The animation lives in the widget, so without one this does nothing and IsAnimating stays false.
void MProgress2::StartAnimation(int periodMs) {
    if (auto* w = detail::WidgetAs<ProgressWidget>(this)) {
        w->Start(periodMs);
    }
}

void MProgress2::StopAnimation() {
    if (auto* w = detail::WidgetAs<ProgressWidget>(this)) {
        w->Stop();
    }
}

bool MProgress2::IsAnimating() const {
    auto* w = detail::WidgetAs<ProgressWidget>(this);
    return w != nullptr && w->Running();
}

BatteryCtrl::BatteryCtrl(ControlHost* host, int id) : MControl(host, id, "BatteryCtrl") {
    detail::Attach(this, new BatteryWidget(detail::HostWidget(host), this));
}

void BatteryCtrl::SetBatteryInfo(int level, int charging) {
    level_ = std::clamp(level, 0, 100);
    charging_ = charging;
    UpdateControl();
}

void BatteryCtrl::SetImages(const std::string& background, const std::string& value,
                            const std::string& charge) {
    SetImage(background, 1);
    valueImage_ = value;
    chargeImage_ = charge;
}

CDeviceState::CDeviceState(ControlHost* host, int id) : MControl(host, id, "CDeviceState") {
    detail::Attach(this, new DeviceStateWidget(detail::HostWidget(host), this));
}

void CDeviceState::SetOnline(bool online) {
    online_ = online;
    UpdateControl();
}

}  // namespace DUI
