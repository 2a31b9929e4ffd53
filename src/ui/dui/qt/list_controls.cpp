/*
 * Implements the list-like controls together with the Qt widgets that show them. A control creates
 * its widget in its constructor and attaches it; the hand-painted widgets hold little state and
 * read the control's data again at each paint, while clicks and keys go back to the control, which
 * updates itself and notifies. The macro list keeps its rows in the Qt list itself. The record
 * list keeps its own rows and rebuilds the Qt list from them after a change, so its selection must
 * be corrected before that rebuild.
 */
#include "ui/dui/list_controls.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

#include "ui/dui/qt/native.h"
#include "ui/dui/qt/skin.h"

namespace DUI {

namespace {

using detail::SkinWidget;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// ---- device cards

constexpr int kCardWidth = 250;
// The offsets in paintEvent are made for this height: the picture ends at 184, the name at 220,
// the state row at 248 and the version row at 276.
constexpr int kCardHeight = 300;
constexpr int kCardGap = 24;

// Shows one page of cards. Page, highlight and selection live in CDeviceList, so the widget asks
// for them each time and keeps no copy that could go stale.
class DeviceListWidget : public SkinWidget {
  public:
    DeviceListWidget(QWidget* parent, CDeviceList* c) : SkinWidget(parent, c, true), list_(c) {
        // Without tracking, Qt sends move events only while a button is held, and the hover
        // highlight would not follow the mouse.
        setMouseTracking(true);
    }
    QRectF CardRect(int slot) const {
        // Centres the cards of the current page, counting only those it really holds. At width
        // 1000 three cards take 798, so slot 0 starts at 101 and slot 1 at 375; a last page with a
        // single card puts it at 375.
        const int perPage = list_->CardsPerPage();
        const int shown = std::min(perPage, list_->GetDeviceCount() - list_->GetPage() * perPage);
        const qreal total = shown * kCardWidth + std::max(0, shown - 1) * kCardGap;
        const qreal left = (width() - total) / 2;
        return QRectF(left + slot * (kCardWidth + kCardGap), (height() - kCardHeight) / 2.0,
                      kCardWidth, kCardHeight);
    }
    int IndexAt(QPointF pos) const {
        // Turns a point into a device index, not a slot: with three cards per page, slot 0 of page
        // 1 is device 3. The gaps between cards give -1.
        const int first = list_->GetPage() * list_->CardsPerPage();
        for (int slot = 0; slot < list_->CardsPerPage() && first + slot < list_->GetDeviceCount();
             ++slot) {
            if (CardRect(slot).contains(pos)) {
                return first + slot;
            }
        }
        return -1;
    }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override {
        const int index = IndexAt(e->position());
        // SetSelectIndex updates the control each time it is called, so moves within the same card
        // are filtered out here.
        if (index != list_->GetSelectIndex()) {
            list_->SetSelectIndex(index);
        }
    }
    void leaveEvent(QEvent* e) override {
        // Drops the hover highlight only; the device chosen by a click is kept separately by its
        // code.
        list_->SetSelectIndex(-1);
        SkinWidget::leaveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            const int index = IndexAt(e->position());
            if (index >= 0) {
                list_->UserClick(index);
            }
        }
    }
    void wheelEvent(QWheelEvent* e) override {
        // One event turns one page, however large its delta is, and the paging calls stop at the
        // first and last page.
        if (e->angleDelta().y() < 0) {
            list_->NextPage();
        } else if (e->angleDelta().y() > 0) {
            list_->PrevPage();
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int count = list_->GetDeviceCount();
        int index = list_->GetSelectIndex();
        switch (e->key()) {
            case Qt::Key_Left:
                // Without a highlight the index is -1, and either arrow leads to card 0. In an
                // empty list Right stays at -1, and the 0 from Left is turned back into -1 by
                // SetSelectIndex.
                index = std::max(0, index - 1);
                break;
            case Qt::Key_Right:
                index = std::min(count - 1, index + 1);
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                if (index >= 0) {
                    list_->UserClick(index);
                }
                return;
            default:
                SkinWidget::keyPressEvent(e);
                return;
        }
        if (index >= 0) {
            // Turns pages until the highlighted card is in view: with three cards per page, going
            // from index 2 to 3 moves to page 1. A paging call that returns false ends the loop,
            // so it cannot run on at the last page.
            while (index / std::max(1, list_->CardsPerPage()) > list_->GetPage() &&
                   list_->NextPage()) {
            }
            while (index / std::max(1, list_->CardsPerPage()) < list_->GetPage() &&
                   list_->PrevPage()) {
            }
        }
        // Must follow the paging, because NextPage and PrevPage reset the highlight to -1.
        list_->SetSelectIndex(index);
    }
    void focusInEvent(QFocusEvent* e) override {
        // Gives the arrow keys a starting point on the visible page; an existing highlight is left
        // alone.
        if (list_->GetSelectIndex() < 0 && list_->GetDeviceCount() > 0) {
            list_->SetSelectIndex(list_->GetPage() * list_->CardsPerPage());
        }
        SkinWidget::focusInEvent(e);
    }

  private:
    CDeviceList* list_;
};

void DeviceListWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const skin::Palette& pal = skin::Colors();
    const int first = list_->GetPage() * list_->CardsPerPage();
    for (int slot = 0; slot < list_->CardsPerPage() && first + slot < list_->GetDeviceCount();
         ++slot) {
        // GetDevice gives null outside the list, which the loop condition rules out, so the result
        // is dereferenced directly.
        const CDeviceList::Device& d = *list_->GetDevice(first + slot);
        const QRectF r = CardRect(slot);
        // The highlight goes by position and the selection by device code, so one card can have
        // both or either alone.
        const bool highlighted = first + slot == list_->GetSelectIndex();
        const bool selected = d.code == list_->GetSelectDevice();
        // A plain panel takes the place of the card image when DrawImage returns false.
        if (!skin::DrawImage(p, r, list_->GetImage(), list_->GetImageStates(),
                             highlighted ? 1 : 0)) {
            skin::PaintPanel(p, r, highlighted ? pal.panelRaised : pal.panel, 12);
        }
        // A selected card keeps its ring without focus; a merely highlighted one gets it only
        // while focus is shown.
        if (selected || (highlighted && ShowsFocus())) {
            skin::PaintFocusRing(p, r, 12);
        }
        const QRectF pic(r.left() + 30, r.top() + 24, r.width() - 60, 160);
        if (!skin::DrawImageFitted(p, pic, d.picture)) {
            skin::PaintPictureFallback(p, pic, "device");
        }
        QFont f = font();
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.setPen(pal.text);
        PaintText(p, QRectF(r.left() + 12, r.top() + 192, r.width() - 24, 28), Qt::AlignCenter,
                  Q(d.name));
        f.setPixelSize(13);
        f.setBold(false);
        p.setFont(f);
        // Link state and battery.
        const qreal dot = 8;
        const QRectF stateRow(r.left() + 16, r.top() + 226, r.width() - 32, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(d.online ? pal.success : pal.border);
        p.drawEllipse(QRectF(stateRow.left(), stateRow.center().y() - dot / 2, dot, dot));
        // The link kind picks one of two states in the image strip. If DrawImage returns false,
        // the symbol is drawn by hand: two arcs for kind 1, a line with a small box otherwise.
        if (!skin::DrawImage(p, QRectF(stateRow.left() + 14, stateRow.top() + 3, 16, 16),
                             "device_mode.png", 2, d.linkKind)) {
            p.setPen(QPen(d.online ? pal.text : pal.textDim, 1.5));
            p.setBrush(Qt::NoBrush);
            const QPointF c(stateRow.left() + 22, stateRow.center().y());
            if (d.linkKind == 1) {
                // Qt counts arc angles in sixteenths of a degree, counterclockwise from three
                // o'clock, so this is the upper quarter from 45 to 135 degrees.
                p.drawArc(QRectF(c - QPointF(6, 6), QSizeF(12, 12)), 45 * 16, 90 * 16);
                p.drawArc(QRectF(c - QPointF(3, 3), QSizeF(6, 6)), 45 * 16, 90 * 16);
            } else {
                p.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
                p.drawRect(QRectF(c + QPointF(3, -3), QSizeF(4, 6)));
            }
        }
        // A negative level or an offline device shows no percentage. Levels set through
        // SetDeviceBattery are clamped to 0 to 100 and so pass this test.
        if (d.online && d.battery >= 0) {
            p.setPen(pal.textDim);
            p.drawText(stateRow, Qt::AlignRight | Qt::AlignVCenter,
                       (d.charging != 0 ? QStringLiteral("⚡") : QString()) +
                           QString::number(d.battery) + '%');
        }
        if (!d.version.empty()) {
            p.setPen(pal.textDim);
            PaintText(p, QRectF(r.left() + 16, r.top() + 254, r.width() - 32, 22), Qt::AlignCenter,
                      Q(list_->GetVersionCaption()) +
                          (list_->GetVersionCaption().empty() ? "" : ": ") + Q(d.version));
        }
    }
    // Page marks when there is more than one page.
    if (list_->GetPageCount() > 1) {
        const qreal y = height() - 10;
        for (int i = 0; i < list_->GetPageCount(); ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == list_->GetPage() ? skin::Accent() : pal.border);
            // Marks stand 14 px apart around the middle: three pages give offsets of -14, 0 and
            // 14.
            p.drawEllipse(QPointF(width() / 2.0 + (i - (list_->GetPageCount() - 1) / 2.0) * 14, y),
                          3.5, 3.5);
        }
    }
}

// ---- list widgets

class ListWidget : public QListWidget {
  public:
    using RowEvent = std::function<void(int row, bool right)>;
    // Both MacroList and CRecordList use this widget and learn of user actions through onRow.
    // In-place editing by Qt's own triggers is off, so an editor opens only on an explicit call.
    ListWidget(QWidget* parent, MControl* c) : QListWidget(parent), control_(c) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setUniformItemSizes(true);
        // This signal also fires for mouse presses and for rows set by code. Only keyboard moves
        // are passed on here, since mousePressEvent reports presses itself and would otherwise
        // report them twice.
        QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
            if (keyboardMove_ && onRow) {
                onRow(row, false);
            }
        });
    }
    // Set by the owning control after construction and checked before each call. The row is -1 for
    // a right click on empty space.
    RowEvent onRow;
    MControl* control() const { return control_; }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The base class goes first so that the current row is already up to date when the handler
        // runs.
        QListWidget::mousePressEvent(e);
        QListWidgetItem* it = itemAt(e->position().toPoint());
        const int r = it != nullptr ? row(it) : -1;
        if (e->button() == Qt::RightButton) {
            if (r >= 0) {
                // Makes the row under the cursor current, so that a menu acts on the row that was
                // clicked.
                setCurrentRow(r);
            }
            // A right click on empty space is reported too, with -1, while a left click there is
            // not.
            if (onRow) {
                onRow(r, true);
            }
        } else if (e->button() == Qt::LeftButton && r >= 0 && onRow) {
            onRow(r, false);
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        // The base call emits currentRowChanged before it returns, so the flag needs to be set
        // just for its duration.
        keyboardMove_ = true;
        QListWidget::keyPressEvent(e);
        keyboardMove_ = false;
        // The menu key acts like a right click on the current row.
        if (e->key() == Qt::Key_Menu && onRow) {
            onRow(currentRow(), true);
        }
    }

  private:
    MControl* control_;
    bool keyboardMove_ = false;
};

