/*
 * Draws and drives two controls: a picture with clickable labels joined to points on it, and a row
 * of cards with a colour swatch and a number field. The control objects own the items and the
 * selection; the Qt widgets keep hover state and text fields and read the rest back while
 * painting. User input goes from the widget to a User method of the control, which changes its
 * state first and then notifies. A change in the number of stages must go through Rebuild, so that
 * fields and items stay matched by index.
 */
#include "ui/dui/feature_controls.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/dui/qt/native.h"
#include "ui/dui/qt/skin.h"

namespace DUI {

namespace {

using detail::SkinWidget;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A label is at least this wide, wider where its name needs it and the
// picture has room towards its side.
constexpr int kLabelWidth = 120;
// LabelRect builds the label from this height, and painting and hit testing both use that
// rectangle.
constexpr int kLabelHeight = 28;
constexpr int kLabelPadding = 8;

// ---- the mouse picture

class MousePictureWidget : public SkinWidget {
  public:
    // Mouse tracking delivers move events with no button held, which the hover highlight depends
    // on.
    MousePictureWidget(QWidget* parent, MouseCtrl* c) : SkinWidget(parent, c, true), mouse_(c) {
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const skin::Palette& pal = skin::Colors();
        if (!skin::DrawImage(p, rect(), mouse_->GetImage(), mouse_->GetImageStates())) {
            // The fallback figure is centred, with margins of 30% of the width at the sides and
            // 10% of the height above and below.
            const QRectF body(width() * 0.3, height() * 0.1, width() * 0.4, height() * 0.8);
            skin::PaintPictureFallback(p, body, "mouse");
        }
        for (int i = 0; i < mouse_->GetItemCount(); ++i) {
            const MouseCtrl::Item& item = *mouse_->GetItem(i);
            const bool selected = i == mouse_->GetSelectItem();
            const QColor line = selected ? skin::Accent() : (i == hover_ ? pal.text : pal.textDim);
            p.setPen(QPen(line, selected ? 2 : 1));
            // The line runs from the marked point p1 to p2, where LabelRect attaches the label.
            p.drawLine(QPointF(item.p1.x, item.p1.y), QPointF(item.p2.x, item.p2.y));
            p.setBrush(line);
            p.drawEllipse(QPointF(item.p1.x, item.p1.y), 3, 3);
            const Rect lr = mouse_->LabelRect(i);
            const QRectF r(lr.left, lr.top, lr.Width(), lr.Height());
            // A corner radius of half the height gives the label round ends.
            skin::PaintPanel(
                p, r,
                selected ? skin::Accent().darker(150) : (i == hover_ ? pal.panelRaised : pal.panel),
                r.height() / 2);
            p.setFont(font());
            p.setPen(pal.text);
            PaintText(p, r.adjusted(kLabelPadding, 0, -kLabelPadding, 0), Qt::AlignCenter,
                      Q(item.name), detail::TextFit::kShrink);
            // The widget takes focus as a whole, so the ring goes round the selected label, the
            // one from which the arrow keys step.
            if (selected && ShowsFocus()) {
                skin::PaintFocusRing(p, r.adjusted(-2, -2, 2, 2), r.height() / 2 + 2);
            }
        }
    }
    bool event(QEvent* e) override {
        // A label cut short shows the button's whole name as its tooltip.
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            const int i = HitTest(help->pos());
            if (i >= 0) {
                const Rect r = mouse_->LabelRect(i);
                const QString name = Q(mouse_->GetItem(i)->name);
                // Uses the same font and paddings as the painting. A label 120 wide leaves 104 for
                // the name; if the name is still wider in the fitted font, the tooltip is shown.
                // The extra half pixel below absorbs rounding in the measured width.
                const qreal room = r.Width() - 2 * kLabelPadding;
                if (QFontMetricsF(detail::FitFont(font(), name, room)).horizontalAdvance(name) >
                    room + 0.5) {
                    QToolTip::showText(help->globalPos(), name, this);
                    return true;
                }
            }
            // Away from a shortened label, a tooltip left from an earlier one is taken down.
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        return SkinWidget::event(e);
    }
    // Returns the first label that contains pos, or -1. Right and bottom edges do not belong to a
    // label, so two labels that share an edge cannot both claim it.
    int HitTest(QPointF pos) const {
        for (int i = 0; i < mouse_->GetItemCount(); ++i) {
            const Rect r = mouse_->LabelRect(i);
            if (pos.x() >= r.left && pos.x() < r.right && pos.y() >= r.top && pos.y() < r.bottom) {
                return i;
            }
        }
        return -1;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const int h = HitTest(e->position());
        // Repaints when the pointer enters another label, not on each move within one.
        if (h != hover_) {
            hover_ = h;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const int i = HitTest(e->position());
        if (e->button() == Qt::LeftButton && i >= 0) {
            mouse_->UserClick(i);
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int step = (e->key() == Qt::Key_Down || e->key() == Qt::Key_Right) ? 1
                         : (e->key() == Qt::Key_Up || e->key() == Qt::Key_Left)  ? -1
                                                                                 : 0;
        // Steps do not wrap. From a selection of -1, Down or Right gives 0 and picks the first
        // item, while Up or Left gives -2 and is passed on. With five items and the last selected,
        // Down gives 5 and is passed on too.
        const int i = mouse_->GetSelectItem() + step;
        if (step != 0 && i >= 0 && i < mouse_->GetItemCount()) {
            mouse_->UserClick(i);
            return;
        }
        SkinWidget::keyPressEvent(e);
    }

  private:
    MouseCtrl* mouse_;
    // Index of the label under the pointer, or -1. It hides the hover_ flag that the other
    // SkinWidget classes inherit.
    int hover_ = -1;
};

// ---- DPI stages

class StageEdit : public QLineEdit {
  public:
    StageEdit(QWidget* parent, DPIControl* c, int index)
        : QLineEdit(parent), dpi_(c), index_(index) {
        setAlignment(Qt::AlignCenter);
        // Allows up to six digits and also no digits at all, so UserEditFinished can receive an
        // empty string.
        setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), this));
        setAttribute(Qt::WA_InputMethodEnabled, false);
        // Return merely drops the focus. The focus-out handler then reports the text, so both ways
        // of leaving the field share one path and report once.
        QObject::connect(this, &QLineEdit::returnPressed, this, [this] { clearFocus(); });
    }

