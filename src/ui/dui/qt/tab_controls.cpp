#include "ui/dui/tab_controls.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "ui/dui/qt/native.h"
#include "ui/dui/qt/skin.h"

namespace DUI {

namespace {

class PageWidget : public detail::SkinWidget {
  public:
    PageWidget(QWidget* parent, MControl* c) : SkinWidget(parent, c, false) {}

  protected:
    void mousePressEvent(QMouseEvent* e) override { e->ignore(); }
};

class TabWidget : public detail::SkinWidget {
  public:
    TabWidget(QWidget* parent, MTabCtrl* c) : SkinWidget(parent, c, true), tabs_(c) {
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const MTabCtrl& c = *tabs_;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const skin::Palette& pal = skin::Colors();
        for (int i = 0; i < c.GetItemCount(); ++i) {
            if (!c.IsItemVisible(i)) {
                continue;
            }
            const Rect ir = c.ItemRect(i);
            const QRectF r(ir.left, ir.top, ir.Width(), ir.Height());
            const bool selected = i == c.GetSelectItem();
            const bool hovered = i == hoverIndex_;
            const int state = selected ? 2 : (hovered ? 1 : 0);
            if (!skin::DrawImage(p, r, c.GetImage(), c.GetImageStates(), state)) {
                if (selected) {
                    QLinearGradient g(r.topLeft(), r.topRight());
                    g.setColorAt(0, skin::Accent().darker(160));
                    g.setColorAt(1, pal.caption);
                    p.fillRect(r, g);
                    p.fillRect(QRectF(r.left(), r.top() + 8, 4, r.height() - 16), skin::Accent());
                } else if (hovered) {
                    p.fillRect(r, pal.panel);
                }
            }
            const qreal icon = std::min<qreal>(24, r.height() - 16);
            const QRectF iconRect(r.left() + 24, r.center().y() - icon / 2, icon, icon);
            const QColor textColor = selected ? pal.text : pal.textDim;
            if (!skin::DrawImage(p, iconRect, c.GetItemIcon(i), c.GetItemIconStates(i), state)) {
                skin::PaintButtonGlyph(p, iconRect, c.GetItemIcon(i),
                                       selected ? skin::Accent() : pal.textDim);
            }
            const QRectF textRect = r.adjusted(24 + icon + 14, 0, -8, 0);
            p.setFont(font());
            p.setPen(textColor);
            PaintText(p, textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QString::fromStdString(c.GetItemText(i)), detail::TextFit::kShrink);
            if (ShowsFocus() && selected) {
                skin::PaintFocusRing(p, r, 4);
            }
        }
    }
    bool event(QEvent* e) override {
        // A name that had to be shortened is shown whole in its tooltip.
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            const int index = tabs_->ItemAt(Point{help->pos().x(), help->pos().y()});
            if (index >= 0) {
                const Rect ir = tabs_->ItemRect(index);
                const qreal icon = std::min<qreal>(24, ir.Height() - 16);
                const QString text = QString::fromStdString(tabs_->GetItemText(index));
                const qreal room = ir.Width() - (24 + icon + 14) - 8;
                if (QFontMetricsF(detail::FitFont(font(), text, room)).horizontalAdvance(text) >
                    room + 0.5) {
                    QToolTip::showText(help->globalPos(), text, this);
                    return true;
                }
            }
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        return SkinWidget::event(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const int index = tabs_->ItemAt(
            Point{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())});
        if (index != hoverIndex_) {
            hoverIndex_ = index;
            update();
        }
    }
    void leaveEvent(QEvent* e) override {
        hoverIndex_ = -1;
        SkinWidget::leaveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            const int index = tabs_->ItemAt(
                Point{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())});
            if (index >= 0) {
                tabs_->UserSelect(index);
            }
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int step = e->key() == Qt::Key_Down ? 1 : (e->key() == Qt::Key_Up ? -1 : 0);
        if (step == 0) {
            SkinWidget::keyPressEvent(e);
            return;
        }
        for (int i = tabs_->GetSelectItem() + step; i >= 0 && i < tabs_->GetItemCount();
             i += step) {
            if (tabs_->IsItemVisible(i)) {
                tabs_->UserSelect(i);
                return;
            }
        }
    }

  private:
    MTabCtrl* tabs_;
    int hoverIndex_ = -1;
};

}  // namespace

MTabLayout::MTabLayout(ControlHost* host, int id) : MContainer(host, id, "MTabLayout") {
    detail::Attach(this, new PageWidget(detail::HostWidget(host), this));
}

MTabCtrl::MTabCtrl(ControlHost* host, int id) : MControl(host, id, "MTabCtrl") {
    detail::Attach(this, new TabWidget(detail::HostWidget(host), this));
}

int MTabCtrl::InsertItem(int itemId, const std::string& text, const std::string& icon,
                         MTabLayout* page, int iconStates) {
    items_.push_back(Item{itemId, text, icon, page, true, std::max(iconStates, 1)});
    UpdateControl();
    return GetItemCount() - 1;
}

bool MTabCtrl::SetSelectItem(int index) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    selected_ = index;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (items_[i].page != nullptr && i != index) {
            items_[i].page->SetVisible(false);
        }
    }
    if (items_[index].page != nullptr) {
        items_[index].page->SetVisible(true);
    }
    UpdateControl();
    return true;
}

void MTabCtrl::UserSelect(int index) {
    if (!IsEnabled() || !SetSelectItem(index)) {
        return;
    }
    Notify(kEventClick, index);
}

int MTabCtrl::GetItemID(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].id : -1;
}

bool MTabCtrl::SetItemText(int index, const std::string& text) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    items_[index].text = text;
    UpdateControl();
    return true;
}

std::string MTabCtrl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].text : std::string();
}

bool MTabCtrl::SetItemVisible(int index, bool visible) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    items_[index].visible = visible;
    UpdateControl();
    return true;
}

bool MTabCtrl::IsItemVisible(int index) const {
    return index >= 0 && index < GetItemCount() && items_[index].visible;
}

void MTabCtrl::SetItemSize(int width, int height) {
    itemSize_ = Size{std::max(width, 1), std::max(height, 1)};
    UpdateControl();
}

const std::string& MTabCtrl::GetItemIcon(int index) const {
    static const std::string none;
    return index >= 0 && index < GetItemCount() ? items_[index].icon : none;
}

int MTabCtrl::GetItemIconStates(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].iconStates : 1;
}

Rect MTabCtrl::ItemRect(int index) const {
    if (!IsItemVisible(index)) {
        return {};
    }
    int row = 0;
    for (int i = 0; i < index; ++i) {
        row += items_[i].visible ? 1 : 0;
    }
    return Rect{0, row * itemSize_.height, itemSize_.width, (row + 1) * itemSize_.height};
}

int MTabCtrl::ItemAt(Point p) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        const Rect r = ItemRect(i);
        if (!r.IsEmpty() && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            return i;
        }
    }
    return -1;
}

}  // namespace DUI
