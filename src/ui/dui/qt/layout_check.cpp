/*
 * Finds places in a window where text or controls do not fit and reports them with needed and
 * available pixels. The general pass renders the host widget first, because the skin widgets are
 * asked afterwards what text they painted; it then checks text, drop-down choices, parent edges
 * and overlapping siblings. A second, separate pass opens usable drop-downs one at a time,
 * measures their rows by drawing them into an image, and closes them again. Both passes collect
 * into a vector and return it empty when the window has no host widget. A finding can then be
 * turned into one line of text.
 */
#include "ui/dui/layout_check.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "ui/dui/qt/native.h"
#include "ui/dui/window.h"

namespace DUI {

namespace {

// Fractional advances against whole pixels.
constexpr qreal kSlack = 0.5;

int Px(qreal v) {
    return static_cast<int>(std::ceil(v - 0.01));
}

// Takes the number after the last underscore of the object name, so "combo_1203" gives 1203. A
// name without an underscore, or with a tail that is no number, gives -1.
int IdOf(const QWidget* w) {
    const QString name = w->objectName();
    const qsizetype underscore = name.lastIndexOf('_');
    bool ok = false;
    const int id = underscore >= 0 ? name.mid(underscore + 1).toInt(&ok) : -1;
    return ok ? id : -1;
}

// The two sizes round in opposite directions, so a shortage of a fraction still shows as a gap:
// 100.6 needed in 100.4 is reported as 101 against 100.
LayoutProblem Problem(const QWidget* w, const QString& text, std::string what, qreal needed,
                      qreal available) {
    return {w->objectName().toStdString(),
            IdOf(w),
            text.toStdString(),
            std::move(what),
            Px(needed),
            static_cast<int>(std::floor(available + 0.01))};
}

// A control of ours: painted by us, a drop-down or a field.
bool IsControl(const QWidget* w) {
    return dynamic_cast<const detail::SkinWidget*>(w) != nullptr ||
           qobject_cast<const QComboBox*>(w) != nullptr ||
           qobject_cast<const QLineEdit*>(w) != nullptr;
}

// Carries text or takes input: such controls must not lie over each other.
// Backdrops, pictures and empty panels may.
bool MustStandClear(const QWidget* w) {
    // The recorded texts date from the last paint, so the answer is current only after the grab in
    // CheckLayout.
    if (const auto* skin = dynamic_cast<const detail::SkinWidget*>(w)) {
        return !skin->PaintedTexts().empty() || (w->focusPolicy() & Qt::TabFocus) != 0;
    }
    return IsControl(w);
}

// Reports at most one problem per painted text: a cut text is not tested again against the
// control's edge, and a deliberate elision is no problem at all.
void CheckPaintedTexts(const detail::SkinWidget* w, std::vector<LayoutProblem>& out) {
    const QRectF own = QRectF(w->rect());
    for (const detail::PaintedText& t : w->PaintedTexts()) {
        if (t.clipped) {
            // If the width fits, the clipping must come from the height, so the heights are
            // reported: 80x40 needed in a 100x20 box gives 40 against 20.
            const bool tooTall = t.needed.width() <= t.box.width() + kSlack;
            out.push_back(
                tooTall ? Problem(w, t.text, "lines do not fit", t.needed.height(), t.box.height())
                        : Problem(w, t.text, "cut short", t.needed.width(), t.box.width()));
            continue;
        }
        if (t.elidedByDesign) {
            continue;
        }
        // A box reaching past the control's edge loses what lies beyond it.
        const qreal left = t.box.left();
        // Text narrower than its box ends before the box does, so a wide box with short text is
        // not reported: a box at 90, 60 wide, holding 20 px of text counts as ending at 110.
        const qreal right = t.box.left() + std::min(t.needed.width(), t.box.width());
        if (left < -kSlack || right > own.right() + 1 + kSlack) {
            out.push_back(Problem(w, t.text, "outside the control",
                                  right - std::min<qreal>(left, 0), own.width()));
        }
    }
}

void CheckCombo(const QComboBox* combo, std::vector<LayoutProblem>& out) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // initFrom fills only the general style fields; the style needs this one as well to place the
    // edit field. The resulting rectangle is the room the style leaves for the text.
    option.editable = combo->isEditable();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    const QFontMetricsF metrics(combo->font());
    // Each choice, since any may become the shown one.
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        const qreal needed = metrics.horizontalAdvance(text);
        if (needed > field.width() + kSlack) {
            out.push_back(Problem(combo, text, "cut short", needed, field.width()));
        }
    }
}