  protected:
    // Entering a field selects its stage, so the selection follows the keyboard from field to
    // field.
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        dpi_->UserSelect(index_, kEventFocusGained);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        // A popup such as the field's context menu borrows the focus for a while, so the edit is
        // not over yet.
        if (e->reason() != Qt::PopupFocusReason) {
            dpi_->UserEditFinished(index_, text().toStdString());
        }
    }

  private:
    DPIControl* dpi_;
    // Stays right for the life of the field, because Rebuild adds and removes fields at the end
    // and never in the middle.
    int index_;
};

class StageRowWidget : public SkinWidget {
  public:
    StageRowWidget(QWidget* parent, DPIControl* c) : SkinWidget(parent, c, false), dpi_(c) {}

    // Keeps one value field per stage; fields of removed stages go later,
    // since one of them may be reporting its end of editing right now.
    void Rebuild() {
        const int count = dpi_->GetItemCount();
        while (static_cast<int>(edits_.size()) > count) {
            StageEdit* e = edits_.back();
            edits_.pop_back();
            // Hiding a focused field can send it a focus-out event. The items have already shrunk
            // by then, so its index is out of range and UserEditFinished ignores it.
            e->hide();
            e->setParent(nullptr);
            e->deleteLater();
        }
        while (static_cast<int>(edits_.size()) < count) {
            // The size before the push is the index of the new field.
            auto* e = new StageEdit(this, dpi_, static_cast<int>(edits_.size()));
            e->show();
            edits_.push_back(e);
        }
        SyncTexts();
        Place();
    }
    // Copies the texts from the control into the fields. Equal texts are skipped, because setText
    // moves the cursor to the end and drops the undo history.
    void SyncTexts() {
        for (int i = 0; i < static_cast<int>(edits_.size()); ++i) {
            const QString t = Q(dpi_->GetEditText(i));
            if (edits_[i]->text() != t) {
                edits_[i]->setText(t);
            }
        }
        update();
    }
    // Shares the width evenly with gaps of 10, limits a card to 130 and centres the row. At width
    // 600, five stages get (600 - 40) / 5 = 112 each and card 1 starts at 122. Three stages are
    // limited to 130, take 410 in total, and card 0 starts at 95.
    QRectF Card(int i) const {
        // An empty list counts as one card, which avoids a division by zero.
        const int n = std::max(1, dpi_->GetItemCount());
        const qreal w = std::min<qreal>(130, (width() - (n - 1) * 10.0) / n);
        const qreal total = n * w + (n - 1) * 10.0;
        return QRectF((width() - total) / 2 + i * (w + 10), 0, w, height());
    }
    // Used for painting and for hit testing, so the circle drawn and the circle clicked stay the
    // same.
    QRectF Swatch(int i) const {
        const QRectF c = Card(i);
        return QRectF(c.center().x() - 14, c.top() + 12, 28, 28);
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        SkinWidget::resizeEvent(e);
        Place();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const skin::Palette& pal = skin::Colors();
        for (int i = 0; i < dpi_->GetItemCount(); ++i) {
            const QRectF c = Card(i);
            const bool selected = i == dpi_->GetSelectItem();
            skin::PaintPanel(p, c, selected ? pal.panelRaised : pal.panel, 8);
            // The stage's own colour fills the swatch and also outlines the selected card.
            const QColor color = skin::FromColorRef(dpi_->GetDPIColorValue(i));
            if (selected) {
                p.setPen(QPen(color, 2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(c.adjusted(1, 1, -1, -1), 8, 8);
            }
            p.setPen(QPen(pal.border, 1));
            p.setBrush(color);
            p.drawEllipse(Swatch(i));
            p.setPen(pal.textDim);
            p.setFont(font());
            // Stages are numbered from 1 on screen and from 0 in the code.
            p.drawText(QRectF(c.left(), c.bottom() - 24, c.width(), 20), Qt::AlignCenter,
                       QStringLiteral("%1").arg(i + 1));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) {
            return;
        }
        for (int i = 0; i < dpi_->GetItemCount(); ++i) {
            // The swatch lies inside its card, so it has to be tested first or the card would take
            // the click. Three extra pixels on each side make it easier to hit.
            if (Swatch(i).adjusted(-3, -3, 3, 3).contains(e->position())) {
                dpi_->UserSwatch(i);
                return;
            }
            if (Card(i).contains(e->position())) {
                dpi_->UserSelect(i, kEventClick);
                return;
            }
        }
    }

  private:
    // Card() goes by the item count, so this has to run after the fields have been matched to the
    // items. A field covers 50 to 78 below the card's top, clear of the swatch, which ends at 40.
    void Place() {
        for (int i = 0; i < static_cast<int>(edits_.size()); ++i) {
            const QRectF c = Card(i);
            edits_[i]->setGeometry(QRectF(c.left() + 8, c.top() + 50, c.width() - 16, 28).toRect());
        }
    }
    DPIControl* dpi_;
    std::vector<StageEdit*> edits_;
};

}  // namespace

// ---- MouseCtrl

MouseCtrl::MouseCtrl(ControlHost* host, int id) : ItemListControl(host, id, "MouseCtrl") {
    detail::Attach(this, new MousePictureWidget(detail::HostWidget(host), this));
}

// Both points are in pixels of the widget. p1 is the marked spot on the picture and p2 the end of
// the line; direction 0 puts the label to the left of p2, any other value to its right.
int MouseCtrl::AddItem(const std::string& name, int keyValue, int direction, Point p1, Point p2) {
    return Append(Item{name, {}, keyValue, direction, p1, p2});
}

int MouseCtrl::GetItemKeyValue(int index) const {
    const Item* item = At(index);
    return item != nullptr ? item->keyValue : -1;
}

std::string MouseCtrl::GetItemKeyName(int index) const {
    const Item* item = At(index);
    return item != nullptr ? item->name : std::string();
}

bool MouseCtrl::SetItemKeyDesc(int index, const std::string& desc) {
    Item* item = At(index);
    if (item == nullptr) {
        return false;
    }
    item->desc = desc;
    UpdateControl();
    return true;
}

// Centres the label vertically on p2 and extends it to one side. With direction 0, p2 at (200,
// 100) and 150 needed, the result runs from 50 to 200 across and 86 to 114 down. If 260 were
// needed, the width would stop at the 200 available. It does not go below kLabelWidth, even where
// the room is smaller. An unknown index gives an empty rectangle.
Rect MouseCtrl::LabelRect(int index) const {
    const Item* item = GetItem(index);
    if (item == nullptr) {
        return {};
    }
    const int top = item->p2.y - kLabelHeight / 2;
    int width = kLabelWidth;
    // With no widget there is no font to measure with, so the minimum width stands.
    if (const QWidget* w = detail::WidgetOf(this)) {
        const int needed =
            static_cast<int>(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(Q(item->name)))) +
            2 * kLabelPadding + 2;
        // Distance from p2 to the widget's edge on the side where the label lies.
        const int room = item->direction == 0 ? item->p2.x : w->width() - item->p2.x;
        width = std::max(kLabelWidth, std::min(needed, room));
    }
    if (item->direction == 0) {
        return Rect{item->p2.x - width, top, item->p2.x, top + kLabelHeight};
    }
    return Rect{item->p2.x, top, item->p2.x + width, top + kLabelHeight};
}

