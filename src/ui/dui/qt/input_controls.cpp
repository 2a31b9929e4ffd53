/*
 * Implements the text field, combo box, check, radio and colour buttons, colour palette and
 * sliders on top of Qt widgets that the controls create in their constructors. The text field and
 * the combo box keep their contents in the Qt widget, and the control asks it for them. The others
 * keep their state in the control, and the widget reads it back on each paint. User input ends in
 * an event to the owner, whereas the setters defined here send none themselves, so code can fill
 * in values without triggering its own handlers.
 */
#include "ui/dui/input_controls.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>

#include <cmath>

#include "ui/dui/qt/native.h"
#include "ui/dui/qt/skin.h"
#include "ui/dui/text.h"
#include "ui/dui/window.h"

namespace DUI {

namespace {

using detail::SkinWidget;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Sends two events: committed for text to be taken over, and finished when editing ends, changed
// or not. Where both are due, committed goes first.
class EditWidget : public QLineEdit {
  public:
    EditWidget(QWidget* parent, MEdit* c) : QLineEdit(parent), edit_(c) {
        setAttribute(Qt::WA_InputMethodEnabled, false);
        // Return commits even unchanged text. Storing the text first keeps the following loss of
        // focus from committing it again: after typing 800, Return sends committed and finished,
        // and Tab then sends just finished.
        QObject::connect(this, &QLineEdit::returnPressed, this, [this] {
            committed_ = text();
            edit_->Notify(kEventEditCommitted, 0);
            edit_->Notify(kEventEditFinished, 0);
        });
    }
    // Moves the reference text along, so text set by code is not reported as the user's change
    // when the field loses focus.
    void SetTextQuietly(const QString& t) {
        setText(t);
        committed_ = t;
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        // The control's alignment (a centred number field, say) decides.
        const Qt::Alignment wanted =
            (Qt::Alignment(skin::AlignmentOf(*edit_)) & Qt::AlignHorizontal_Mask) |
            Qt::AlignVCenter;
        // setAlignment asks for a repaint itself, so calling it on each paint would keep the field
        // repainting.
        if (alignment() != wanted) {
            setAlignment(wanted);
        }
        QLineEdit::paintEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        committed_ = text();
        edit_->Notify(kEventFocusGained, 0);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        // A pop-up of our own (a menu, the combo list) is not leaving the field.
        if (e->reason() == Qt::PopupFocusReason) {
            return;
        }
        if (text() != committed_) {
            // Stored before the event, because a handler may set a corrected text through
            // SetTextQuietly, and that value must be the one that stays.
            committed_ = text();
            edit_->Notify(kEventEditCommitted, 0);
        }
        edit_->Notify(kEventEditFinished, 0);
    }

  private:
    MEdit* edit_;
    // The text that counts as already reported; focus-out compares the field with it.
    QString committed_;
};

class ComboWidget : public QComboBox {
  public:
    ComboWidget(QWidget* parent, MComboBox* c) : QComboBox(parent), combo_(c) {
        // StrongFocus leaves out focus by wheel. With it, scrolling over the box would give it
        // focus and so get past the test in wheelEvent.
        setFocusPolicy(Qt::StrongFocus);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so SetCurSel
        // causes no event. Picking the current entry again still sends one.
        QObject::connect(this, &QComboBox::activated, this,
                         [this](int index) { combo_->Notify(kEventClick, index); });
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QComboBox::paintEvent(e);
        // MComboBox2 alone has a mark: a bar 4 wide along the left edge, painted over the finished
        // combo box.
        auto* marked = dynamic_cast<MComboBox2*>(combo_);
        if (marked != nullptr && marked->GetCheck()) {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(skin::Accent());
            p.drawRoundedRect(QRectF(1, 3, 4, height() - 6), 2, 2);
        }
    }
    void wheelEvent(QWheelEvent* e) override {
        // Scrolling a page must not change settings by accident.
        if (!hasFocus()) {
            // An ignored wheel event goes on to the parent, which can then scroll.
            e->ignore();
            return;
        }
        QComboBox::wheelEvent(e);
    }

