#include "platform/ui/controls.h"

#include "platform/ui/handler.h"
#include "platform/ui/textfield.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

namespace platform {

// Opens editors only on the columns the list has made editable, and tells
// the list which cell an editor belongs to.
class ListBox::CellEditing : public QStyledItemDelegate {
public:
    explicit CellEditing(ListBox *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_list->columnEditable(index.column()))
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            takeAnyLength(line);
        m_list->m_editor = editor;
        m_list->m_edited = QPersistentModelIndex(index);
        return editor;
    }

private:
    ListBox *m_list;
};

namespace {
const QString kRowDragFormat = QStringLiteral("application/x-nuvari-listrow");

// The heading row, sized from the font its headings are drawn in. Qt measures
// headings in bold, for highlighted headings a list never shows here, and so
// loads a bold font that nothing draws before the window can first show.
class Headings : public QHeaderView {
public:
    explicit Headings(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (highlightSections() || !model())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.fontMetrics = fontMetrics();
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};
} // namespace

ListBox::ListBox(const QStringList &headings, int visibleColumns, QWidget *parent)
    : QTreeWidget(parent)
    , m_columns(int(headings.size()))
    , m_visible(visibleColumns)
    , m_editable(int(headings.size()), false)
{
    setHeader(new Headings(this));
    setColumnCount(m_columns);
    setHeaderLabels(headings);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    for (int c = visibleColumns; c < m_columns; ++c)
        setColumnHidden(c, true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setItemDelegate(new CellEditing(this));
    // Only the mouse starts an edit: the click that does so has already told
    // CellClick which text the cell had.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
}

QTreeWidgetItem *ListBox::selectedItem() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

int ListBox::listIndex() const
{
    const QTreeWidgetItem *item = selectedItem();
    return item ? indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)) : -1;
}

void ListBox::setListIndex(int row)
{
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    setCurrentItem(topLevelItem(row));
}

QString ListBox::cell(int row, int column) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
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
    for (int c = 0; c < m_columns; ++c)
        cells << cell(row, c);
    return cells;
}

QTreeWidgetItem *ListBox::makeRow(const QStringList &cells) const
{
    auto *item = new QTreeWidgetItem;
    for (int c = 0; c < m_columns; ++c)
        item->setText(c, c < cells.size() ? cells.at(c) : QString());
    // Rows are dropped between rows, never onto one (which would nest them).
    item->setFlags((item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsEditable) & ~Qt::ItemIsDropEnabled);
    return item;
}

int ListBox::insertRow(int at, const QStringList &cells)
{
    at = std::clamp(at, 0, rowCount());
    // Qt reports a selection change when a row goes in above the selected
    // one, although the same row stays selected.
    const QSignalBlocker quiet(this);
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
    addTopLevelItems(items);
}

void ListBox::removeRow(int row)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (!item)
        throw std::out_of_range("list row out of range");
    // Qt would select a neighbour of a removed current row: let go of it
    // first, so that removing the selected row leaves none selected and
    // removing another row leaves the selection as it was.
    if (item->isSelected())
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    else if (item == currentItem())
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    // From here the selected row stays selected, although Qt may report a change.
    const QSignalBlocker quiet(this);
    delete takeTopLevelItem(row);
}

void ListBox::deleteAllRows()
{
    clear();
}

void ListBox::setColumnEditable(int column, bool editable)
{
    if (column < 0 || column >= m_columns)
        throw std::out_of_range("list column out of range");
    m_editable[column] = editable;
}

bool ListBox::columnEditable(int column) const
{
    return column >= 0 && column < m_columns && m_editable.at(column);
}