// ---- DPIControl

namespace {
// Gives null when the control has no such widget, so callers test the result.
StageRowWidget* StageRow(const DPIControl* c) {
    return detail::WidgetAs<StageRowWidget>(c);
}
}  // namespace

DPIControl::DPIControl(ControlHost* host, int id) : MControl(host, id, "DPIControl") {
    detail::Attach(this, new StageRowWidget(detail::HostWidget(host), this));
}

DPIControl::~DPIControl() = default;

// Needed whenever the number of items changes. New values in an existing item need just SyncTexts
// or a repaint.
void DPIControl::Rebuild() {
    if (StageRowWidget* w = StageRow(this)) {
        w->Rebuild();
    }
}

int DPIControl::AddItem(int dpi, ColorRef color) {
    // Drops the top byte of the colour, so 0xFF102030 is stored as 0x102030. The edit text starts
    // as the decimal form of dpi.
    items_.push_back(Item{dpi, color & 0xFFFFFFu, std::to_string(dpi)});
    Rebuild();
    return GetItemCount() - 1;
}

void DPIControl::ClearList() {
    items_.clear();
    // Reset before Rebuild, since an old index would point past the emptied list.
    selected_ = -1;
    Rebuild();
}

int DPIControl::GetDPIValue(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].dpi : -1;
}