// ---- rows painted by hand (buttons, report rates)

class KeyListWidget : public SkinWidget {
  public:
    // Rows have equal height and no scrolling of their own. The widget keeps only the hovered row;
    // texts and selection come from the control.
    KeyListWidget(QWidget* parent, MouseKeyCtrl* c) : SkinWidget(parent, c, true), list_(c) {
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const skin::Palette& pal = skin::Colors();
        const int h = list_->RowHeight();
        for (int i = 0; i < list_->GetItemCount(); ++i) {
            // Rows repeat every h pixels and leave 4 free below: at height 40, row 2 covers 80 to
            // 116.
            const QRectF r(0, i * h, width(), h - 4);
            const bool selected = i == list_->GetSelectItem();
            // Image state 0 is a plain row, 1 a hovered one and 2 the selected one; selection wins
            // over hover. The panel colours below follow the same order.
            if (!skin::DrawImage(p, r, list_->GetImage(), list_->GetImageStates(),
                                 selected ? 2 : (i == hover_ ? 1 : 0))) {
                skin::PaintPanel(p, r,
                                 selected ? skin::Accent().darker(170)
                                          : (i == hover_ ? pal.panelRaised : pal.panel),
                                 6);
                if (selected) {
                    p.fillRect(QRectF(r.left() + 1, r.top() + 8, 3, r.height() - 16),
                               skin::Accent());
                }
            }
            // The tooltip code calls the same function, so what is drawn and what counts as cut
            // short agree.
            const Columns cols = RowColumns(i, r);
            p.setFont(cols.font);
            p.setPen(pal.text);
            PaintText(p, cols.name, Qt::AlignVCenter | Qt::AlignLeft, Q(list_->GetItemKeyName(i)));
            p.setPen(selected ? pal.text : pal.textDim);
            PaintText(p, cols.desc,
                      Qt::AlignVCenter | (cols.stacked ? Qt::AlignLeft : Qt::AlignRight),
                      Q(list_->GetItemKeyDesc(i)));
            if (selected && ShowsFocus()) {
                skin::PaintFocusRing(p, r, 6);
            }
        }
    }
    bool event(QEvent* e) override {
        // A name or function cut short is shown whole in the row's tooltip.
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            // The divisor is kept at 1 or more in case the row height is zero. The gap under a row
            // counts as part of it.
            const int row = help->pos().y() / std::max(1, list_->RowHeight());
            if (row >= 0 && row < list_->GetItemCount()) {
                const QString name = Q(list_->GetItemKeyName(row));
                const QString desc = Q(list_->GetItemKeyDesc(row));
                // Must be the rectangle paintEvent uses, or the tooltip would judge a different
                // layout from the one on screen.
                const Columns cols = RowColumns(
                    row, QRectF(0, row * list_->RowHeight(), width(), list_->RowHeight() - 4));
                if (!cols.whole) {
                    QToolTip::showText(help->globalPos(), name + QStringLiteral(": ") + desc, this);
                    return true;
                }
            }
            // Reached when the texts fit or no row is under the mouse: a tip left from another row
            // is removed and the event stays unaccepted.
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        return SkinWidget::event(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const int row = static_cast<int>(e->position().y()) / list_->RowHeight();
        // Below the last row nothing is hovered. The repaint then happens only when the hovered
        // row has changed.
        const int h = row < list_->GetItemCount() ? row : -1;
        if (h != hover_) {
            hover_ = h;
            update();
        }
    }
    void leaveEvent(QEvent* e) override {
        hover_ = -1;
        SkinWidget::leaveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const int row = static_cast<int>(e->position().y()) / list_->RowHeight();
        if (e->button() == Qt::LeftButton && row >= 0 && row < list_->GetItemCount()) {
            list_->UserClick(row);
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        // The arrows go through UserClick, so moving by keyboard has the same effect as clicking
        // the neighbouring row. There is no wrap-around: at either end the key goes on to the base
        // class.
        const int step = e->key() == Qt::Key_Down ? 1 : (e->key() == Qt::Key_Up ? -1 : 0);
        const int row = list_->GetSelectItem() + step;
        if (step != 0 && row >= 0 && row < list_->GetItemCount()) {
            list_->UserClick(row);
            return;
        }
        SkinWidget::keyPressEvent(e);
    }

  private:
    struct Columns {
        QFont font;
        QRectF name;
        QRectF desc;
        bool whole = true;     // both texts fit
        bool stacked = false;  // the function under the name
    };
    // The button's name on the left and its function on the right, each as
    // wide as it needs; when both do not fit the font shrinks by up to a
    // quarter, then the name keeps at most half of the row.
    Columns RowColumns(int row, const QRectF& r) const {
        constexpr qreal kPad = 14;
        constexpr qreal kGap = 12;
        const QString name = Q(list_->GetItemKeyName(row));
        const QString desc = Q(list_->GetItemKeyDesc(row));
        // Both side paddings and the gap come off first: a row 300 wide leaves 260 for the two
        // texts.
        const qreal room = std::max<qreal>(0, r.width() - 2 * kPad - kGap);
        Columns c;
        c.font = detail::FitFont(font(), name + desc, room);
        const QFontMetricsF m(c.font);
        qreal nameWidth = m.horizontalAdvance(name);
        const qreal descWidth = m.horizontalAdvance(desc);
        // Measured with the font FitFont already chose, so this branch means that shrinking alone
        // was not enough. The half pixel allows for fractional text widths.
        if (nameWidth + descWidth > room + 0.5) {
            // Two lines, the function under the name, where the row is high enough.
            const QFont stacked =
                detail::FitFont(font(), m.horizontalAdvance(name) > descWidth ? name : desc, room);
            const QFontMetricsF sm(stacked);
            // Stacking needs a row high enough for two lines and each text fitting the full room
            // by itself. The font was fitted to the wider of the two.
            if (2 * sm.height() <= r.height() && sm.horizontalAdvance(name) <= room + 0.5 &&
                sm.horizontalAdvance(desc) <= room + 0.5) {
                c.font = stacked;
                const qreal half = r.height() / 2;
                c.name = QRectF(r.left() + kPad, r.top() + 1, room, half - 1);
                c.desc = QRectF(r.left() + kPad, r.top() + half - 1, room, half);
                c.stacked = true;
                // Here whole is still true, since both texts can be read, so no tooltip appears
                // for a stacked row.
                return c;
            }
            c.whole = false;
            // The name gets what the function leaves over, but at least its own width or half the
            // room, whichever is less. With room 260, a name of 200 and a function of 150 get 130
            // each; a name of 250 beside a function of 60 gets 200, and the function stays whole.
            nameWidth = std::max(room - descWidth, std::min(nameWidth, room / 2));
        }
        c.name = QRectF(r.left() + kPad, r.top(), nameWidth, r.height());
        // The function takes the rest up to the right padding, and the clamp avoids a negative
        // width in a very narrow row.
        c.desc = QRectF(c.name.right() + kGap, r.top(),
                        std::max<qreal>(0, r.right() - kPad - c.name.right() - kGap), r.height());
        return c;
    }
    MouseKeyCtrl* list_;
    // Row under the mouse, or -1 when there is none.
    int hover_ = -1;
};

// Shows the items as one row of equal segments. It stores no state besides the control pointer, so
// drawing and hit testing both derive from Segment.
class RateWidget : public SkinWidget {
  public:
    RateWidget(QWidget* parent, ReporteCtrl* c) : SkinWidget(parent, c, true), rates_(c) {}
    QRectF Segment(int i) const {
        // Shares the width after taking off 8 px gaps: at 416 with four items a segment is 98 wide
        // and the second starts at 106. The minimum of 1 avoids dividing by zero when there are no
        // items.
        const int n = std::max(1, rates_->GetItemCount());
        const qreal w = (width() - (n - 1) * 8.0) / n;
        return QRectF(i * (w + 8), 0, w, height());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const skin::Palette& pal = skin::Colors();
        for (int i = 0; i < rates_->GetItemCount(); ++i) {
            const QRectF r = Segment(i);
            const bool selected = i == rates_->GetSelectItem();
            const QColor color = skin::FromColorRef(rates_->GetItemColor(i));
            skin::PaintPanel(p, r, selected ? pal.panelRaised.lighter(120) : pal.panel, 6);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(QRectF(r.left() + 8, r.bottom() - 7, r.width() - 16, 3), 1.5, 1.5);
            p.setFont(font());
            p.setPen(selected ? pal.text : pal.textDim);
            // The text area ends 6 px early so the caption is centred above the colour bar.
            PaintText(p, r.adjusted(0, 0, 0, -6), Qt::AlignCenter, Q(rates_->GetItemCaption(i)));
            if (selected) {
                QPen pen(color, 2);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // A pen 2 px wide spreads one pixel to either side of its path, so the inset keeps
                // the outline within the segment.
                p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
            }
            if (selected && ShowsFocus()) {
                skin::PaintFocusRing(p, r.adjusted(-2, -2, 2, 2), 7);
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        for (int i = 0; i < rates_->GetItemCount(); ++i) {
            // A release in the gap between two segments matches neither and does nothing.
            if (e->button() == Qt::LeftButton && Segment(i).contains(e->position())) {
                rates_->UserClick(i);
                return;
            }
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Left and Right select through UserClick like a mouse click, and stop at the first and
        // last segment.
        const int step = e->key() == Qt::Key_Right ? 1 : (e->key() == Qt::Key_Left ? -1 : 0);
        const int i = rates_->GetSelectItem() + step;
        if (step != 0 && i >= 0 && i < rates_->GetItemCount()) {
            rates_->UserClick(i);
            return;
        }
        SkinWidget::keyPressEvent(e);
    }

  private:
    ReporteCtrl* rates_;
};

}  // namespace

// ---- CDeviceList

CDeviceList::CDeviceList(ControlHost* host, int id) : MControl(host, id, "CDeviceList") {
    detail::Attach(this, new DeviceListWidget(detail::HostWidget(host), this));
}

// Returns the index of the new card. Codes are not compared with existing ones; Find returns the
// first match, so the setters below reach that device when a code occurs twice.
int CDeviceList::AddDevice(const std::string& name, int code, const std::string& picture) {
    Device d;
    d.name = name;
    d.code = code;
    d.picture = picture;
    devices_.push_back(std::move(d));
    UpdateControl();
    return GetDeviceCount() - 1;
}

void CDeviceList::DeleteAllDevices() {
    devices_.clear();
    // Code, highlight and page all refer to cards that are now gone, so they are reset along with
    // the list.
    selectedCode_ = 0;
    highlighted_ = -1;
    page_ = 0;
    UpdateControl();
}

// The pointer leads into devices_ and stays valid only until a device is added or the list is
// cleared.
CDeviceList::Device* CDeviceList::Find(int code) {
    for (auto& d : devices_) {
        if (d.code == code) {
            return &d;
        }
    }
    return nullptr;
}

// Null for an index outside the list, which is how UserClick turns away -1.
const CDeviceList::Device* CDeviceList::GetDevice(int index) const {
    return index >= 0 && index < GetDeviceCount() ? &devices_[index] : nullptr;
}

// The device is addressed by code, not position. An unknown code returns false and leaves the
// display as it was, as in the two setters that follow.
bool CDeviceList::SetDeviceState(int code, int linkKind, bool online) {
    Device* d = Find(code);
    if (d == nullptr) {
        return false;
    }
    d->linkKind = linkKind;
    d->online = online;
    UpdateControl();
    return true;
}

bool CDeviceList::SetDeviceVersion(int code, const std::string& version) {
    Device* d = Find(code);
    if (d == nullptr) {
        return false;
    }
    d->version = version;
    UpdateControl();
    return true;
}

bool CDeviceList::SetDeviceBattery(int code, int charging, int level) {
    Device* d = Find(code);
    if (d == nullptr) {
        return false;
    }
    d->charging = charging;
    // The stored level stays within 0 to 100: 130 becomes 100 and -5 becomes 0.
    d->battery = std::clamp(level, 0, 100);
    UpdateControl();
    return true;
}

// Code 0 clears the selection; another code must belong to a listed device. This neither turns the
// page nor notifies, unlike a user's click.
bool CDeviceList::SetSelectDevice(int code) {
    if (code != 0 && Find(code) == nullptr) {
        return false;
    }
    selectedCode_ = code;
    UpdateControl();
    return true;
}

void CDeviceList::SetSelectIndex(int index) {
    // An index outside the list becomes -1, so the widget can hand over the result of its hit test
    // unchecked.
    highlighted_ = index >= 0 && index < GetDeviceCount() ? index : -1;
    UpdateControl();
}

void CDeviceList::SetVersionCaption(const std::string& caption) {
    versionCaption_ = caption;
    UpdateControl();
}

int CDeviceList::CardsPerPage() const {
    const int width = GetRect().Width();
    // The last card needs no gap after it, so one gap is added to the width before dividing: 798
    // gives 822 / 274 = 3 cards, 797 gives 2. Even a very narrow control counts one card, which
    // keeps the divisions by this value defined.
    return std::max(1, (width + kCardGap) / (kCardWidth + kCardGap));
}

int CDeviceList::GetPageCount() const {
    const int per = CardsPerPage();
    // Rounds up, so 7 devices at 3 per page make 3 pages. An empty list still has one page.
    return std::max(1, (GetDeviceCount() + per - 1) / per);
}

bool CDeviceList::NextPage() {
    if (page_ + 1 >= GetPageCount()) {
        return false;
    }
    ++page_;
    // The highlighted card belongs to the page being left. A caller that wants a highlight on the
    // new page sets it afterwards, as the key handler does.
    highlighted_ = -1;
    UpdateControl();
    return true;
}

// Returns false on the first page without touching the highlight; a loop that turns pages relies
// on this to end.
bool CDeviceList::PrevPage() {
    if (page_ == 0) {
        return false;
    }
    --page_;
    highlighted_ = -1;
    UpdateControl();
    return true;
}

void CDeviceList::UserClick(int index) {
    const Device* d = GetDevice(index);
    if (d == nullptr || !IsEnabled()) {
        return;
    }
    // State is stored before notifying, so a handler that asks for the selection gets the new one.
    // The code is read before the handler runs, which may therefore change the list.
    highlighted_ = index;
    selectedCode_ = d->code;
    UpdateControl();
    Notify(kEventClick, d->code);
}

// ---- MacroList

namespace {
// The callers below check for null and answer with -1, false, zero or an empty text instead of
// failing.
ListWidget* MacroWidget(const MacroList* c) {
    return detail::WidgetAs<ListWidget>(c);
}
}  // namespace

MacroList::MacroList(ControlHost* host, int id) : MControl(host, id, "MacroList") {
    auto* w = new ListWidget(detail::HostWidget(host), this);
    // The handler is set before the widget is attached. The row reaches the listener unchanged,
    // including -1 from a right click on empty space.
    w->onRow = [this](int row, bool right) {
        Notify(right ? kEventMacroListMenu : kEventClick, row);
    };
    // The widget's own edit triggers are off, so a double click has to open the editor here.
    QObject::connect(w, &QListWidget::itemDoubleClicked, w,
                     [w](QListWidgetItem* item) { w->editItem(item); });
    // The editor closes both after accepting and after cancelling, so the event does not say
    // whether the text changed. The connection belongs to the delegate installed now; replacing
    // that delegate would end these notifications.
    QObject::connect(w->itemDelegate(), &QAbstractItemDelegate::closeEditor, w,
                     [this, w](QWidget*, QAbstractItemDelegate::EndEditHint) {
                         Notify(kEventEditFinished, w->currentRow());
                     });
    detail::Attach(this, w);
}

int MacroList::AddString(const std::string& text, long long itemData, int position) {
    ListWidget* w = MacroWidget(this);
    if (w == nullptr) {
        return -1;
    }
    auto* item = new QListWidgetItem(Q(text));
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(itemData));
    // Items of a QListWidget are not editable by default, and without this flag editItem would
    // open no editor.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // A negative position or one past the end appends: with 5 rows, position 9 becomes 5. The row
    // actually used is returned.
    const int row = position < 0 || position > w->count() ? w->count() : position;
    w->insertItem(row, item);
    return row;
}

long long MacroList::GetItemData(int row) const {
    ListWidget* w = MacroWidget(this);
    QListWidgetItem* item = w != nullptr ? w->item(row) : nullptr;
    // A missing row gives -1, which cannot be told apart from stored data of -1.
    return item != nullptr ? item->data(Qt::UserRole).toLongLong() : -1;
}

int MacroList::GetCurSel() const {
    ListWidget* w = MacroWidget(this);
    return w != nullptr ? w->currentRow() : -1;
}

bool MacroList::SetCurSel(int row) {
    ListWidget* w = MacroWidget(this);
    // Row -1 is allowed and leaves no row current.
    if (w == nullptr || row < -1 || row >= w->count()) {
        return false;
    }
    w->setCurrentRow(row);
    return true;
}

std::string MacroList::GetItemText(int row) const {
    ListWidget* w = MacroWidget(this);
    QListWidgetItem* item = w != nullptr ? w->item(row) : nullptr;
    return item != nullptr ? item->text().toStdString() : std::string();
}

bool MacroList::ModifyItemString(int row, const std::string& text) {
    ListWidget* w = MacroWidget(this);
    QListWidgetItem* item = w != nullptr ? w->item(row) : nullptr;
    if (item == nullptr) {
        return false;
    }
    item->setText(Q(text));
    return true;
}

bool MacroList::DeleteItem(int row) {
    ListWidget* w = MacroWidget(this);
    if (w == nullptr || row < 0 || row >= w->count()) {
        return false;
    }
    // takeItem hands the item over to the caller, so it must be deleted here or it would leak.
    delete w->takeItem(row);
    return true;
}

void MacroList::DeleteAllItems() {
    if (ListWidget* w = MacroWidget(this)) {
        w->clear();
    }
}

int MacroList::GetItemCount() const {
    ListWidget* w = MacroWidget(this);
    return w != nullptr ? w->count() : 0;
}

bool MacroList::EditItem(int row) {
    ListWidget* w = MacroWidget(this);
    QListWidgetItem* item = w != nullptr ? w->item(row) : nullptr;
    if (item == nullptr) {
        return false;
    }
    // The row must be current before editing starts, because the handler for the closed editor
    // reports the current row.
    w->setCurrentRow(row);
    w->editItem(item);
    return true;
}

// ---- CRecordList

namespace {

// Role under which CRecordList::Changed stores a row's column texts. Rows without them are painted
// in the ordinary way.
constexpr int kColumnTextsRole = Qt::UserRole + 1;

// Paints a row's parts each in its column, cut at a whole letter.
class ColumnsDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Column widths in pixels, copied from the control by SetColumns. Parts beyond the last width
    // are not drawn.
    std::vector<int> widths;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QStringList parts = index.data(kColumnTextsRole).toStringList();
        if (parts.isEmpty() || widths.empty()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // With the text removed, the style draws only the rest of the item, such as its background
        // and selection. This must follow initStyleOption, which fills the text in.
        o.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w != nullptr ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        p->save();
        p->setFont(o.font);
        p->setPen(o.palette.color(QPalette::Text));
        // A colour set on the item, such as the dim one for delay rows, replaces the palette's
        // text colour.
        if (const QVariant fg = index.data(Qt::ForegroundRole); fg.isValid()) {
            p->setPen(fg.value<QBrush>().color());
        }
        int left = o.rect.left();
        for (int i = 0; i < parts.size() && i < static_cast<int>(widths.size()); ++i) {
            // A column keeps 6 px free on each side: a width of 60 leaves 48 for text, and one
            // below 12 leaves none.
            const QRect cell(left + 6, o.rect.top(), std::max(0, widths[i] - 12), o.rect.height());
            p->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                        o.fontMetrics.elidedText(parts[i], Qt::ElideRight, cell.width()));
            left += widths[i];
        }
        p->restore();
    }
};

}  // namespace

CRecordList::CRecordList(ControlHost* host, int id) : MControl(host, id, "CRecordList") {
    auto* w = new ListWidget(detail::HostWidget(host), this);
    w->onRow = [this](int row, bool right) { UserClick(row, right); };
    detail::Attach(this, w);
}

// Rebuilds the Qt list from rows_, which holds the real data. The methods that change rows correct
// selected_ first, because the last step here makes that row current.
void CRecordList::Changed() {
    auto* w = detail::WidgetAs<ListWidget>(this);
    if (w == nullptr) {
        return;
    }
    // Clearing and setting the current row emit signals. If a key handler leads here, they would
    // pass for further keyboard moves and call UserClick again in the middle of the rebuild.
    const QSignalBlocker block(w);
    w->clear();
    // One insertion for all rows: the view lays out once, not once per row.
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows_.size()));
    for (const Record& r : rows_) {
        texts.push_back(Q(r.text));
    }
    w->addItems(texts);
    for (int i = 0; i < GetItemCount(); ++i) {
        if (rows_[static_cast<std::size_t>(i)].type == kDelayType) {
            w->item(i)->setForeground(skin::Colors().textDim);
        }
        // Without columns the plain text set above is enough, and the delegate data and tooltip
        // are left out.
        if (!columns_.empty()) {
            const Record& r = rows_[static_cast<std::size_t>(i)];
            const auto name = typeNames_.find(r.type);
            // Row number counted from 1, text, and type name; a type without a name gives an empty
            // last part.
            const QStringList parts = {QString::number(i + 1), Q(r.text),
                                       name != typeNames_.end() ? Q(name->second) : QString()};
            w->item(i)->setData(kColumnTextsRole, parts);
            QStringList shown = parts;
            // Empty parts would leave stray spaces in the tip. Row 3 with text "A" and type name
            // "Down" reads "3  A  Down".
            shown.removeAll(QString());
            w->item(i)->setToolTip(shown.join(QStringLiteral("  ")));
        }
    }
    w->setCurrentRow(selected_);
}

