/*
 * Finds, caches and paints skin pictures, supplies fonts and colours for the controls, and
 * installs the style sheet for the standard Qt widgets. A picture name goes through Resolve to a
 * file, Load keeps the decoded result for each theme and name, and DrawImage paints one state out
 * of it. SVG files are rendered at device size, while raster files are copied from their strip,
 * whole or in nine pieces. DrawImage returns false when it has nothing to draw, and
 * PaintPictureFallback and PaintButtonGlyph can draw shapes chosen from the name alone.
 */
#include "ui/dui/qt/skin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

#include "ui/dui/manager.h"

namespace DUI::skin {

const Palette& Colors() {
    static const Palette palette;
    return palette;
}

// The top byte is alpha, then red, green and blue: 0x80FF0000 gives red 255 at alpha 128.
QColor FromArgb(Argb argb) {
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

// The alpha byte is forced to 0xFF, so the accent is opaque whatever the top byte of the stored
// colour holds.
QColor Accent() {
    return FromArgb(Manager::m_select_color | 0xFF000000u);
}

QColor FromColorRef(ColorRef color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Alpha is dropped here, so a translucent colour comes back opaque through FromColorRef.
ColorRef ToColorRef(const QColor& color) {
    return MakeColorRef(color.red(), color.green(), color.blue());
}

namespace {

// Skin names come with Windows separators and sometimes doubled ones.
QString NormalisedName(const std::string& name) {
    QString n = QString::fromStdString(name);
    n.replace('\\', '/');
    // One pass can leave doubled separators behind: four slashes become two, which the next round
    // turns into one.
    while (n.contains("//")) {
        n.replace("//", "/");
    }
    // A leading separator would make the name look like a full path. Resolve decides what is
    // absolute from the raw name before it calls this.
    while (n.startsWith('/')) {
        n.remove(0, 1);
    }
    return n;
}

// Holds either a valid renderer with svg set, or a loaded pixmap. The size covers the complete
// strip with all its states, not a single state.
struct LoadedImage {
    QString path;
    bool svg = false;
    QSize size;  // whole file, in logical pixels
    std::shared_ptr<QSvgRenderer> renderer;
    QPixmap pixmap;
};

// Keyed by image name; a miss is remembered too, so painting never touches the disk twice.
QHash<QString, std::shared_ptr<LoadedImage>>& Cache() {
    // The hash has no lock, so it belongs to the GUI thread, like the pixmaps it holds.
    static QHash<QString, std::shared_ptr<LoadedImage>> cache;
    return cache;
}

std::shared_ptr<LoadedImage> Load(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    // The theme is part of the key, so the same name under another theme is looked up afresh
    // instead of returning the old picture.
    const QString key =
        QString::fromStdString(Manager::GetTheme()) + '|' + QString::fromStdString(name);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        return it.value();
    }
    std::shared_ptr<LoadedImage> image;
    const QString path = Resolve(name);
    if (!path.isEmpty()) {
        auto loaded = std::make_shared<LoadedImage>();
        loaded->path = path;
        if (path.endsWith(".svg", Qt::CaseInsensitive)) {
            loaded->renderer = std::make_shared<QSvgRenderer>(path);
            // An SVG that does not parse leaves image null and is stored as a miss, just like a
            // name without a file.
            if (loaded->renderer->isValid()) {
                loaded->svg = true;
                loaded->size = loaded->renderer->defaultSize();
                image = loaded;
            }
        } else if (loaded->pixmap.load(path) && !loaded->pixmap.isNull()) {
            // Pixel size divided by the pixmap's own ratio: a 96 x 48 file with ratio 2 counts as
            // 48 x 24.
            loaded->size = loaded->pixmap.deviceIndependentSize().toSize();
            image = loaded;
        }
    }
    cache.insert(key, image);
    return image;
}

// A picture drawn as a single image (no strip) is used for every state.
int EffectiveStates(const LoadedImage& image, int states) {
    if (states <= 1) {
        return 1;
    }
    // The shape tells a strip from a single picture. For 4 states the limit is 3.6: a 96 x 24 file
    // has aspect 4 and is split, a 24 x 24 file has aspect 1 and is used as a whole. The factor
    // 0.9 admits strips whose cells are slightly narrower than high.
    const qreal aspect = image.size.width() / static_cast<qreal>(std::max(1, image.size.height()));
    return aspect >= states * 0.9 ? states : 1;
}

// States lie side by side from the left. For a 96 x 24 strip of 4 states, state 2 is the 24 wide
// cell at x 48. An out-of-range state is clamped to the first or last cell.
QRectF StateSource(const QSizeF& whole, int states, int state) {
    states = std::max(states, 1);
    state = std::clamp(state, 0, states - 1);
    const qreal w = whole.width() / states;
    return QRectF(w * state, 0, w, whole.height());
}

// Larger pictures (the window's backdrop: 4 MB at 1300 x 788) are drawn from
// the SVG on each paint, clipped to what is painted, instead of being kept.
constexpr qreal kLargestCachedPixels = 512 * 512;

// Draws the strip n times as wide as the target and moves it left until the wanted cell lies on
// the target. With a target at x 100, width 50 and state 2, the strip starts at x 0. The clip
// hides the neighbouring cells, and it stays set on the painter until the caller restores it.
void DrawSvgState(QPainter& p, const LoadedImage& image, const QRectF& target, int states,
                  int state) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(target, Qt::IntersectClip);
    const int n = std::max(states, 1);
    const int s = std::clamp(state, 0, n - 1);
    image.renderer->render(&p, QRectF(target.left() - target.width() * s, target.top(),
                                      target.width() * n, target.height()));
}

// Renders one state of an SVG at the device size of target, cached.
QPixmap SvgState(const LoadedImage& image, const QSizeF& target, qreal dpr, int states, int state) {
    // Rounded up and kept at 1 or more, so a tiny or fractional target still gets a usable image:
    // 20.5 wide at ratio 1 becomes 21 pixels.
    const QSize px(std::max(1, static_cast<int>(std::ceil(target.width() * dpr))),
                   std::max(1, static_cast<int>(std::ceil(target.height() * dpr))));
    // Everything that changes the pixels is in the key. The path stands for the theme as well,
    // since it is the resolved file and not the skin name.
    const QString key = QStringLiteral("dui:%1:%2x%3:%4/%5")
                            .arg(image.path)
                            .arg(px.width())
                            .arg(px.height())
                            .arg(state)
                            .arg(states);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) {
        return pm;
    }
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved into the pixmap, as an image
        // must not be handed on while it is being painted.
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        const int n = std::max(states, 1);
        const int s = std::clamp(state, 0, n - 1);
        // The whole strip is drawn n times as wide, shifted to the wanted state.
        ip.translate(-px.width() * s, 0);
        image.renderer->render(&ip, QRectF(0, 0, px.width() * n, px.height()));
    }
    pm = QPixmap::fromImage(std::move(img));
    // Set before the insert, so a pixmap found in the cache later carries its ratio too.
    pm.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pm);
    return pm;
}

