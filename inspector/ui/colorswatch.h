#pragma once

#include "platform/ui/controls.h"

#include <QColor>
#include <QPainter>
#include <QSize>

// A small colour canvas of the palette: a grey frame with the colour inside.
// A press claims the click; the release opens the colour picker.
class ColorSwatch : public platform::Canvas {
public:
    explicit ColorSwatch(QWidget *parent = nullptr);

    // Draws a swatch of the given size: the frame one pixel inside its right
    // and bottom edges, the colour from (2, 2) to two pixels inside them.
    static void paintSwatch(QPainter &painter, QSize size, const QColor &colour);

    // The step every swatch's release begins with: asks for a colour, starting
    // from `colour`. A chosen colour is stored in `colour` and drawn at once;
    // false when the user cancels, and then nothing changes.
    bool pickColor(QColor &colour);
};