void CRecordList::SetColumns(std::vector<int> widths, std::map<int, std::string> typeNames) {
    // Setting the same columns again would cost a full rebuild for no visible change.
    if (widths == columns_ && typeNames == typeNames_) {
        return;
    }
    columns_ = std::move(widths);
    typeNames_ = std::move(typeNames);
    if (auto* w = detail::WidgetAs<ListWidget>(this)) {
        // The first call finds Qt's default delegate, so the cast fails and a new one is
        // installed; later calls just change its widths. The view does not own its delegate, so
        // the list is made its parent to have it deleted in time.
        auto* delegate = dynamic_cast<ColumnsDelegate*>(w->itemDelegate());
        if (delegate == nullptr) {
            delegate = new ColumnsDelegate(w);
            w->setItemDelegate(delegate);
        }
        delegate->widths = columns_;
    }
    Changed();
}

int CRecordList::AddString(const std::string& text, int type, int value, std::uint32_t stamp) {
    // Position -1 means at the end, and the result is the new row's index.
    return InsertString(-1, text, type, value, stamp);
}

int CRecordList::InsertString(int position, const std::string& text, int type, int value,
                              std::uint32_t stamp) {
    // Stricter than MacroList::AddString: apart from -1, a position outside 0 to the row count is
    // refused with -1 instead of being appended.
    if (position < -1 || position > GetItemCount()) {
        return -1;
    }
    const int row = position == -1 ? GetItemCount() : position;
    rows_.insert(rows_.begin() + row, Record{text, type, value, stamp});
    // Keeps the selection on the same record: with row 2 selected, an insertion at 1 moves it to
    // 3. A selection of -1 is below any valid row and stays.
    if (selected_ >= row) {
        ++selected_;
    }
    Changed();
    return row;
}

