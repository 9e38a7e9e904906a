// Draws the program's artwork into a folder (resources/pictures):
//   cmake --build build --target redraw_pictures
// Every picture is drawn from shapes at the size of the control that shows it.
// The icons keep a transparent background whose colour is white, so they look
// the same whether the program clears their white or the desktop shows them.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

const QColor kWindow(0xef, 0xef, 0xef); // the window background the frames sit on
// Ink of the glyphs in the tool strip; kGlyphSelected inks the same glyphs in the pressed
// pictures.
const QColor kGlyph(0x4a, 0x4f, 0x55);
const QColor kGlyphSelected(0x1a, 0x4c, 0x8c);
const QColor kPaper(0xfb, 0xfb, 0xfa); // never pure white: white is cleared
// Ink of the signs on badges and of the inspector icon's sign, kept off pure white for the same
// reason as kPaper.
const QColor kNearWhite(0xfc, 0xfc, 0xfc);

// The output folder, set once in main before any picture is saved.
QString g_folder;
// Counts pictures that could not be written; a failure lets the run go on, but main then answers
// 1.
int g_failures = 0;

void save(const QImage &image, const char *name)
{
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(name));
    // The format follows the name: a .jpg name is written as JPEG at quality 95, any other name as
    // PNG at the default level.
    const bool jpeg = path.endsWith(QStringLiteral(".jpg"));
    // JPEG holds no alpha, so the picture is flattened to opaque RGB first; main saves only
    // pictures with opaque canvases under .jpg names.
    const QImage out = jpeg ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!out.save(path, jpeg ? "JPG" : "PNG", jpeg ? 95 : -1)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    // Logs the name and pixel size of each picture written, for example inspector.png 34x34.
    std::printf("%s %dx%d\n", name, image.width(), image.height());
}