// Sets the number and the field's text together, replacing whatever the user had typed there.
bool DPIControl::SetDPIValue(int index, int dpi) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    items_[index].dpi = dpi;
    items_[index].edit = std::to_string(dpi);
    if (StageRowWidget* w = StageRow(this)) {
        w->SyncTexts();
    }
    return true;
}

// The 0 returned for a bad index is also a valid stored colour, so it cannot serve as an error
// test.
ColorRef DPIControl::GetDPIColorValue(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].color : 0;
}

bool DPIControl::SetDPIColorValue(int index, ColorRef color) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    items_[index].color = color & 0xFFFFFFu;
    UpdateControl();
    return true;
}

// A negative index means the selected stage; with no selection the result is empty.
std::string DPIControl::GetEditText(int index) const {
    const int i = index < 0 ? selected_ : index;
    return i >= 0 && i < GetItemCount() ? items_[i].edit : std::string();
}

// Accepts -1 to clear the selection and sends no event. UserSelect and UserSwatch add the event
// for user actions.
bool DPIControl::SetSelectItem(int index) {
    if (index < -1 || index >= GetItemCount()) {
        return false;
    }
    selected_ = index;
    UpdateControl();
    return true;
}

// The selection changes before the event goes out, so a handler that asks for the selected item
// gets the new one. A disabled control ignores the user.
void DPIControl::UserSelect(int index, int event) {
    if (!IsEnabled() || !SetSelectItem(index)) {
        return;
    }
    Notify(event, index);
}

// Keeps the typed text beside the number: dpi does not change until SetDPIValue is called. The
// text is stored before the event, so a handler can read it with GetEditText.
void DPIControl::UserEditFinished(int index, const std::string& text) {
    if (index < 0 || index >= GetItemCount()) {
        return;
    }
    items_[index].edit = text;
    Notify(kEventEditFinished, index);
}

// Selects the stage just as UserSelect does, but reports a different event, so a receiver can tell
// a swatch from the rest of the card.
void DPIControl::UserSwatch(int index) {
    if (!IsEnabled() || !SetSelectItem(index)) {
        return;
    }
    Notify(kEventRecordListMenu, index);
}

}  // namespace DUI