// Pass null for values that are not wanted. On false the outputs are left untouched.
bool CRecordList::GetRecordInfo(int row, std::string* text, int* type, int* value) const {
    if (row < 0 || row >= GetItemCount()) {
        return false;
    }
    const Record& r = rows_[row];
    if (text != nullptr) {
        *text = r.text;
    }
    if (type != nullptr) {
        *type = r.type;
    }
    if (value != nullptr) {
        *value = r.value;
    }
    return true;
}

std::uint32_t CRecordList::GetRecrodTimeStamp(int row) const {
    // A row outside the list gives 0, the same as a record stamped 0.
    return row >= 0 && row < GetItemCount() ? rows_[row].stamp : 0;
}

bool CRecordList::SetRecordInfo(int row, const std::string& text, int type, int value) {
    if (row < 0 || row >= GetItemCount()) {
        return false;
    }
    // The stamp is left as it was, so the record can still be found by it.
    rows_[row].text = text;
    rows_[row].type = type;
    rows_[row].value = value;
    Changed();
    return true;
}

bool CRecordList::SetRecordInfo(std::uint32_t stamp, int type, const std::string& text, int value) {
    for (Record& r : rows_) {
        // Stamp and type together identify the record, so the type is not altered. Only the first
        // match is updated.
        if (r.stamp == stamp && r.type == type) {
            r.text = text;
            r.value = value;
            Changed();
            return true;
        }
    }
    return false;
}