  private:
    MComboBox* combo_;
};

// Draws three looks: a colour swatch, a round button for exclusive controls and a square box for
// the rest. It does not change the check state itself but leaves that to Activate.
class CheckWidget : public SkinWidget {
  public:
    CheckWidget(QWidget* parent, CCheckButton* c, bool swatch)
        : SkinWidget(parent, c, true), check_(c), swatch_(swatch) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            pressed_ = true;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A click needs the left button pressed and released inside the widget; dragging out
        // before the release cancels it.
        const bool click =
            pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        pressed_ = false;
        update();
        // Comes last, after the pressed look is cleared, because the event sent by Activate can
        // run arbitrary handler code.
        if (click) {
            check_->Activate();
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            check_->Activate();
            return;
        }
        SkinWidget::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override;

  private:
    CCheckButton* check_;
    bool swatch_;
};

void CheckWidget::paintEvent(QPaintEvent*) {
    const CCheckButton& c = *check_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const skin::Palette& pal = skin::Colors();
    if (swatch_) {
        // This unchecked cast relies on the CCheckButton constructor, which sets swatch_ just for
        // the class name CColorButton. A different class passing that name would break it.
        const auto& sw = static_cast<const CColorButton&>(c);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(c.GetCheck() ? pal.text : pal.border, c.GetCheck() ? 2 : 1));
        p.setBrush(skin::FromColorRef(sw.GetColor()));
        p.drawRoundedRect(r, 4, 4);
        if (ShowsFocus() || hover_) {
            skin::PaintFocusRing(p, rect(), 5);
        }
        return;
    }
    // Eight state images: four unchecked (normal, hover, pressed, disabled), then four checked.
    const int state = StateIndex() + (c.GetCheck() ? 4 : 0);
    // The box leaves 2 above and below and stops growing at 18. A height of 30 gives 18 starting
    // at 6, a height of 16 gives 12 starting at 2.
    const qreal box = std::min<qreal>(height() - 4, 18);
    const QRectF boxRect(2, (height() - box) / 2, box, box);
    if (!skin::DrawImage(p, boxRect, c.GetImage(), c.GetImageStates(),
                         c.GetImageStates() >= 8 ? state : 0)) {
        const QColor edge =
            !isEnabled() ? pal.border : (hover_ || c.GetCheck() ? skin::Accent() : pal.textDim);
        p.setPen(QPen(edge, 1.5));
        p.setBrush(pal.panel);
        if (c.IsExclusive()) {
            p.drawEllipse(boxRect.adjusted(1, 1, -1, -1));
            if (c.GetCheck()) {
                p.setPen(Qt::NoPen);
                p.setBrush(skin::Accent());
                // An inset of 28% on each side leaves 44% for the dot, about 8 pixels in a box of
                // 18.
                p.drawEllipse(boxRect.adjusted(box * 0.28, box * 0.28, -box * 0.28, -box * 0.28));
            }
        } else {
            p.setBrush(c.GetCheck() ? skin::Accent() : pal.panel);
            p.drawRoundedRect(boxRect.adjusted(1, 1, -1, -1), 3, 3);
            if (c.GetCheck()) {
                QPen pen(Qt::white, 2);
                pen.setCapStyle(Qt::RoundCap);
                p.setPen(pen);
                // The corners of the tick are fractions of the box, so it scales with it.
                p.drawPolyline(QPolygonF({boxRect.topLeft() + QPointF(box * 0.25, box * 0.52),
                                          boxRect.topLeft() + QPointF(box * 0.43, box * 0.7),
                                          boxRect.topLeft() + QPointF(box * 0.76, box * 0.32)}));
            }
        }
    }
    p.setFont(font());
    p.setPen(isEnabled() ? skin::FromArgb(c.GetTextColor()) : pal.textDim);
    // The box ends at box + 2, so the text keeps a gap of 8 to it and 2 to the right edge.
    const QRectF textRect(box + 10, 0, width() - box - 12, height());
    PaintText(p, textRect, Qt::AlignVCenter | Qt::AlignLeft, Q(c.GetTitle()),
              detail::TextFit::kShrink);
    if (ShowsFocus()) {
        skin::PaintFocusRing(p, rect(), 4);
    }
}

// Edits a colour as hue, saturation and value: the large field sets the first two, the strip at
// the right sets the value. It stores no colour of its own but starts each step from the control's
// current one.
class PaletteWidget : public SkinWidget {
  public:
    PaletteWidget(QWidget* parent, MPalette* c) : SkinWidget(parent, c, true), palette_(c) {
        setCursor(Qt::CrossCursor);
    }

