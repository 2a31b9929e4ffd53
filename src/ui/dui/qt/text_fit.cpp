#include "ui/dui/qt/text_fit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace DUI::detail {

namespace {

// Advances are fractional, boxes whole pixels.
constexpr qreal kSlack = 0.5;

QSizeF Needed(const QFont& font, const QRectF& box, int flags, const QString& text) {
    const QFontMetricsF metrics(font);
    if ((flags & Qt::TextWordWrap) != 0) {
        return metrics.boundingRect(QRectF(0, 0, box.width(), 1e6), flags, text).size();
    }
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// One line may stand out of a low box (the widget clips, not the box);
// wrapped lines must stay inside it.
bool Fits(const QSizeF& needed, const QRectF& box, int flags) {
    return needed.width() <= box.width() + kSlack &&
           ((flags & Qt::TextWordWrap) == 0 || needed.height() <= box.height() + kSlack);
}

}  // namespace

QFont FitFont(QFont font, const QString& text, qreal width) {
    const bool pixels = font.pixelSize() > 0;
    const qreal size = pixels ? font.pixelSize() : font.pointSizeF();
    const qreal step = pixels ? 1 : 0.5;
    const int steps = static_cast<int>(size * 0.25 / step);
    for (int k = 0; k <= steps; ++k) {
        const qreal s = size - k * step;
        if (pixels) {
            font.setPixelSize(static_cast<int>(s));
        } else {
            font.setPointSizeF(s);
        }
        if (QFontMetricsF(font).horizontalAdvance(text) <= width + kSlack) {
            break;
        }
    }
    return font;
}

PaintedText DrawFittedText(QPainter& p, const QRectF& box, int flags, const QString& text,
                           TextFit fit) {
    PaintedText record{text, box, {}, false, false};
    if (text.isEmpty()) {
        return record;
    }
    const QFont original = p.font();
    QFont font = original;
    if (fit == TextFit::kShrink && (flags & Qt::TextWordWrap) == 0) {
        font = FitFont(font, text, box.width());
    }
    record.needed = Needed(font, box, flags, text);
    const bool fits = Fits(record.needed, box, flags);
    p.setFont(font);
    if (fits || (flags & Qt::TextWordWrap) != 0) {
        p.drawText(box, flags, text);
    } else {
        // Cut at a whole letter, never mid-glyph.
        const QString shown =
            QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max<qreal>(box.width(), 0));
        p.drawText(box, flags, shown);
    }
    p.setFont(original);
    record.elidedByDesign = !fits && fit == TextFit::kNameTip;
    record.clipped = !fits && !record.elidedByDesign;
    return record;
}

}  // namespace DUI::detail