bool CRecordList::SwapItem(int a, int b) {
    if (a < 0 || b < 0 || a >= GetItemCount() || b >= GetItemCount()) {
        return false;
    }
    std::swap(rows_[a], rows_[b]);
    // The selection follows the record rather than the position, whichever of the two rows was
    // selected.
    if (selected_ == a) {
        selected_ = b;
    } else if (selected_ == b) {
        selected_ = a;
    }
    Changed();
    return true;
}

bool CRecordList::MoveTop(int row) {
    if (row < 0 || row >= GetItemCount()) {
        return false;
    }
    // The record is copied out before erase, which would destroy it. The moved row becomes the
    // selected one, whatever was selected before.
    Record r = rows_[row];
    rows_.erase(rows_.begin() + row);
    rows_.insert(rows_.begin(), std::move(r));
    selected_ = 0;
    Changed();
    return true;
}

bool CRecordList::MoveBottom(int row) {
    if (row < 0 || row >= GetItemCount()) {
        return false;
    }
    Record r = rows_[row];
    rows_.erase(rows_.begin() + row);
    rows_.push_back(std::move(r));
    // Read after the record is back in the list, so this is its new last position.
    selected_ = GetItemCount() - 1;
    Changed();
    return true;
}

bool CRecordList::DeleteItem(int row) {
    if (row < 0 || row >= GetItemCount()) {
        return false;
    }
    rows_.erase(rows_.begin() + row);
    // Deleting the selected row clears the selection. Deleting one above it shifts it up: with row
    // 4 selected, removing row 2 leaves 3.
    if (selected_ == row) {
        selected_ = -1;
    } else if (selected_ > row) {
        --selected_;
    }
    Changed();
    return true;
}