QImage canvas(int width, int height, const QColor &fill)
{
    // ARGB32 keeps an alpha channel for the icons; the fill is the ground that antialiased edges
    // blend into.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// An icon's transparent ground: white, but not drawn.
QImage iconCanvas(int size)
{
    // Alpha 0 with a white colour, so every pixel no shape touches reads as white once its alpha
    // is ignored.
    return canvas(size, size, QColor(255, 255, 255, 0));
}

void draw(QImage &image, const std::function<void(QPainter &)> &paint)
{
    // The painter ends when this function returns, so the image is finished before the caller
    // saves it.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
}

QLinearGradient vertical(qreal top, qreal bottom, const QColor &from, const QColor &to)
{
    // The gradient runs along y only, so each row keeps one colour across its width.
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

QFont font(const char *family, int pixels, bool bold = false)
{
    QFont f(QString::fromLatin1(family));
    // Pixel size keeps the text the same height in pixels whatever the screen's resolution; no
    // hinting leaves the outlines unsnapped.
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// ---- picture well placeholders ----------------------------------------------
// One picture serves the 128 by 128 well and the 710 by 120 one, both drawn
// from the top-left corner: the pictogram sits in the square both share, the
// caption to its right shows in the wide well only.

void landscape(QPainter &p, const QRectF &frame, const QColor &ink, const QColor &fill)
{
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 5, 5);
    // The inner area is inset 6 pixels. With the placeholders' frame (34, 37, 60, 46), inner is
    // (40, 43, 48, 34), the sun's centre falls at (79, 51) and the first peak at about (55.4,
    // 55.9).
    const QRectF inner = frame.adjusted(6, 6, -6, -6);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QPointF(inner.right() - 9, inner.top() + 8), 5, 5);
    QPainterPath hills;
    hills.moveTo(inner.left(), inner.bottom());
    hills.lineTo(inner.left() + inner.width() * 0.32, inner.top() + inner.height() * 0.38);
    hills.lineTo(inner.left() + inner.width() * 0.55, inner.top() + inner.height() * 0.72);
    hills.lineTo(inner.left() + inner.width() * 0.70, inner.top() + inner.height() * 0.55);
    hills.lineTo(inner.right(), inner.bottom());
    hills.closeSubpath();
    p.drawPath(hills);
}

QImage placeholder(const QColor &top, const QColor &bottom, const QString &caption,
                   const std::function<void(QPainter &, const QRectF &)> &pictogram)
{
    // The canvas spans both wells: it is 710 wide for the wide well and 128 high for the square
    // one, and the wide well shows only its top 120 rows.
    QImage image = canvas(710, 128, bottom);
    draw(image, [&](QPainter &p) {
        // The canvas was filled with the bottom colour first, giving it an opaque ground; the
        // gradient then covers it row by row.
        p.fillRect(image.rect(), vertical(0, 128, top, bottom));
        // A 60 by 46 frame centred at (64, 60), inside the 128 square both wells share.
        const QRectF frame(64 - 30, 60 - 23, 60, 46);
        pictogram(p, frame);
        p.setFont(font("DejaVu Sans", 17));
        p.setPen(QColor(0x86, 0x8b, 0x91));
        // The caption box starts at x 140, beyond the 128 square, and is centred in the wide
        // well's 120 rows.
        p.drawText(QRectF(140, 0, 540, 120), Qt::AlignLeft | Qt::AlignVCenter, caption);
    });
    return image;
}

QImage emptyImage()
{
    return placeholder(QColor(0xf7, 0xf7, 0xf7), QColor(0xe8, 0xe9, 0xea), QStringLiteral("No picture"),
                       [](QPainter &p, const QRectF &frame) {
                           landscape(p, frame, QColor(0xb3, 0xb8, 0xbd), QColor(0xcb, 0xcf, 0xd3));
                       });
}

QImage missingImage()
{
    return placeholder(QColor(0xf8, 0xf5, 0xf1), QColor(0xec, 0xe6, 0xdf), QStringLiteral("Picture not found"),
                       [](QPainter &p, const QRectF &frame) {
                           landscape(p, frame, QColor(0xb9, 0xb2, 0xaa), QColor(0xd2, 0xcb, 0xc3));
                           // A warning badge over the corner: the file is gone.
                           const QPointF c(frame.right() - 2, frame.bottom() - 2);
                           // A light ring 3 pixels wide around the badge of radius 11 parts it
                           // from the frame beneath; with the frame (34, 37, 60, 46) the badge's
                           // centre is (92, 81).
                           p.setPen(QPen(QColor(0xf4, 0xef, 0xe9), 3));
                           p.setBrush(
                               vertical(c.y() - 11, c.y() + 11, QColor(0xf2, 0x8a, 0x3c), QColor(0xd9, 0x5b, 0x1f)));
                           p.drawEllipse(c, 11, 11);
                           p.setPen(Qt::NoPen);
                           p.setBrush(kNearWhite);
                           // The sign is a rounded bar running from 7 above the centre to 1.5
                           // above it, with a dot 4.8 below the centre.
                           p.drawRoundedRect(QRectF(c.x() - 1.6, c.y() - 7, 3.2, 8.5), 1.6, 1.6);
                           p.drawEllipse(QPointF(c.x(), c.y() + 4.8), 1.8, 1.8);
                       });
}

// ---- well frames ------------------------------------------------------------
// A mat a little darker than the window, with the well cut into it. Where no
// picture covers the well, its own light ground shows.

QImage wellFrame(int width, int height, const QRect &well)
{
    QImage image = canvas(width, height, kWindow);
    draw(image, [&](QPainter &p) {
        // Half-pixel insets put the mat's one-pixel outline on pixel centres, so it stays sharp
        // under antialiasing.
        const QRectF mat = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QColor(0xc2, 0xc4, 0xc7));
        p.setBrush(vertical(0, height, QColor(0xe6, 0xe7, 0xe9), QColor(0xda, 0xdc, 0xdf)));
        p.drawRoundedRect(mat, 4, 4);
        p.setPen(QColor(0xf3, 0xf4, 0xf5));
        // A light line one row inside the top edge, kept 4 pixels from each side, where the
        // corners curve.
        p.drawLine(QPointF(4, 1.5), QPointF(width - 4, 1.5));
        // The cut: a dark edge all round, shaded on top.
        p.setRenderHint(QPainter::Antialiasing, false);
        // Antialiasing is off, so these lines land on whole pixels.
        p.setPen(QColor(0x9a, 0x9e, 0xa4));
        p.setBrush(QColor(0xf6, 0xf6, 0xf6));
        // The outline starts one pixel above and to the left of the well, at (4, 5) for the wide
        // frame, so the dark edge rings the well's pixels instead of covering them.
        p.drawRect(well.adjusted(-1, -1, 0, 0));
        p.setPen(QColor(0xf4, 0xf5, 0xf6));
        // A light line two rows below the well's last row, at y 127 for the wide frame, reaching
        // one pixel past each side of the cut.
        p.drawLine(well.left() - 1, well.bottom() + 2, well.right() + 1, well.bottom() + 2);
        p.setPen(QColor(0xdc, 0xdd, 0xdf));
        // The well's own top row is drawn darker than its ground, which shades the cut on top.
        p.drawLine(well.left(), well.top(), well.right(), well.top());
    });
    return image;
}

