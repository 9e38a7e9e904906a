/*
 * Turns designed text sizes into fonts in pixels, and recolours a control's text.
 */
#include "platform/ui/controls.h"

#include <QApplication>
#include <QFontDatabase>

namespace platform {

QFont designFont(const QString &family, int size, bool bold, bool italic)
{
    QFont font(family);
    if (size > 0)
        font.setPixelSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont systemFont(int size)
{
    QFont font = QApplication::font();
    if (size > 0)
        font.setPixelSize(size);
    return font;
}

QFont smallSystemFont()
{
    QFont font = QApplication::font();
    // Two points under the application font, but never below 6. For example, 9 gives 7 and 7 gives
    // 6. A font sized in pixels reports -1 here, which also gives 6.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2.0));
    return font;
}

void setTextColor(QWidget *control, const QColor &color)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, color);
    // WindowText colours labels and Text colours editable fields.
    palette.setColor(QPalette::Text, color);
    control->setPalette(palette);
}

} // namespace platform