void CRecordList::DeleteAllItems() {
    rows_.clear();
    selected_ = -1;
    Changed();
}

void CRecordList::SetRecords(std::vector<Record> rows, int selected) {
    rows_ = std::move(rows);
    // Checked after the new rows are in place, because the index refers to them; an index outside
    // them means no selection.
    selected_ = selected >= 0 && selected < GetItemCount() ? selected : -1;
    Changed();
}

int CRecordList::GetEventCount() const {
    int n = 0;
    for (const Record& r : rows_) {
        // Delay rows are not counted: an event, a delay and another event give 2.
        n += r.type != kDelayType ? 1 : 0;
    }
    return n;
}

bool CRecordList::SetSelectEvent(int row) {
    if (row < -1 || row >= GetItemCount()) {
        return false;
    }
    selected_ = row;
    if (auto* w = detail::WidgetAs<ListWidget>(this)) {
        // The rows are unchanged, so moving the current row is enough and no rebuild is needed.
        // Blocking the signals keeps this from being taken for a user's move.
        const QSignalBlocker block(w);
        w->setCurrentRow(row);
    }
    return true;
}

void CRecordList::UserClick(int row, bool right) {
    // Row -1 is accepted, so a right click on empty space clears the selection. The selection is
    // stored before listeners hear of the click.
    if (row >= -1 && row < GetItemCount()) {
        selected_ = row;
    }
    Notify(right ? kEventRecordListMenu : kEventClick, row);
}

