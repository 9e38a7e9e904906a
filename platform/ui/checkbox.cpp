#include "platform/ui/controls.h"

#include "platform/ui/handler.h"

#include <QMouseEvent>

namespace platform {

CheckBox::CheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    // The space bar clicks the box: it goes through the same two handlers.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (m_mouseClick)
            return;
        if (MouseDown && !guard("MouseDown", [this] { return MouseDown(0, 0); }))
            return;
        if (MouseUp)
            guard("MouseUp", [this] { return MouseUp(0, 0); });
    });
}

void CheckBox::mousePressEvent(QMouseEvent *event)
{
    m_tracking = false;
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QCheckBox::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    // MouseDown answering true takes the click: the release then goes to
    // MouseUp wherever it happens, and the box never toggles by itself.
    m_tracking = MouseDown && guard("MouseDown", [&] { return MouseDown(p.x(), p.y()); });
    m_mouseClick = true;
    QCheckBox::mousePressEvent(event);
}

void CheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    QCheckBox::mouseReleaseEvent(event);
    m_mouseClick = false;
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    const QPoint p = event->position().toPoint();
    if (MouseUp)
        guard("MouseUp", [&] { return MouseUp(p.x(), p.y()); });
}

} // namespace platform