// Keeps the corners at their size and stretches only the edges and the middle. With c 8, a source
// 40 wide and a target 200 wide, the columns are cut at 0, 8, 32, 40 and land at 0, 8, 192, 200,
// so the middle 24 grow to 184.
void DrawNineSlice(QPainter& p, const QRectF& t, const QPixmap& pm, const QRectF& src, qreal c) {
    // Half the smaller width is the limit, so opposite corners never overlap. For c 10 and a
    // target 12 wide, cx is 6 and the middle column has no width.
    const qreal cx = std::min(c, std::min(src.width(), t.width()) / 2);
    const qreal cy = std::min(c, std::min(src.height(), t.height()) / 2);
    const qreal sxs[4] = {src.left(), src.left() + cx, src.right() - cx, src.right()};
    const qreal sys[4] = {src.top(), src.top() + cy, src.bottom() - cy, src.bottom()};
    const qreal txs[4] = {t.left(), t.left() + cx, t.right() - cx, t.right()};
    const qreal tys[4] = {t.top(), t.top() + cy, t.bottom() - cy, t.bottom()};
    const qreal dpr = pm.devicePixelRatio();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Source cuts are in logical units and drawPixmap wants pixels of the pixmap, hence
            // the ratio on this side only.
            const QRectF s(QPointF(sxs[i] * dpr, sys[j] * dpr),
                           QPointF(sxs[i + 1] * dpr, sys[j + 1] * dpr));
            const QRectF d(QPointF(txs[i], tys[j]), QPointF(txs[i + 1], tys[j + 1]));
            // Pieces without width or height, as left by capped corners, are skipped.
            if (s.isValid() && d.isValid()) {
                p.drawPixmap(d, pm, s);
            }
        }
    }
}

}  // namespace

