/*
 * Draws two stacked arrow buttons and turns a left press into the Up or Down callback. The press
 * finds its half with isUpperHalf and stores it in m_pressed, so paintEvent shades that half until
 * the release clears it.
 */
#include "platform/ui/updownarrows.h"

#include "platform/ui/handler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace platform {

UpDownArrows::UpDownArrows(QWidget *parent)
    : QWidget(parent)
{
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void UpDownArrows::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int half = height() / 2;
    const QRect upper(0, 0, w - 1, half - 1);
    // The lower half takes the odd row; with height 21, half is 10, so the upper rectangle covers
    // rows 0 to 9 and the lower starts at row 10.
    const QRect lower(0, half, w - 1, height() - half - 1);
    const QPalette &pal = palette();
    for (const auto &[rect, pressed] :
         {std::pair {upper, m_pressed == Pressed::Up}, std::pair {lower, m_pressed == Pressed::Down}}) {
        painter.setPen(pal.color(QPalette::Mid));
        painter.setBrush(pressed ? pal.color(QPalette::Mid) : pal.color(QPalette::Button));
        painter.drawRoundedRect(rect, 2, 2);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Mid));
    const int cx = w / 2;
    const int uy = half / 2;
    // With height 21, the up arrow centres on row 5 and the down arrow on row 15.
    const int dy = half + (height() - half) / 2;
    painter.drawPolygon(QPolygon({QPoint(cx - 3, uy + 2), QPoint(cx + 4, uy + 2), QPoint(cx, uy - 2)}));
    painter.drawPolygon(QPolygon({QPoint(cx - 3, dy - 1), QPoint(cx + 4, dy - 1), QPoint(cx, dy + 3)}));
}

void UpDownArrows::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Splits at height() / 2, the same line the painting uses.
    const bool up = isUpperHalf(int(event->position().y()));
    m_pressed = up ? Pressed::Up : Pressed::Down;
    update();
    event->accept();
    if (up && Up)
        guard("Up", [this] { Up(); });
    else if (!up && Down)
        guard("Down", [this] { Down(); });
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = Pressed::None;
    update();
    event->accept();
}

} // namespace platform