// A control reaching past its parent is cut there.
void CheckInsideParent(const QWidget* w, std::vector<LayoutProblem>& out) {
    const QWidget* parent = w != nullptr ? w->parentWidget() : nullptr;
    // Backdrops and pictures may reach past the parent, so they are left out here as they are in
    // the overlap check.
    if (parent == nullptr || !MustStandClear(w)) {
        return;
    }
    // QRect's right() and bottom() name the last pixel inside, hence the comparison with size
    // minus one: at left 80 and 20 wide, right() is 99 and fits a parent of 100.
    const QRect g = w->geometry();
    if (g.left() < 0 || g.top() < 0 || g.right() > parent->width() - 1 ||
        g.bottom() > parent->height() - 1) {
        // One problem covers both directions; the horizontal one is reported when both overflow.
        const bool wide = g.left() < 0 || g.right() > parent->width() - 1;
        out.push_back(Problem(w, w->accessibleName(), "outside its parent",
                              wide ? g.right() + 1 : g.bottom() + 1,
                              wide ? parent->width() : parent->height()));
    }
}

// Geometry is relative to the parent, so only children of the same parent can be compared
// directly. Child windows are skipped because their position is not inside the parent.
void CheckSiblings(const QWidget* parent, const QWidget* top, std::vector<LayoutProblem>& out) {
    std::vector<const QWidget*> shown;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w != nullptr && !w->isWindow() && w->isVisibleTo(top) && MustStandClear(w) &&
            !w->geometry().isEmpty()) {
            shown.push_back(w);
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Starting after i visits a pair once and keeps a widget from being compared with itself.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QRect both = shown[i]->geometry().intersected(shown[j]->geometry());
            // An overlap one pixel wide or high is tolerated, so controls sharing a border line
            // pass.
            if (both.width() > 1 && both.height() > 1) {
                out.push_back(Problem(shown[i], shown[i]->accessibleName(),
                                      "covers " + shown[j]->objectName().toStdString(),
                                      both.width(), 0));
            }
        }
    }
}