QString Resolve(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    // Device pictures come from the catalog as full paths; skin names are
    // relative and must stay inside the skin folder.
    const QString raw = QString::fromStdString(name);
    const bool absolute = raw.startsWith('/');
    const QString folder = QString::fromStdString(Manager::GetTheme());
    if (!absolute && folder.isEmpty()) {
        return {};
    }
    const QString rel = absolute ? raw : NormalisedName(name);
    // Checked after normalising, so a parent step written with backslashes is caught as well. Only
    // a complete ".." component counts; a name such as "a..b" passes.
    if (!absolute && rel.split('/').contains("..")) {
        return {};
    }
    const QDir dir(absolute ? QString("/") : folder);
    QString svg = rel;
    const int dot = svg.lastIndexOf('.');
    const int slash = svg.lastIndexOf('/');
    // The extension is swapped for .svg, or .svg is added when there is none: "img/btn.png" gives
    // "img/btn.svg". A dot in a folder name, or one that starts the file name, is not taken for an
    // extension.
    svg = (dot > slash + 1 ? svg.left(dot) : svg) + ".svg";
    // The SVG is tried first, so it wins over a raster file of the same name beside it.
    for (const QString& candidate : {svg, rel}) {
        const QFileInfo info(absolute ? candidate : dir.filePath(candidate));
        if (info.isFile() && info.isReadable()) {
            return info.filePath();
        }
    }
    return {};
}

// Gives the size of one state, 24 x 24 for a 96 x 24 strip of 4, and an invalid QSize when the
// picture cannot be loaded.
QSize ImageSize(const std::string& name, int states) {
    auto image = Load(name);
    if (!image) {
        return {};
    }
    return QSize(image->size.width() / EffectiveStates(*image, states), image->size.height());
}