  protected:
    static constexpr int kStrip = 14;
    // Leaves a gap of 6 between the field and the strip.
    QRectF Field() const { return QRectF(0, 0, width() - kStrip - 6, height()); }
    QRectF Strip() const { return QRectF(width() - kStrip, 0, kStrip, height()); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF f = Field();
        const QColor current = skin::FromColorRef(palette_->GetSelectColor());
        // Hue across, saturation down, at the current brightness.
        const int v = std::max(current.value(), 0);
        QLinearGradient hue(f.topLeft(), f.topRight());
        // Seven stops, 60 degrees apart, cover the circle. The last one wraps from 360 to 0, since
        // fromHsv accepts hues below 360, so both ends show red.
        for (int i = 0; i <= 6; ++i) {
            hue.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, v));
        }
        QPainterPath clip;
        clip.addRoundedRect(f, 6, 6);
        p.setClipPath(clip);
        p.fillRect(f, hue);
        // A second layer from transparent to a grey of the same brightness takes the saturation
        // out towards the bottom.
        QLinearGradient sat(f.topLeft(), f.bottomLeft());
        sat.setColorAt(0, QColor(0, 0, 0, 0));
        sat.setColorAt(1, QColor::fromHsv(0, 0, v));
        p.fillRect(f, sat);
        // The strip lies outside the clipped field and would not appear with the clip still set.
        p.setClipping(false);
        const QRectF s = Strip();
        QLinearGradient val(s.topLeft(), s.bottomLeft());
        // The strip runs from the current hue and saturation at full brightness down to black.
        val.setColorAt(
            0, QColor::fromHsv(std::max(current.hsvHue(), 0), current.hsvSaturation(), 255));
        val.setColorAt(1, Qt::black);
        p.setPen(QPen(skin::Colors().border, 1));
        p.setBrush(val);
        p.drawRoundedRect(s, 4, 4);
        // Markers of the selected colour.
        const int h = std::max(current.hsvHue(), 0);
        // The reverse of PickAt: hue 0 to 359 runs across, saturation 255 is at the top. In a
        // field of 359 by 255, hue 180 and saturation 128 give the point (180, 127).
        const QPointF at(f.left() + f.width() * h / 359.0,
                         f.top() + f.height() * (255 - current.hsvSaturation()) / 255.0);
        p.setBrush(Qt::NoBrush);
        // A white ring inside a black one stays visible on light and dark colours alike.
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(at, 5, 5);
        p.setPen(QPen(Qt::black, 1));
        p.drawEllipse(at, 6.5, 6.5);
        const qreal y = s.top() + s.height() * (255 - v) / 255.0;
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(s.left() - 2, y), QPointF(s.right() + 2, y));
        if (ShowsFocus()) {
            skin::PaintFocusRing(p, rect(), 6);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            // The press decides which part is being dragged, and the drag stays with it even if
            // the pointer crosses into the other. The strip's area starts 3 pixels early to make
            // it easier to hit.
            inStrip_ = e->position().x() >= Strip().left() - 3;
            PickAt(e->position());
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if ((e->buttons() & Qt::LeftButton) != 0) {
            PickAt(e->position());
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            palette_->FinishPick();
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        QColor c = skin::FromColorRef(palette_->GetSelectColor());
        int h = std::max(c.hsvHue(), 0);
        int s = c.hsvSaturation();
        int v = c.value();
        switch (e->key()) {
            case Qt::Key_Left:
                // Adding 355 is a step of -5 that cannot go negative: hue 3 becomes 358.
                h = (h + 355) % 360;
                break;
            case Qt::Key_Right:
                h = (h + 5) % 360;
                break;
            case Qt::Key_Up:
                s = std::min(255, s + 8);
                break;
            case Qt::Key_Down:
                s = std::max(0, s - 8);
                break;
            case Qt::Key_PageUp:
                v = std::min(255, v + 8);
                break;
            case Qt::Key_PageDown:
                v = std::max(0, v - 8);
                break;
            default:
                SkinWidget::keyPressEvent(e);
                return;
        }
        // A key press is a complete pick, so it sends the changing event and the final one
        // together.
        palette_->PickColor(skin::ToColorRef(QColor::fromHsv(h, s, v)));
        palette_->FinishPick();
    }

  private:
    void PickAt(QPointF pos) {
        const QColor c = skin::FromColorRef(palette_->GetSelectColor());
        QColor picked;
        if (inStrip_) {
            const QRectF s = Strip();
            // The top gives 255 and the bottom 0. In a strip 200 high, y = 50 gives 255 - 63.75,
            // cut to 191. The clamp is needed because a drag goes on outside the widget.
            const int v =
                std::clamp(static_cast<int>(255 - (pos.y() - s.top()) * 255 / s.height()), 0, 255);
            picked = QColor::fromHsv(std::max(c.hsvHue(), 0), c.hsvSaturation(), v);
        } else {
            const QRectF f = Field();
            const int h =
                std::clamp(static_cast<int>((pos.x() - f.left()) * 359 / f.width()), 0, 359);
            const int s =
                std::clamp(static_cast<int>(255 - (pos.y() - f.top()) * 255 / f.height()), 0, 255);
            // At value 0 any hue and saturation would still be black, so a pick in the field
            // raises the brightness to full first.
            picked = QColor::fromHsv(h, s, c.value() == 0 ? 255 : c.value());
        }
        palette_->PickColor(skin::ToColorRef(picked));
    }
    MPalette* palette_;
    // Set on press and kept for the whole drag.
    bool inStrip_ = false;
};

