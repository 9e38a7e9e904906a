#pragma once

#include "platform/ui/controls.h"

#include <QFont>
#include <QRect>
#include <QWidget>

// Helpers for the application's small windows, which are laid out to a design
// of fixed pixel positions.

// The system font at a designed text size.
inline QFont designedFont(int size)
{
    return platform::systemFont(size);
}

// Puts a control into the window under its name at its designed place.
inline void placeDesigned(QWidget *window, QWidget *control, const char *name, QRect designed)
{
    control->setParent(window);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(designed);
}