// The corner and mode arguments affect raster pictures only; an SVG is always scaled to the target
// as a whole.
bool DrawImage(QPainter& p, const QRectF& target, const std::string& name, int states, int state,
               int mode, int corner) {
    auto image = Load(name);
    if (!image || target.isEmpty()) {
        return false;
    }
    states = EffectiveStates(*image, states);
    // With a single picture each requested state looks the same, so state 0 lets them share one
    // entry in the pixmap cache.
    if (states == 1) {
        state = 0;
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
    // The limit counts device pixels: 300 x 300 is cached at ratio 1 (90000) but drawn directly at
    // ratio 2 (360000).
    if (image->svg && target.width() * target.height() * dpr * dpr > kLargestCachedPixels) {
        DrawSvgState(p, *image, target, states, state);
    } else if (image->svg) {
        p.drawPixmap(target, SvgState(*image, target.size(), dpr, states, state),
                     QRectF(QPointF(0, 0), target.size() * dpr));
    } else {
        const QRectF src = StateSource(image->size, states, state);
        if (mode == 1 && corner > 0) {
            DrawNineSlice(p, target, image->pixmap, src, corner);
        } else {
            const qreal pdpr = image->pixmap.devicePixelRatio();
            p.drawPixmap(target, image->pixmap, QRectF(src.topLeft() * pdpr, src.size() * pdpr));
        }
    }
    p.restore();
    return true;
}

bool DrawImageFitted(QPainter& p, const QRectF& target, const std::string& name) {
    const QSize size = ImageSize(name, 1);
    if (!size.isValid() || size.isEmpty()) {
        return false;
    }
    // Scales to the largest size that keeps the proportions: a 100 x 50 picture in an 80 x 80
    // target becomes 80 x 40, centred with 20 free above and below.
    const QSizeF fitted = QSizeF(size).scaled(target.size(), Qt::KeepAspectRatio);
    QRectF r(QPointF(0, 0), fitted);
    r.moveCenter(target.center());
    return DrawImage(p, r, name, 1, 0);
}

// The control's own family comes before the manager's, and the application font follows as a
// substitute for a family that is not installed. The pixel size is at least 6, since Qt rejects
// sizes of zero or less.
QFont FontOf(const MControl& control) {
    QFont font = QApplication::font();
    const std::string family =
        control.GetFont().empty() ? Manager::GetFontName() : control.GetFont();
    if (!family.empty()) {
        font.setFamilies({QString::fromStdString(family), QApplication::font().family()});
    }
    font.setPixelSize(std::max(6, control.GetFontWidth()));
    font.setBold(control.IsBold());
    return font;
}

int AlignmentOf(const MControl& control) {
    switch (control.GetAlignment()) {
        case 1:
            return Qt::AlignCenter;
        case 2:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void PaintPanel(QPainter& p, const QRectF& r, const QColor& fill, qreal radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Colors().border, 1));
    p.setBrush(fill);
    // A 1 wide pen is centred on its path, so the half pixel inset keeps the border inside r and
    // on whole pixels.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

void PaintFocusRing(QPainter& p, const QRectF& r, qreal radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Accent(), 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide, so an inset of 1 makes the ring fill the outer two pixels of r without
    // being cut off at the edge.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    p.restore();
}

// The first matching word decides, so the order matters: "main_bkg" and "tab_bkg" must be tested
// before the general "bkg", or both would become plain panels. An empty name paints nothing.
void PaintPictureFallback(QPainter& p, const QRectF& r, const std::string& name) {
    const Palette& c = Colors();
    const QString n = QString::fromStdString(name).toLower();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (n.contains("main_bkg")) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, c.window.lighter(108));
        g.setColorAt(1, c.window);
        p.fillRect(r, g);
    } else if (n.contains("caption")) {
        p.fillRect(r, c.caption);
    } else if (n.contains("tab_bkg")) {
        p.fillRect(r, c.caption);
        p.setPen(c.border);
        p.drawLine(r.topRight() - QPointF(0.5, 0), r.bottomRight() - QPointF(0.5, 0));
    } else if (n.contains("logo")) {
        QFont f = QApplication::font();
        f.setPixelSize(std::max(10, static_cast<int>(r.height() * 0.6)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Accent());
        const std::string caption = Manager::GetDeviceName();
        p.drawText(r, Qt::AlignCenter,
                   caption.empty() ? QStringLiteral("Pointrix") : QString::fromStdString(caption));
    } else if (n.contains("device") || n.contains("mouse")) {
        // A mouse silhouette.
        const qreal w = std::min(r.width(), r.height() * 0.62);
        const QRectF body(r.center().x() - w / 2, r.top() + r.height() * 0.08, w,
                          r.height() * 0.84);
        QLinearGradient g(body.topLeft(), body.bottomRight());
        g.setColorAt(0, c.panelRaised.lighter(130));
        g.setColorAt(1, c.panel);
        p.setPen(QPen(c.border, 1.5));
        p.setBrush(g);
        p.drawRoundedRect(body, w / 2, w / 2);
        p.drawLine(QPointF(body.center().x(), body.top()),
                   QPointF(body.center().x(), body.top() + body.height() * 0.35));
        p.setBrush(Accent());
        p.drawRoundedRect(QRectF(body.center().x() - w * 0.06, body.top() + body.height() * 0.12,
                                 w * 0.12, body.height() * 0.14),
                          w * 0.06, w * 0.06);
    } else if (n.contains("bkg") || n.contains("bk_") || n.contains("area") ||
               n.contains("content")) {
        PaintPanel(p, r, c.panel, 8);
    } else if (!n.isEmpty()) {
        PaintPanel(p, r, c.panelRaised, 4);
    }
    p.restore();
}

// Picks the shape by the first word found in the lowercased name, so specific words must stay
// ahead of general ones. Points are offsets from the centre with y growing downwards.
void PaintButtonGlyph(QPainter& p, const QRectF& r, const std::string& name, const QColor& color) {
    const QString n = QString::fromStdString(name).toLower();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // For a 24 x 24 button s is about 10, h about 5 and the pen about 1.7 wide; smaller buttons
    // keep a pen of at least 1.5.
    const qreal s = std::min(r.width(), r.height()) * 0.42;
    const QPointF c = r.center();
    QPen pen(color, std::max(1.5, s / 6));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal h = s / 2;
    if (n.contains("close")) {
        p.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
        p.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
    } else if (n.contains("min")) {
        p.drawLine(c + QPointF(-h, h * 0.3), c + QPointF(h, h * 0.3));
    } else if (n.contains("maximize")) {
        p.drawRect(QRectF(c - QPointF(h, h), c + QPointF(h, h)));
    } else if (n.contains("restore")) {
        p.drawRect(QRectF(c - QPointF(h, h * 0.5), c + QPointF(h * 0.5, h)));
        // Only the part of the rear window that shows behind the front one is drawn, so this line
        // stays open.
        p.drawPolyline(QPolygonF({c + QPointF(-h * 0.5, -h * 0.5), c + QPointF(-h * 0.5, -h),
                                  c + QPointF(h, -h), c + QPointF(h, h * 0.5),
                                  c + QPointF(h * 0.5, h * 0.5)}));
    } else if (n.contains("setting")) {
        p.drawEllipse(c, h * 0.45, h * 0.45);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * h * 0.75,
                       c + QPointF(std::cos(a), std::sin(a)) * h * 1.05);
        }
    } else if (n.contains("reset")) {
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
        // runs from 60 to 340 degrees; the arrow head sits at its 60 degree end, which is (0.5h,
        // -0.87h).
        p.drawArc(QRectF(c - QPointF(h, h), c + QPointF(h, h)), 60 * 16, 280 * 16);
        p.drawLine(c + QPointF(h * 0.5, -h * 0.87), c + QPointF(h * 0.95, -h * 0.45));
        p.drawLine(c + QPointF(h * 0.5, -h * 0.87), c + QPointF(h * 0.1, -h * 1.2));
    } else if (n.contains("pre") || n.contains("left")) {
        p.drawPolyline(QPolygonF(
            {c + QPointF(h * 0.4, -h), c + QPointF(-h * 0.4, 0), c + QPointF(h * 0.4, h)}));
    } else if (n.contains("next") || n.contains("right")) {
        p.drawPolyline(QPolygonF(
            {c + QPointF(-h * 0.4, -h), c + QPointF(h * 0.4, 0), c + QPointF(-h * 0.4, h)}));
    } else if (n.contains("up")) {
        p.drawPolyline(QPolygonF(
            {c + QPointF(-h, h * 0.4), c + QPointF(0, -h * 0.4), c + QPointF(h, h * 0.4)}));
    } else if (n.contains("down")) {
        p.drawPolyline(QPolygonF(
            {c + QPointF(-h, -h * 0.4), c + QPointF(0, h * 0.4), c + QPointF(h, -h * 0.4)}));
    } else if (n.contains("help")) {
        p.drawEllipse(c, h * 1.1, h * 1.1);
        QFont f = QApplication::font();
        f.setPixelSize(std::max(8, static_cast<int>(s)));
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(c - QPointF(h, h), c + QPointF(h, h)), Qt::AlignCenter,
                   QStringLiteral("?"));
    } else if (n.contains("rec")) {
        p.setBrush(Colors().danger);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, h * 0.7, h * 0.7);
    } else if (n.contains("more") || n.contains("edit")) {
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        for (int i = -1; i <= 1; ++i) {
            p.drawEllipse(c + QPointF(i * h * 0.7, 0), s / 12 + 1, s / 12 + 1);
        }
    } else if (n.contains("arrow")) {
        // Reached only when no direction word matched: "arrow_left" has already been drawn as a
        // left chevron, and a plain "arrow" points up.
        p.drawPolyline(QPolygonF({c + QPointF(-h * 0.6, h * 0.3), c + QPointF(0, -h * 0.3),
                                  c + QPointF(h * 0.6, h * 0.3)}));
    } else {
        p.drawEllipse(c, h * 0.5, h * 0.5);
    }
    p.restore();
}

