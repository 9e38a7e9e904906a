/*
 * Implements the program's widgets. AnchorArea moves placed controls by their lock bits; Canvas
 * hands painting, mouse presses and file drops to its handler members; CheckBox sends clicks to
 * MouseDown and MouseUp; ListBox keeps rows of text cells in a flat QTreeWidget and shows only the
 * first visibleColumns of them. Every handler call goes through guard, and ListBox's cell access
 * throws std::out_of_range for a row or column that does not exist. Free functions build fonts and
 * set a control's text colour.
 */
#include "platform/ui/controls.h"

#include "app/filetypes.h"
#include "platform/ui/handler.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QUrl>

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
    // The designed rectangle is kept, and every resize starts again from it, so repeated resizes
    // never drift.
    m_placed.append({control, designed, locks});
    control->setGeometry(designed);
    control->raise();
}

void AnchorArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Example: design 400 by 300, area now 500 by 280, so dx is 100 and dy is -20; a control
    // locked top and bottom with height 200 becomes 180 tall, and one locked bottom only moves up
    // 20.
    const int dx = width() - m_design.width();
    const int dy = height() - m_design.height();
    for (const Placed &p : std::as_const(m_placed)) {
        if (!p.control)
            continue;
        QRect r = p.designed;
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
    // Cleared first: after a press with another button, or MouseDown answering false, the release
    // is not forwarded.
    m_tracking = false;
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (MouseDown)
        m_tracking = guard("MouseDown", [&] { return MouseDown(p.x(), p.y()); });
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the release that ends a tracked left press reaches MouseUp.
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
    for (const QString &path : paths) {
        // Only the first accepted path is delivered to DropObject.
        if (FileTypes::accepts(m_dropFilter, path)) {
            if (DropObject)
                guard("DropObject", [&] { DropObject(path); });
            break;
        }
    }
}

CheckBox::CheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    // The click itself changes nothing; the handler decides the state.
    connect(this, &QCheckBox::clicked, this, [this] {
        // A clicked signal carries no position, so the handlers get 0,0; MouseDown answering false
        // skips MouseUp.
        if (MouseDown && !guard("MouseDown", [this] { return MouseDown(0, 0); }))
            return;
        if (MouseUp)
            guard("MouseUp", [this] { return MouseUp(0, 0); });
    });
}

ListBox::ListBox(const QStringList &headings, int visibleColumns, QWidget *parent)
    : QTreeWidget(parent)
    , m_columns(int(headings.size()))
    , m_visible(visibleColumns)
{
    setColumnCount(m_columns);
    setHeaderLabels(headings);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No horizontal scrolling, because sizeColumns fits the shown columns to the viewport's width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // Columns from visibleColumns on still hold data, which cell and row reach, but are never
    // shown.
    for (int c = visibleColumns; c < m_columns; ++c)
        setColumnHidden(c, true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

int ListBox::listIndex() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return -1;
    // With single selection the first selected item is the only one; -1 means nothing is selected.
    return indexOfTopLevelItem(selected.first());
}

void ListBox::setListIndex(int row)
{
    // An out-of-range row, -1 included, clears the selection instead of throwing.
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    setCurrentItem(topLevelItem(row));
}

QString ListBox::cell(int row, int column) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    // topLevelItem gives null for a row that does not exist, so the row and the column are both
    // checked.
    if (!item || column < 0 || column >= m_columns)
        throw std::out_of_range("list cell out of range");
    return item->text(column);
}

void ListBox::setCell(int row, int column, const QString &text)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (!item || column < 0 || column >= m_columns)
        throw std::out_of_range("list cell out of range");
    item->setText(column, text);
}

QStringList ListBox::row(int row) const
{
    QStringList cells;
    // Every column is read, hidden ones included, and a bad row throws from cell.
    for (int c = 0; c < m_columns; ++c)
        cells << cell(row, c);
    return cells;
}

QTreeWidgetItem *ListBox::makeRow(const QStringList &cells) const
{
    auto *item = new QTreeWidgetItem;
    // Missing cells become empty and cells past the column count are dropped: with 3 columns,
    // {"a"} gives "a", "", "".
    for (int c = 0; c < m_columns; ++c)
        item->setText(c, c < cells.size() ? cells.at(c) : QString());
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    return item;
}

int ListBox::insertRow(int at, const QStringList &cells)
{
    // Example: with 4 rows, insertRow(9, …) adds at 4 and returns 4, and insertRow(-2, …) adds at
    // 0.
    at = std::clamp(at, 0, rowCount());
    insertTopLevelItem(at, makeRow(cells));
    return at;
}

void ListBox::addRow(const QStringList &cells)
{
    insertRow(rowCount(), cells);
}

void ListBox::addRows(const QList<QStringList> &rows)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const QStringList &cells : rows)
        items.append(makeRow(cells));
    // All rows are appended in one call instead of one insertRow per row.
    addTopLevelItems(items);
}

void ListBox::removeRow(int row)
{
    // takeTopLevelItem gives null for a row that does not exist, and deleting null does nothing,
    // so a bad row is ignored.
    delete takeTopLevelItem(row);
}

void ListBox::deleteAllRows()
{
    clear();
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // Columns are sized again on every resize so they keep filling the viewport.
    sizeColumns();
}

void ListBox::sizeColumns()
{
    // The shown columns share the list's width equally.
    const int width = viewport()->width();
    // Example: width 100 and 3 shown columns give 33, 33 and 34; the last column takes the
    // remainder so together they fill the width exactly.
    if (m_visible <= 0)
        return;
    for (int c = 0; c < m_visible; ++c)
        setColumnWidth(c, c == m_visible - 1 ? width - (m_visible - 1) * (width / m_visible)
                                             : width / m_visible);
}

QFont designFont(const QString &family, int pointSize, bool bold, bool italic)
{
    QFont font(family);
    // A size of 0 or less keeps the family's default size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont systemFont(int pointSize)
{
    QFont font = QApplication::font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

QFont smallSystemFont()
{
    QFont font = QApplication::font();
    // Two points below the application font and never under 6: 13 gives 11, 7 gives 6.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2.0));
    return font;
}

void setTextColor(QWidget *control, const QColor &color)
{
    QPalette palette = control->palette();
    // Both roles are set: WindowText colours labels, and Text colours the text of editable and
    // item views.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    control->setPalette(palette);
}

} // namespace platform
