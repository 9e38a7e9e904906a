/*
 * A drawing surface that hands painting, left-button presses, drags and releases, and file drops
 * to its handler members, each call made through guard. The value guard returns from MouseDown
 * decides whether the drag and release that follow reach their handlers. A drop is offered only
 * when the canvas has a drop filter, is enabled, DropAllowed (if set) agrees, and at least one
 * local file passes FileTypes::accepts.
 */
#include "platform/ui/controls.h"

#include "platform/filetypes.h"
#include "platform/ui/handler.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace platform {

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

void Canvas::setBackdrop(Picture picture)
{
    m_backdrop = std::move(picture);
    update();
}

bool Canvas::acceptsDrop(const QStringList &paths) const
{
    if (m_dropFilter.isEmpty() || !isEnabled())
        return false;
    // An unset DropAllowed permits drops; a set one can refuse them.
    if (DropAllowed && !DropAllowed())
        return false;
    for (const QString &path : paths) {
        if (FileTypes::accepts(m_dropFilter, path))
            return true;
    }
    return false;
}

namespace {
QStringList localPaths(const QMimeData *mime)
{
    QStringList paths;
    // Only local files count, so a drag carrying nothing but web links is refused.
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}
} // namespace

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Drawn unscaled at the top-left corner and before Paint, so Paint draws over the backdrop.
    if (m_backdrop && !m_backdrop->isNull())
        painter.drawImage(0, 0, *m_backdrop);
    if (Paint)
        guard("Paint", [&] { Paint(painter); });
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    // Cleared first, so a press with another button, or MouseDown answering false, ends any
    // earlier tracking.
    m_tracking = false;
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (MouseDown)
        m_tracking = guard("MouseDown", [&] { return MouseDown(p.x(), p.y()); });
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    // Drags go on only after a tracked press and while the left button is still held.
    if (!m_tracking || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    if (MouseDrag)
        guard("MouseDrag", [&] { MouseDrag(p.x(), p.y()); });
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    const QPoint p = event->position().toPoint();
    if (MouseUp)
        guard("MouseUp", [&] { MouseUp(p.x(), p.y()); });
    event->accept();
}

void Canvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(localPaths(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Canvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrop(localPaths(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Canvas::dropEvent(QDropEvent *event)
{
    const QStringList paths = localPaths(event->mimeData());
    if (!acceptsDrop(paths)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Only the first accepted path reaches DropObject; any other dropped files are passed over.
    for (const QString &path : paths) {
        if (FileTypes::accepts(m_dropFilter, path)) {
            if (DropObject)
                guard("DropObject", [&] { DropObject(path); });
            break;
        }
    }
}

} // namespace platform