// ---- main window icons, 34 by 34 --------------------------------------------

QImage inspectorIcon()
{
    QImage image = iconCanvas(34);
    draw(image, [](QPainter &p) {
        const QPointF c(17, 17);
        // A disc of radius 15 centred in the 34 square leaves 2 pixels free on each side.
        p.setPen(QPen(QColor(0x1f, 0x4f, 0x98), 1));
        p.setBrush(vertical(2, 32, QColor(0x5f, 0xa4, 0xee), QColor(0x28, 0x62, 0xbe)));
        p.drawEllipse(c, 15, 15);
        // A white glow that fades out within 14 pixels of a point near the top.
        QRadialGradient gloss(QPointF(17, 6), 14);
        gloss.setColorAt(0, QColor(255, 255, 255, 90));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawEllipse(c, 14, 14);
        p.setBrush(kNearWhite);
        // A dot above a stem, with two short bars at the stem's top and foot, all in kNearWhite.
        p.drawEllipse(QPointF(17, 10), 2.6, 2.6);
        p.drawRoundedRect(QRectF(15.1, 14.2, 3.8, 12.6), 1.3, 1.3);
        p.drawRoundedRect(QRectF(13.4, 14.2, 5.5, 2.4), 1, 1);
        p.drawRoundedRect(QRectF(13.4, 24.6, 7.2, 2.4), 1, 1);
    });
    return image;
}

