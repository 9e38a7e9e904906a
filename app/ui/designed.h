#pragma once

#include "platform/ui/controls.h"

#include <QFont>
#include <QRect>
#include <QWidget>

// Helpers for the application's small windows, which are laid out to a design
// of fixed pixel positions.

// The system font at a designed text size. Designs measure text in points of
// 1/72 inch, one point to a pixel of the design, so the size is taken in
// pixels: Qt's points would come out a third larger than the controls drawn
// around them.
inline QFont designedFont(int size)
{
    QFont font = platform::systemFont();
    font.setPixelSize(size);
    return font;
}

// Puts a control into the window under its name at its designed place.
inline void placeDesigned(QWidget *window, QWidget *control, const char *name, QRect designed)
{
    control->setParent(window);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(designed);
}
