/*
 * Keeps placed controls in step with the area's size: each resize starts again from a control's
 * designed rectangle and shifts or stretches it by how far the area differs from its design size,
 * as its lock bits say.
 */
#include "platform/ui/controls.h"

#include <QResizeEvent>

namespace platform {

AnchorArea::AnchorArea(QSize designSize, QWidget *parent)
    : QWidget(parent)
    , m_design(designSize)
{
    resize(designSize);
}

void AnchorArea::place(QWidget *control, QRect designed, unsigned locks)
{
    control->setParent(this);
    m_placed.append({control, designed, locks});
    control->setGeometry(designed);
    control->raise();
}

void AnchorArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int dx = width() - m_design.width();
    const int dy = height() - m_design.height();
    for (const Placed &p : std::as_const(m_placed)) {
        if (!p.control)
            continue;
        QRect r = p.designed;
        // Example: design width 400, now 500, so dx is 100; a control at x 300, width 80, locked
        // right only moves to x 400, and locked left and right it widens to 180.
        if (p.locks & LockRight) {
            if (p.locks & LockLeft)
                r.setWidth(r.width() + dx);
            else
                r.moveLeft(r.left() + dx);
        }
        if (p.locks & LockBottom) {
            if (p.locks & LockTop)
                r.setHeight(r.height() + dy);
            else
                r.moveTop(r.top() + dy);
        }
        p.control->setGeometry(r);
    }
}

} // namespace platform