// Translates between pixels and slider positions. The position and range belong to the control,
// and all user input reaches it through UserMove.
class SliderWidget : public SkinWidget {
  public:
    SliderWidget(QWidget* parent, MSliderBase* c) : SkinWidget(parent, c, true), slider_(c) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // Painting and Move share this rectangle, so the thumb is drawn where the pointer is measured.
    // A DPISlider gives up 18 at the bottom for its texts: at height 40 its track is centred at 11
    // instead of 20. The side margins of 10 leave room for the thumb, which reaches 8 past either
    // end.
    QRectF Track() const {
        const auto* dpi = dynamic_cast<const DPISlider*>(slider_);
        const qreal bottomText = dpi != nullptr ? 18 : 0;
        const qreal cy = (height() - bottomText) / 2.0;
        return QRectF(10, cy - 3, width() - 20, 6);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const skin::Palette& pal = skin::Colors();
        const QRectF t = Track();
        const qreal fraction =
            slider_->GetRange() > 0
                ? static_cast<qreal>(slider_->GetProgress()) / slider_->GetRange()
                : 0;
        const auto* dpi = dynamic_cast<const DPISlider*>(slider_);
        // A track image is 10 high, where the plain track is 6.
        const QRectF track = t.adjusted(0, -2, 0, 2);
        if (!skin::DrawImage(p, track, slider_->GetImage(), slider_->GetImageStates())) {
            p.setPen(Qt::NoPen);
            p.setBrush(pal.panelRaised);
            p.drawRoundedRect(t, 3, 3);
        }
        QRectF filled = t;
        filled.setWidth(t.width() * fraction);
        // Just DPISlider has an image for the filled part, and just LightSlider has one for the
        // thumb; the others, or a failed draw, get the plain shape.
        if (dpi == nullptr || !skin::DrawImage(p, filled, dpi->GetBarImage(), 1)) {
            p.setPen(Qt::NoPen);
            p.setBrush(isEnabled() ? skin::Accent() : pal.border);
            p.drawRoundedRect(filled, 3, 3);
        }
        const QPointF thumb(t.left() + t.width() * fraction, t.center().y());
        const auto* light = dynamic_cast<const LightSlider*>(slider_);
        const QRectF thumbRect(thumb - QPointF(8, 8), QSizeF(16, 16));
        if (light == nullptr || !skin::DrawImage(p, thumbRect, light->GetThumbImage(), 1)) {
            p.setPen(QPen(ShowsFocus() ? skin::Accent() : pal.border, ShowsFocus() ? 2.5 : 1));
            p.setBrush(pressed_ ? pal.text.darker(115) : pal.text);
            p.drawEllipse(thumb, 7, 7);
        }
        if (dpi != nullptr) {
            QFont f = font();
            // pixelSize() is -1 for a font sized in points, so the lower limit also covers that
            // case.
            f.setPixelSize(std::max(9, f.pixelSize() - 2));
            p.setFont(f);
            p.setPen(pal.textDim);
            const QRectF textRow(t.left(), height() - 18, t.width(), 18);
            // The two descriptions get half of the row each, so they are laid out side by side and
            // not over each other.
            const QRectF half(textRow.left(), textRow.top(), textRow.width() / 2, textRow.height());
            PaintText(p, half, Qt::AlignLeft | Qt::AlignVCenter, Q(dpi->GetLowDesc()));
            PaintText(p, half.translated(half.width(), 0), Qt::AlignRight | Qt::AlignVCenter,
                      Q(dpi->GetHighDesc()));
        }
        if (ShowsFocus()) {
            skin::PaintFocusRing(p, rect(), 4);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            pressed_ = true;
            // The thumb jumps to the pointer on the press itself, not just once a drag begins.
            Move(e->position().x(), false);
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (pressed_) {
            Move(e->position().x(), false);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (pressed_ && e->button() == Qt::LeftButton) {
            // Cleared before Move, so the event for the finished move goes out with the drag
            // already over.
            pressed_ = false;
            Move(e->position().x(), true);
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        int pos = slider_->GetProgress();
        switch (e->key()) {
            case Qt::Key_Left:
            case Qt::Key_Down:
                --pos;
                break;
            case Qt::Key_Right:
            case Qt::Key_Up:
                ++pos;
                break;
            case Qt::Key_Home:
                pos = 0;
                break;
            case Qt::Key_End:
                pos = slider_->GetRange();
                break;
            default:
                SkinWidget::keyPressEvent(e);
                return;
        }
        // Positions of -1 or one past the range need no check here, as UserMove clamps them. A key
        // press counts as a finished move.
        slider_->UserMove(pos, true);
    }

  private:
    void Move(qreal x, bool released) {
        const QRectF t = Track();
        // The divisor is at least 1, in case the widget is too narrow for a track. With a track
        // from 10 to 210 and a range of 50, x = 85 gives 0.375, then 18.75, rounded to 19.
        const qreal fraction = std::clamp((x - t.left()) / std::max<qreal>(t.width(), 1), 0.0, 1.0);
        slider_->UserMove(static_cast<int>(std::lround(fraction * slider_->GetRange())), released);
    }
    MSliderBase* slider_;
};

}  // namespace

// ---- MEdit

MEdit::MEdit(ControlHost* host, int id) : MControl(host, id, "MEdit") {
    detail::Attach(this, new EditWidget(detail::HostWidget(host), this));
}

// Typing changes the text in the widget and not the stored title, so the widget is asked first and
// the title stands in when there is none.
std::string MEdit::GetEditText() const {
    auto* w = detail::WidgetAs<EditWidget>(this);
    return w != nullptr ? w->text().toStdString() : MControl::GetTitle();
}

void MEdit::SetTitle(const std::string& title) {
    MControl::SetTitle(title);
    if (auto* w = detail::WidgetAs<EditWidget>(this)) {
        w->SetTextQuietly(Q(title));
    }
}

void MEdit::SetTipInfo(const std::string& tip) {
    tip_ = tip;
    if (auto* w = detail::WidgetAs<EditWidget>(this)) {
        w->setPlaceholderText(Q(tip));
    }
}

void MEdit::SetDigitsOnly(bool digitsOnly) {
    digitsOnly_ = digitsOnly;
    if (auto* w = detail::WidgetAs<EditWidget>(this)) {
        // The field is the validator's parent and deletes it in the end. The pattern also accepts
        // an empty field, so callers must expect empty text; null lifts the restriction.
        w->setValidator(digitsOnly
                            ? new QRegularExpressionValidator(QRegularExpression("[0-9]*"), w)
                            : nullptr);
    }
}

void MEdit::SetTypingAllowed(bool allowed) {
    typingAllowed_ = allowed;
    if (auto* w = detail::WidgetAs<EditWidget>(this)) {
        w->setReadOnly(!allowed);
    }
}

void MEdit::SetMaxLength(int maxChars) {
    maxLength_ = std::max(maxChars, 0);
    if (auto* w = detail::WidgetAs<EditWidget>(this)) {
        // 0 stands for no limit and restores QLineEdit's default of 32767. Qt cuts text that is
        // already longer than the new limit.
        w->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    }
}

// ---- MComboBox

MComboBox::MComboBox(ControlHost* host, int id) : MComboBox(host, id, "MComboBox") {}

// Lets MComboBox2 pass its own class name and still share the widget.
MComboBox::MComboBox(ControlHost* host, int id, std::string className)
    : MControl(host, id, std::move(className)) {
    detail::Attach(this, new ComboWidget(detail::HostWidget(host), this));
}

int MComboBox::AddItem(const std::string& text, long long data) {
    auto* w = detail::WidgetAs<ComboWidget>(this);
    if (w == nullptr) {
        return -1;
    }
    // The number is kept in the item's user data, where GetItemData and SelectData find it. Qt
    // makes the first item added to an empty box current, so a caller wanting no selection has to
    // set -1 afterwards.
    w->addItem(Q(text), QVariant::fromValue<qlonglong>(data));
    return w->count() - 1;
}

// With nothing selected the index is -1, which GetItemData answers with -1.
long long MComboBox::GetCurData() const {
    return GetItemData(GetCurSel());
}

int MComboBox::GetCurSel() const {
    auto* w = detail::WidgetAs<ComboWidget>(this);
    return w != nullptr ? w->currentIndex() : -1;
}

bool MComboBox::SetCurSel(int index) {
    auto* w = detail::WidgetAs<ComboWidget>(this);
    // -1 is accepted and clears the selection.
    if (w == nullptr || index < -1 || index >= w->count()) {
        return false;
    }
    w->setCurrentIndex(index);
    return true;
}

// Selects the first item with this number, so a later duplicate is not reached. Without a match
// the selection stays as it was.
bool MComboBox::SelectData(long long data) {
    auto* w = detail::WidgetAs<ComboWidget>(this);
    if (w == nullptr) {
        return false;
    }
    for (int i = 0; i < w->count(); ++i) {
        if (w->itemData(i).toLongLong() == data) {
            w->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool MComboBox::SetItemText(int index, const std::string& text) {
    auto* w = detail::WidgetAs<ComboWidget>(this);
    if (w == nullptr || index < 0 || index >= w->count()) {
        return false;
    }
    w->setItemText(index, Q(text));
    return true;
}

std::string MComboBox::GetItemText(int index) const {
    auto* w = detail::WidgetAs<ComboWidget>(this);
    if (w == nullptr || index < 0 || index >= w->count()) {
        return {};
    }
    return w->itemText(index).toStdString();
}

// The -1 for a bad index looks the same as an item that stores -1.
long long MComboBox::GetItemData(int index) const {
    auto* w = detail::WidgetAs<ComboWidget>(this);
    if (w == nullptr || index < 0 || index >= w->count()) {
        return -1;
    }
    return w->itemData(index).toLongLong();
}

bool MComboBox::DeleteItem(int index) {
    auto* w = detail::WidgetAs<ComboWidget>(this);
    if (w == nullptr || index < 0 || index >= w->count()) {
        return false;
    }
    // The items behind it move down by one, so indices held elsewhere go stale.
    w->removeItem(index);
    return true;
}

void MComboBox::DelAllItems() {
    if (auto* w = detail::WidgetAs<ComboWidget>(this)) {
        w->clear();
    }
}

int MComboBox::GetItemCount() const {
    auto* w = detail::WidgetAs<ComboWidget>(this);
    return w != nullptr ? w->count() : 0;
}

MComboBox2::MComboBox2(ControlHost* host, int id) : MComboBox(host, id, "MComboBox2") {}

void MComboBox2::SetCheck(bool checked) {
    checked_ = checked;
    UpdateControl();
}

// ---- check, radio, colour buttons

CCheckButton::CCheckButton(ControlHost* host, int id)
    : CCheckButton(host, id, "CCheckButton", false) {}

CCheckButton::CCheckButton(ControlHost* host, int id, std::string className, bool exclusive)
    : MControl(host, id, std::move(className)), exclusive_(exclusive) {
    // Asks GetClassName() because the className parameter has already been moved into the base
    // class.
    detail::Attach(
        this, new CheckWidget(detail::HostWidget(host), this, GetClassName() == "CColorButton"));
}

// Checking an exclusive button has the window clear the group. Unchecking does not involve the
// window, so a group can end up with none checked, and clearing buttons by SetCheck(false) cannot
// recurse.
void CCheckButton::SetCheck(bool checked) {
    checked_ = checked;
    if (checked && exclusive_ && GetWindow() != nullptr) {
        GetWindow()->UncheckGroup(group_, this);
    }
    UpdateControl();
}

// The path for clicks and keys. A plain button toggles, while an exclusive one can just be
// switched on: clicking it again leaves it checked but still sends the event. The state is set
// before the event, so handlers see the new one.
void CCheckButton::Activate() {
    if (!IsEnabled()) {
        return;
    }
    SetCheck(exclusive_ ? true : !checked_);
    Notify(kEventClick, 0);
}

CRadioButton::CRadioButton(ControlHost* host, int id)
    : CCheckButton(host, id, "CRadioButton", true) {}

// Exclusive like a radio button. The name string is also what makes the base constructor choose
// the swatch look, so the two must stay the same.
CColorButton::CColorButton(ControlHost* host, int id)
    : CCheckButton(host, id, "CColorButton", true) {}

void CColorButton::SetColor(ColorRef color) {
    // Keeps the low 24 bits, so colours compare equal whatever the top byte was.
    color_ = color & 0xFFFFFFu;
    UpdateControl();
}

// ---- palette

MPalette::MPalette(ControlHost* host, int id) : MControl(host, id, "MPalette") {
    detail::Attach(this, new PaletteWidget(detail::HostWidget(host), this));
}

void MPalette::SetSelectColor(ColorRef color) {
    color_ = color & 0xFFFFFFu;
    UpdateControl();
}

// Runs for each step of a drag and sends the colour as stored, with the top byte cleared. Code
// that must not trigger an event calls SetSelectColor instead.
void MPalette::PickColor(ColorRef color) {
    SetSelectColor(color);
    Notify(kEventPaletteChanged, static_cast<std::intptr_t>(color_));
}

// Marks the end of a pick, so a receiver can preview on kEventPaletteChanged and act for good on
// kEventClick.
void MPalette::FinishPick() {
    Notify(kEventClick, static_cast<std::intptr_t>(color_));
}

// ---- sliders

MSliderBase::MSliderBase(ControlHost* host, int id, std::string className)
    : MControl(host, id, std::move(className)) {
    detail::Attach(this, new SliderWidget(detail::HostWidget(host), this));
}

// A range of at least 1 gives the clamps valid bounds and the painting a divisor. A position
// beyond the new range is pulled in: 80 with a new range of 50 becomes 50.
void MSliderBase::SetRange(int range) {
    range_ = std::max(range, 1);
    position_ = std::clamp(position_, 0, range_);
    UpdateControl();
}

void MSliderBase::SetProgress(int position) {
    position_ = std::clamp(position, 0, range_);
    UpdateControl();
}

// While dragging, an event goes out only if the position changed, so small pointer moves within
// one step stay silent. The release sends kEventClick even without a change, since it marks the
// end of the move.
void MSliderBase::UserMove(int position, bool released) {
    if (!IsEnabled()) {
        return;
    }
    const int clamped = std::clamp(position, 0, range_);
    const bool moved = clamped != position_;
    // Set before the events, which carry position_.
    SetProgress(clamped);
    if (released) {
        Notify(kEventClick, position_);
    } else if (moved) {
        Notify(kEventSliderMoving, position_);
    }
}

LightSlider::LightSlider(ControlHost* host, int id) : MSliderBase(host, id, "LightSlider") {}

void LightSlider::SetThumbImage(const std::string& file) {
    thumb_ = file;
    UpdateControl();
}

DPISlider::DPISlider(ControlHost* host, int id) : MSliderBase(host, id, "DPISlider") {}

// Takes the high text first, although the low one is drawn at the left.
void DPISlider::SetDPIDesc(const std::string& high, const std::string& low) {
    high_ = high;
    low_ = low;
    UpdateControl();
}

void DPISlider::SetBarImage(const std::string& file) {
    bar_ = file;
    UpdateControl();
}

}  // namespace DUI
