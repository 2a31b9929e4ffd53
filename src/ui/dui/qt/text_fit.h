// Drawing one of our texts in its box, and the record of whether it fitted,
// which the layout check reads.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace DUI::detail {

// What a text does in a box too small for it.
enum class TextFit {
    kWhole,    // it must fit as it is; cut with "…" and reported when it does not
    kShrink,   // the font first shrinks by up to a quarter
    kNameTip,  // a name a user gives: cut with "…", the whole name in the tooltip
};

// One text as it was last drawn: the box it had, the size it needed with the
// font it was drawn in, and whether any of it was lost.
struct PaintedText {
    QString text;
    QRectF box;
    QSizeF needed;
    bool clipped = false;
    bool elidedByDesign = false;  // kNameTip cut short: the tooltip shows it whole
};

// `font` shrunk by up to a quarter until `text` fits `width` on one line;
// the smallest size tried when it never does.
QFont FitFont(QFont font, const QString& text, qreal width);

// Draws `text` in `box` with the painter's font and pen (`flags` as for
// QPainter::drawText; with Qt::TextWordWrap the lines must fit the height)
// and says how it went. The painter's font is left as it was.
PaintedText DrawFittedText(QPainter& p, const QRectF& box, int flags, const QString& text,
                           TextFit fit);

}  // namespace DUI::detail