// ---- MouseKeyCtrl

MouseKeyCtrl::MouseKeyCtrl(ControlHost* host, int id) : ItemListControl(host, id, "MouseKeyCtrl") {
    detail::Attach(this, new KeyListWidget(detail::HostWidget(host), this));
}

int MouseKeyCtrl::AddItem(const std::string& name, const std::string& desc, int keyValue) {
    return Append(MouseKeyRow{name, desc, keyValue});
}

int MouseKeyCtrl::GetItemKeyValue(int index) const {
    // At gives null for an index without a row, and the getters turn that into -1 or an empty
    // text.
    const MouseKeyRow* row = At(index);
    return row != nullptr ? row->keyValue : -1;
}

std::string MouseKeyCtrl::GetItemKeyName(int index) const {
    const MouseKeyRow* row = At(index);
    return row != nullptr ? row->name : std::string();
}

std::string MouseKeyCtrl::GetItemKeyDesc(int index) const {
    const MouseKeyRow* row = At(index);
    return row != nullptr ? row->desc : std::string();
}

bool MouseKeyCtrl::SetItemKeyDesc(int index, const std::string& desc) {
    MouseKeyRow* row = At(index);
    if (row == nullptr) {
        return false;
    }
    row->desc = desc;
    UpdateControl();
    return true;
}