// Does nothing without a QApplication. The mark is kept on the application object, so repeated
// calls set the sheet once for each application.
void EnsureInstalled() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || app->property("duiSkin").toBool()) {
        return;
    }
    app->setProperty("duiSkin", true);
    const Palette& c = Colors();
    const QString accent = Accent().name();
    // The placeholders are text, panel, border, raised panel, accent and dim text, in that order.
    // QColor::name gives #rrggbb, so alpha does not reach the sheet.
    const QString sheet = QStringLiteral(R"(
QToolTip { color: %1; background: %2; border: 1px solid %3; padding: 4px 6px; border-radius: 4px; }
QLineEdit { color: %1; background: %4; border: 1px solid %3; border-radius: 4px; padding: 2px 6px;
            selection-background-color: %5; }
QLineEdit:focus { border: 2px solid %5; }
QLineEdit:disabled { color: %6; background: %2; }
QLineEdit[readOnly="true"] { background: %2; }
QComboBox { color: %1; background: %4; border: 1px solid %3; border-radius: 4px; padding: 2px 8px; }
QComboBox:focus { border: 2px solid %5; }
QComboBox:disabled { color: %6; }
QComboBox QAbstractItemView { color: %1; background: %2; border: 1px solid %3;
                              selection-background-color: %5; outline: 0; }
QListWidget { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; outline: 0; }
QListWidget:focus { border: 2px solid %5; }
QListWidget::item { padding: 6px 8px; }
QListWidget::item:selected { background: %5; color: white; }
QListWidget::item:hover:!selected { background: %4; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
QScrollBar::handle:vertical { background: %3; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QMenu { color: %1; background: %2; border: 1px solid %3; padding: 4px; }
QMenu::item { padding: 6px 18px; border-radius: 4px; }
QMenu::item:selected { background: %5; color: white; }
)")
                              .arg(c.text.name(), c.panel.name(), c.border.name(),
                                   c.panelRaised.name(), accent, c.textDim.name());
    app->setStyleSheet(sheet);
}

}  // namespace DUI::skin