// A page of text: the blog document.
void page(QPainter &p, const QRectF &r, qreal fold, const QColor &edge, const QColor &lines)
{
    QPainterPath outline;
    outline.moveTo(r.left(), r.top());
    // The outline cuts the top-right corner by fold; the triangle filled next shows the
    // turned-down flap.
    outline.lineTo(r.right() - fold, r.top());
    outline.lineTo(r.right(), r.top() + fold);
    outline.lineTo(r.right(), r.bottom());
    outline.lineTo(r.left(), r.bottom());
    outline.closeSubpath();
    p.setPen(QPen(edge, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(vertical(r.top(), r.bottom(), kPaper, QColor(0xee, 0xf0, 0xf2)));
    p.drawPath(outline);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(0xdd, 0xe1, 0xe5));
    p.drawPath(corner);
    p.setPen(QPen(lines, 1.6, Qt::SolidLine, Qt::RoundCap));
    const qreal left = r.left() + 3.5;
    // Lines start 3 below the fold, 3.6 apart, and stop 3 above the bottom; only the first lies
    // within 5 of the fold, so only it is shorter. In the document icon the page (5.5, 1.5, 22,
    // 30) with fold 7 gets five lines, from y 11.5 to 25.9, and the first ends at x 21.5.
    for (qreal y = r.top() + fold + 3; y < r.bottom() - 3; y += 3.6)
        p.drawLine(QPointF(left, y), QPointF(y < r.top() + fold + 5 ? r.right() - 6 : r.right() - 3.5, y));
}

// The page with a round badge at its foot; `mark` draws the badge's sign.
QImage documentIcon(const QColor &top, const QColor &bottom,
                    const std::function<void(QPainter &, const QPointF &)> &mark)
{
    QImage image = iconCanvas(34);
    draw(image, [&](QPainter &p) {
        page(p, QRectF(5.5, 1.5, 22, 30), 7, QColor(0x6c, 0x75, 0x7f), QColor(0xa9, 0xb1, 0xba));
        // The badge of radius 8 sits on the page's lower-right corner; its kNearWhite rim parts it
        // from the page.
        const QPointF c(25.5, 25.5);
        p.setPen(QPen(kNearWhite, 1.5));
        p.setBrush(vertical(c.y() - 8, c.y() + 8, top, bottom));
        p.drawEllipse(c, 8, 8);
        // The brush is cleared so the marks' open paths are only stroked, never filled.
        p.setBrush(Qt::NoBrush);
        mark(p, c);
    });
    return image;
}

QImage savedIcon()
{
    return documentIcon(QColor(0x52, 0xc4, 0x63), QColor(0x2a, 0x97, 0x3e), [](QPainter &p, const QPointF &c) {
        p.setPen(QPen(kNearWhite, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        // A tick of two strokes: down to a low point 1 left of the centre, then up to the right.
        tick.moveTo(c.x() - 3.8, c.y() + 0.2);
        tick.lineTo(c.x() - 1.0, c.y() + 3.0);
        tick.lineTo(c.x() + 3.9, c.y() - 2.8);
        p.drawPath(tick);
    });
}

QImage savemeIcon()
{
    return documentIcon(QColor(0xf7, 0xa1, 0x3a), QColor(0xdc, 0x6c, 0x12), [](QPainter &p, const QPointF &c) {
        // An arrow down into a tray: save.
        p.setPen(QPen(kNearWhite, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(c.x(), c.y() - 4.4), QPointF(c.x(), c.y() + 1.6));
        QPainterPath head;
        head.moveTo(c.x() - 2.8, c.y() - 1.0);
        head.lineTo(c.x(), c.y() + 1.8);
        head.lineTo(c.x() + 2.8, c.y() - 1.0);
        p.drawPath(head);
        p.setPen(QPen(kNearWhite, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() - 3.6, c.y() + 4.4), QPointF(c.x() + 3.6, c.y() + 4.4));
    });
}

// ---- inspector palette tool strip, 230 by 27 --------------------------------
// Five buttons 46 pixels apart; button i fills the 44 by 26 cell at 1 + 46 i,
// which its highlight picture covers exactly.

enum Tool { Server, Entry, Feed, TextStyle, Links };

void glyph(QPainter &p, Tool tool, const QPointF &c, const QColor &ink)
{
    // Each glyph is drawn around c, the centre of its cell, so one call serves both the strip and
    // the pressed pictures.
    const QPen line(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    switch (tool) {
    case Server:
        // Two boxes 18 by 7.5, the lower one starting 0.5 below the centre, each with a short line
        // and a filled dot at its right.
        for (const qreal top : {c.y() - 8.0, c.y() + 0.5}) {
            // Pen and brush are reset on each pass because the dot left them as no pen and a solid
            // brush.
            p.setPen(line);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(c.x() - 9, top, 18, 7.5), 1.8, 1.8);
            p.drawLine(QPointF(c.x() - 6, top + 3.75), QPointF(c.x() - 1, top + 3.75));
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QPointF(c.x() + 5.5, top + 3.75), 1.3, 1.3);
        }
        break;
    case Entry: {
        const QRectF r(c.x() - 7, c.y() - 9, 14, 18);
        QPainterPath outline;
        outline.moveTo(r.left(), r.top());
        outline.lineTo(r.right() - 4.5, r.top());
        outline.lineTo(r.right(), r.top() + 4.5);
        outline.lineTo(r.right(), r.bottom());
        outline.lineTo(r.left(), r.bottom());
        outline.closeSubpath();
        p.drawPath(outline);
        p.drawLine(QPointF(r.right() - 4.5, r.top()), QPointF(r.right() - 4.5, r.top() + 4.5));
        p.drawLine(QPointF(r.right() - 4.5, r.top() + 4.5), QPointF(r.right(), r.top() + 4.5));
        p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            const qreal y = r.top() + 8 + i * 3.2;
            p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
        }
        break;
    }
    case Feed: {
        // The origin sits 6.5 left of and below the centre, and the dot lies just up and to the
        // right of it.
        const QPointF o(c.x() - 6.5, c.y() + 6.5);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(o + QPointF(1.4, -1.4), 2.1, 2.1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        for (const qreal radius : {7.5, 13.0})
            p.drawArc(QRectF(o.x() - radius, o.y() - radius, 2 * radius, 2 * radius), 0, 90 * 16);
        break;
    }
    case TextStyle:
        p.setPen(ink);
        p.setFont(font("DejaVu Serif", 17, true));
        // A large and a small letter in boxes that both end 9 below the centre, bottom-aligned so
        // they stand on the same line.
        p.drawText(QRectF(c.x() - 11, c.y() - 10, 14, 19), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("A"));
        p.setFont(font("DejaVu Serif", 12, true));
        p.drawText(QRectF(c.x() + 3, c.y() - 10, 10, 19), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("a"));
        break;
    case Links:
        // Two rounded links overlapping by 3, on an axis turned 45 degrees; restore undoes the
        // turn so it cannot reach glyphs drawn after this one.
        p.save();
        p.translate(c);
        p.rotate(-45);
        p.setPen(QPen(ink, 2.1));
        p.drawRoundedRect(QRectF(-10.5, -3.6, 12, 7.2), 3.6, 3.6);
        p.drawRoundedRect(QRectF(-1.5, -3.6, 12, 7.2), 3.6, 3.6);
        p.restore();
        break;
    }
}

QRectF cell(int tool)
{
    // For example Links, tool 4, gets x 185 to 229 and the centre (207, 13).
    return QRectF(1 + 46 * tool, 0, 44, 26);
}

QImage toolStrip()
{
    QImage image = canvas(230, 27, kWindow);
    draw(image, [&](QPainter &p) {
        // The gradient fills rows 0 to 25; row 26, the 27th, holds the dark bottom line.
        p.fillRect(QRectF(0, 0, 230, 26), vertical(0, 26, QColor(0xfa, 0xfa, 0xfa), QColor(0xe0, 0xe1, 0xe3)));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(0xa9, 0xac, 0xb0));
        p.drawLine(0, 26, 229, 26);
        p.setPen(QColor(0xc4, 0xc6, 0xca));
        // Separators stand at both ends and at the right edge of each of the first four cells: 45,
        // 91, 137 and 183.
        for (int x : {0, 45, 91, 137, 183, 229})
            p.drawLine(x, 0, x, 25);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The loop walks every tool from Server, the first enumerator, to Links, the last.
        for (int tool = Server; tool <= Links; ++tool)
            glyph(p, Tool(tool), cell(tool).center(), kGlyph);
    });
    return image;
}

// The pressed form of one button, drawn at the cell's own place in the strip.
QImage highlight(Tool tool)
{
    // 44 by 26, the size of one cell, so the picture covers its button exactly.
    QImage image = canvas(44, 26, kWindow);
    draw(image, [&](QPainter &p) {
        p.fillRect(image.rect(), vertical(0, 26, QColor(0xb8, 0xcb, 0xe8), QColor(0xcf, 0xdc, 0xf0)));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(0x98, 0xae, 0xd0));
        // Two darker rows at the top shade the pressed button's upper edge.
        p.drawLine(0, 0, 43, 0);
        p.setPen(QColor(0xab, 0xbf, 0xdd));
        p.drawLine(0, 1, 43, 1);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Shifting by the cell's corner lets glyph use the strip's own centre: for Links, the
        // centre at x 207 lands at 22, the middle of this picture.
        p.translate(-cell(tool).topLeft());
        glyph(p, tool, cell(tool).center(), kGlyphSelected);
    });
    return image;
}

// ---- the program icon, 64 by 64 ---------------------------------------------

QImage programIcon()
{
    QImage image = iconCanvas(64);
    draw(image, [](QPainter &p) {
        // A soft shadow under the tile.
        p.setPen(Qt::NoPen);
        // Three translucent rounded rectangles, the widest first; where they overlap the black
        // adds up, so the shadow darkens toward the tile. For i = 3 the rectangle is (2.5, 6.8,
        // 59, 57.2).
        for (int i = 3; i >= 1; --i) {
            p.setBrush(QColor(0, 0, 0, 14));
            p.drawRoundedRect(QRectF(4 - i * 0.5, 5 + i * 0.6, 56 + i, 56 + i * 0.4), 13, 13);
        }
        const QRectF tile(4, 3, 56, 56);
        p.setPen(QPen(QColor(0x1c, 0x4b, 0x94), 1));
        p.setBrush(vertical(tile.top(), tile.bottom(), QColor(0x56, 0x9d, 0xea), QColor(0x1f, 0x58, 0xae)));
        // The half-pixel inset sets the one-pixel outline on pixel centres.
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.setPen(Qt::NoPen);
        // A white sheen over the upper half, fading out by the tile's middle.
        p.setBrush(vertical(tile.top(), tile.center().y(), QColor(255, 255, 255, 60), QColor(255, 255, 255, 0)));
        p.drawRoundedRect(QRectF(tile.left() + 2, tile.top() + 2, tile.width() - 4, tile.height() / 2), 10, 10);

        // The page being written.
        page(p, QRectF(15.5, 11.5, 27, 37), 8, QColor(0x1a, 0x45, 0x85), QColor(0x9f, 0xb4, 0xcf));

        // A pencil across its corner.
        p.save();
        // In the turned frame the body runs along +x from the origin and the tip along -x.
        // Rotating by -135 degrees points +x up and to the left, so the tip ends near (46.3,
        // 45.3), low and to the right of the origin.
        p.translate(41, 40);
        p.rotate(-135);
        const qreal w = 6.4;
        p.setPen(QPen(QColor(0x7a, 0x4a, 0x0e), 0.9));
        QLinearGradient body(0, -w / 2, 0, w / 2);
        body.setColorAt(0, QColor(0xfb, 0xc4, 0x4a));
        body.setColorAt(1, QColor(0xe8, 0x8e, 0x1a));
        p.setBrush(body);
        // A body 19 long and 6.4 wide, then an end cap 4.5 long.
        p.drawRect(QRectF(0, -w / 2, 19, w));
        p.setBrush(QColor(0xe9, 0x8f, 0x9a));
        p.drawRoundedRect(QRectF(19, -w / 2, 4.5, w), 1.5, 1.5);
        QPainterPath tip;
        tip.moveTo(0, -w / 2);
        tip.lineTo(-7.5, 0);
        tip.lineTo(0, w / 2);
        tip.closeSubpath();
        p.setBrush(QColor(0xf1, 0xd6, 0xae));
        p.drawPath(tip);
        QPainterPath lead;
        // A dark point 2.3 long at the very end of the tip, drawn over the lighter tip.
        lead.moveTo(-5.2, -1.0);
        lead.lineTo(-7.5, 0);
        lead.lineTo(-5.2, 1.0);
        lead.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x33, 0x33, 0x33));
        p.drawPath(lead);
        p.restore();
    });
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // A QGuiApplication must exist before fonts can be used to draw text.
    QGuiApplication app(argc, argv);
    // The exit code is 2 for wrong use, and 1 for a folder that cannot be made or a picture that
    // cannot be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures <folder>\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(g_folder)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    // The two placeholders and the two well frames are saved as JPEG; every other picture is saved
    // as PNG, keeping any alpha.
    save(missingImage(), "missingpict.jpg");
    save(emptyImage(), "emptyimage.jpg");
    save(inspectorIcon(), "inspector.png");
    save(savedIcon(), "saved.png");
    save(savemeIcon(), "saveme.png");
    save(toolStrip(), "inspectortools.png");
    save(highlight(Links), "linkHilited.png");
    save(highlight(Entry), "pageHilited.png");
    save(highlight(TextStyle), "textHilited.png");
    save(highlight(Server), "serverHilited.png");
    save(highlight(Feed), "rssHilited.png");
    save(programIcon(), "blogicon64.png");
    // The wide frame leaves 5 pixels on each side, 6 above and 4 below its 710 by 120 well; the
    // square frame leaves 9 all round its 128 square.
    save(wellFrame(720, 130, QRect(5, 6, 710, 120)), "bigimagewell.jpg");
    save(wellFrame(146, 146, QRect(9, 9, 128, 128)), "littleimagewell.jpg");
    return g_failures == 0 ? 0 : 1;
}
