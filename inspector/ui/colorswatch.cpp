/*
 * A palette canvas that shows one colour inside a grey frame. paintSwatch draws it at any size,
 * and pickColor replaces the colour with the user's choice and redraws.
 */
#include "inspector/ui/colorswatch.h"

#include "platform/ui/dialogs.h"

namespace {
const QColor kFrameGrey(165, 165, 165);
}

ColorSwatch::ColorSwatch(QWidget *parent)
    : platform::Canvas(parent)
{
    // The swatch takes no keyboard focus and accepts no drops.
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(false);
}

void ColorSwatch::paintSwatch(QPainter &painter, QSize size, const QColor &colour)
{
    const int w = size.width();
    const int h = size.height();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kFrameGrey, 1));
    // A one-pixel outline of a w-2 rectangle covers w-1 pixels.
    painter.drawRect(QRect(0, 0, w - 2, h - 2));
    // For a 20 by 20 swatch, the frame runs over pixels 0 to 18 and the fill over pixels 2 to 17.
    painter.fillRect(QRect(2, 2, w - 4, h - 4), colour);
}

bool ColorSwatch::pickColor(QColor &colour)
{
    const std::optional<QColor> chosen = platform::dialogs().selectColor(colour, QStringLiteral("Select a color:"));
    if (!chosen)
        return false;
    // The colour is rebuilt from its red, green and blue values, so the stored colour is always
    // opaque.
    colour = QColor(chosen->red(), chosen->green(), chosen->blue());
    repaint();
    return true;
}
