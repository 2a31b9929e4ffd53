// Skin pictures and the painted look used where a picture is missing.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

#include <string>

#include "ui/dui/control.h"

class QPainter;

namespace DUI::skin {

// Colours of the painted skin.
struct Palette {
    QColor window{26, 28, 33};
    QColor panel{36, 39, 46};
    QColor panelRaised{46, 50, 59};
    QColor caption{31, 34, 40};
    QColor border{58, 62, 72};
    QColor text{236, 238, 242};
    QColor textDim{150, 156, 168};
    QColor danger{230, 72, 72};
    QColor success{80, 200, 120};
};
const Palette& Colors();
QColor Accent();

QColor FromArgb(Argb argb);
QColor FromColorRef(ColorRef color);
ColorRef ToColorRef(const QColor& color);

// The file a skin image name resolves to (an .svg beside a .png wins); empty when missing.
QString Resolve(const std::string& name);
// Size of one state of an image, empty when it is missing.
QSize ImageSize(const std::string& name, int states = 1);
// Draws state `state` of an image into target. mode 1: nine-slice with
// corners of `corner` pixels. Returns false when the image is missing.
bool DrawImage(QPainter& p, const QRectF& target, const std::string& name, int states = 1,
               int state = 0, int mode = 0, int corner = 0);

// Same, scaled to fit inside target keeping its proportions, centred.
bool DrawImageFitted(QPainter& p, const QRectF& target, const std::string& name);

// The control's font: the system family unless one was set, its pixel size and weight.
QFont FontOf(const MControl& control);
// Qt alignment flags of a control's alignment number.
int AlignmentOf(const MControl& control);

// Painted stand-ins.
void PaintPanel(QPainter& p, const QRectF& r, const QColor& fill, qreal radius = 6.0);
void PaintFocusRing(QPainter& p, const QRectF& r, qreal radius = 6.0);
// A picture stand-in chosen by the image name (caption strips, backgrounds, logo ...).
void PaintPictureFallback(QPainter& p, const QRectF& r, const std::string& name);
// A glyph for an image button (close, minimise, settings, reset, arrows ...).
void PaintButtonGlyph(QPainter& p, const QRectF& r, const std::string& name, const QColor& color);

// The application-wide style sheet and defaults; safe to call again.
void EnsureInstalled();

}  // namespace DUI::skin