// How far right a row of the list draws when it has all the room it wants:
// its text's end plus the style's margin, whatever the style.
int RowInkRight(const QAbstractItemView* view, const QModelIndex& index, int rowHeight,
                int inside) {
    const qreal ratio = view->devicePixelRatioF();
    // The canvas must be wider than the text wants, or the drawing would be cut here too: an
    // inside of 200 gives 800, one of 400 gives 1200.
    const int wide = std::max(inside * 3, 800);
    QImage image(QSize(wide, rowHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.rect = QRect(0, 0, wide, rowHeight);
        view->itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    const int w = image.width();
    const int h = image.height();
    // The far right pixel serves as the background, so a style that fills the whole row does not
    // count as ink. The scan then walks left to the first column that differs.
    const QRgb backdrop = image.pixel(w - 1, h / 2);
    for (int x = w - 2; x >= 0; --x) {
        for (int y = 0; y < h; ++y) {
            if (image.pixel(x, y) != backdrop) {
                // Back from device to logical pixels: column 299 at ratio 2 gives 150.
                return static_cast<int>(std::ceil((x + 1) / ratio));
            }
        }
    }
    return 0;
}

// Each row of the open list against the list's inside, and the list against
// the screen: the list, not the field, is where a long choice is read.
void CheckListRows(const QComboBox* combo, std::vector<LayoutProblem>& out) {
    // The popup must be open and laid out by now, since the viewport width and row heights are
    // read from it.
    const QAbstractItemView* view = combo->view();
    const QWidget* popup = view->window();
    const int inside = view->viewport()->width();
    for (int i = 0; i < combo->count(); ++i) {
        // The combo may show another model column or a subtree, so the index is built from its own
        // column and root.
        const QModelIndex index =
            combo->model()->index(i, combo->modelColumn(), combo->rootModelIndex());
        const int needed = RowInkRight(view, index, view->visualRect(index).height(), inside);
        if (needed > inside) {
            out.push_back(
                Problem(combo, combo->itemText(i), "cut short in its list", needed, inside));
        }
    }
    if (const QScreen* screen = popup->screen()) {
        const QRect area = screen->geometry();
        const QRect g = popup->frameGeometry();
        if (!area.contains(g)) {
            out.push_back(Problem(combo, combo->currentText(), "list outside the screen",
                                  std::max(g.right(), g.bottom()) + 1,
                                  g.right() > area.right() ? area.width() : area.height()));
        }
    }
}

}  // namespace

std::vector<OpenListCheck> CheckOpenLists(
    MWindow& window, const std::function<std::string(int controlId)>& pictureFor) {
    std::vector<OpenListCheck> out;
    QWidget* top = detail::HostWidget(&window);
    if (top == nullptr) {
        return out;
    }
    for (QComboBox* combo : top->findChildren<QComboBox*>()) {
        // An empty one opens no list when clicked.
        if (combo->window() != top || !combo->isVisibleTo(top) || !combo->isEnabled() ||
            combo->count() == 0) {
            continue;
        }
        OpenListCheck check;
        check.control = combo->objectName().toStdString();
        check.controlId = IdOf(combo);
        combo->showPopup();
        // The list lays its rows out on its next turn of the loop.
        QCoreApplication::sendPostedEvents();
        QWidget* popup = combo->view()->window();
        // A view whose window is still the host has no popup of its own. Such a combo stays in the
        // result with opened false and no row checks.
        check.opened = popup != top && popup->isVisible();
        if (check.opened) {
            // Both a missing callback and an empty path mean that no picture is saved.
            const std::string png = pictureFor ? pictureFor(check.controlId) : std::string();
            check.saved = !png.empty() && popup->grab().save(QString::fromStdString(png), "PNG");
            CheckListRows(combo, check.problems);
        }
        // Closing comes after the picture and the measurements, and before the next combo opens
        // its list.
        combo->hidePopup();
        out.push_back(std::move(check));
    }
    return out;
}

std::vector<LayoutProblem> CheckLayout(MWindow& window) {
    std::vector<LayoutProblem> out;
    QWidget* top = detail::HostWidget(&window);
    if (top == nullptr) {
        return out;
    }
    // Painting everything shown now brings each control's record up to date.
    (void)top->grab();
    // The host comes first so that its direct children are compared with each other as well;
    // visible descendants join it during the loop.
    std::vector<const QWidget*> parents{top};
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        if (w == nullptr || w->isWindow() || !w->isVisibleTo(top)) {
            continue;
        }
        parents.push_back(w);
        if (const auto* skin = dynamic_cast<const detail::SkinWidget*>(w)) {
            CheckPaintedTexts(skin, out);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            CheckCombo(combo, out);
        }
        if (IsControl(w)) {
            CheckInsideParent(w, out);
        }
    }
    for (const QWidget* parent : parents) {
        CheckSiblings(parent, top, out);
    }
    return out;
}

// The "covers " prefix written by CheckSiblings selects the wording, so the two must change
// together. Other problems read like: combo_12 "Left button": cut short, needs 130 px, has 104 px.
std::string DescribeProblem(const LayoutProblem& p) {
    std::string line = p.control + " \"" + p.text + "\": " + p.what;
    if (p.what.rfind("covers ", 0) == 0) {
        return line + " by " + std::to_string(p.needed) + " px";
    }
    return line + ", needs " + std::to_string(p.needed) + " px, has " +
           std::to_string(p.available) + " px";
}

}  // namespace DUI