int MouseKeyCtrl::FindItem(int keyValue) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        // The index stays below the item count, so the result of At is used unchecked. The first
        // row with this value wins.
        if (At(i)->keyValue == keyValue) {
            return i;
        }
    }
    return -1;
}

// ---- ReporteCtrl

ReporteCtrl::ReporteCtrl(ControlHost* host, int id) : ItemListControl(host, id, "ReporteCtrl") {
    detail::Attach(this, new RateWidget(detail::HostWidget(host), this));
}

int ReporteCtrl::AddItem(const std::string& caption, int code, ColorRef color) {
    // Keeps the low 24 bits and drops the top byte: 0xFF112233 is stored as 0x112233.
    return Append(RateSegment{caption, code, color & 0xFFFFFFu});
}

int ReporteCtrl::GetItemKeyValue(int index) const {
    const RateSegment* segment = At(index);
    return segment != nullptr ? segment->code : -1;
}

std::string ReporteCtrl::GetItemCaption(int index) const {
    const RateSegment* segment = At(index);
    return segment != nullptr ? segment->caption : std::string();
}

ColorRef ReporteCtrl::GetItemColor(int index) const {
    const RateSegment* segment = At(index);
    // An index without a segment gives 0, which is also a valid stored colour.
    return segment != nullptr ? segment->color : 0;
}

bool ReporteCtrl::SetSelectItemValue(int code) {
    for (int i = 0; i < GetItemCount(); ++i) {
        // Selects the first segment with this code. If none matches, the result is false and the
        // selection stays as it was.
        if (At(i)->code == code) {
            return SetSelectItem(i);
        }
    }
    return false;
}

}  // namespace DUI