void ListBox::finishEdit()
{
    if (QWidget *editor = m_editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ListBox::setRowsDraggable(bool draggable)
{
    setDragEnabled(draggable);
    setAcceptDrops(draggable);
    setDropIndicatorShown(draggable);
    setDragDropMode(draggable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void ListBox::moveRow(int from, int to)
{
    QTreeWidgetItem *item = topLevelItem(from);
    if (!item)
        throw std::out_of_range("list row out of range");
    to = std::clamp(to, 0, rowCount() - 1);
    if (to == from)
        return;
    QTreeWidgetItem *selected = selectedItem();
    // The same row is selected before and after: the selection does not change.
    const QSignalBlocker quiet(this);
    selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    insertTopLevelItem(to, takeTopLevelItem(from));
    if (selected)
        setCurrentItem(selected);
}

QMimeData *ListBox::rowDragData(int row) const
{
    auto *mime = new QMimeData;
    mime->setData(
        kRowDragFormat,
        QStringLiteral("%1 %2 %3").arg(QCoreApplication::applicationPid()).arg(quintptr(this)).arg(row).toLatin1());
    return mime;
}

int ListBox::draggedRow(const QMimeData *mime) const
{
    if (!mime || !mime->hasFormat(kRowDragFormat))
        return -1;
    const QStringList parts = QString::fromLatin1(mime->data(kRowDragFormat)).split(QLatin1Char(' '));
    if (parts.size() != 3 || parts.at(0).toLongLong() != QCoreApplication::applicationPid()
        || parts.at(1).toULongLong() != quintptr(this))
        return -1;
    bool ok = false;
    const int row = parts.at(2).toInt(&ok);
    return ok && row >= 0 && row < rowCount() ? row : -1;
}

bool ListBox::raiseCellClick(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const QModelIndex index = indexAt(p);
    if (!index.isValid() || !CellClick)
        return false;
    const QRect cellRect = visualRect(index);
    return guard("CellClick", [&] {
        return CellClick(index.row(), index.column(), p.x() - cellRect.left(), p.y() - cellRect.top());
    });
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    if (raiseCellClick(event)) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives as a double click.
    if (raiseCellClick(event)) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void ListBox::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QPersistentModelIndex edited = editor == m_editor ? m_edited : QPersistentModelIndex();
    m_editor = nullptr;
    m_edited = QPersistentModelIndex();
    QTreeWidget::closeEditor(editor, hint);
    if (edited.isValid() && CellAction)
        guard("CellAction", [&] { CellAction(edited.row(), edited.column()); });
}

QStringList ListBox::mimeTypes() const
{
    return {kRowDragFormat};
}

void ListBox::startDrag(Qt::DropActions)
{
    const int from = listIndex();
    if (from < 0)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(rowDragData(from));
    drag->setPixmap(viewport()->grab(visualItemRect(topLevelItem(from))));
    // The drop moves the row itself; what exec() answers changes nothing more.
    drag->exec(Qt::MoveAction);
}

void ListBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (draggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event); // drop indicator and scrolling
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ListBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (draggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ListBox::dropEvent(QDropEvent *event)
{
    const int from = draggedRow(event->mimeData());
    if (from < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Ends the drag's look (indicator, scrolling) as leaving the list does.
    QDragLeaveEvent leave;
    QTreeWidget::dragLeaveEvent(&leave);

    // The row goes above the row under the pointer's upper half, below its
    // lower half, and last below every row.
    const QPoint p = event->position().toPoint();
    const QModelIndex under = indexAt(p);
    int before = rowCount();
    if (under.isValid())
        before = under.row() + (p.y() >= visualRect(under).center().y() ? 1 : 0);
    const int to = before > from ? before - 1 : before;
    const bool handled = DragReorderRows && guard("DragReorderRows", [&] { return DragReorderRows(from, to); });
    if (!handled)
        moveRow(from, to);
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    sizeColumns();
}

void ListBox::sizeColumns()
{
    // The shown columns share the list's width equally.
    const int width = viewport()->width();
    if (m_visible <= 0)
        return;
    for (int c = 0; c < m_visible; ++c)
        setColumnWidth(c, c == m_visible - 1 ? width - (m_visible - 1) * (width / m_visible) : width / m_visible);
}

} // namespace platform
