#pragma once

#include "platform/ui/picture.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

namespace platform {

// Edges whose distance to the window's edge a control keeps on resize.
enum Lock : unsigned { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

// Places controls at designed positions within a content area of a designed
// size and moves or stretches them by their locked edges when it is resized.
class AnchorArea : public QWidget {
public:
    AnchorArea(QSize designSize, QWidget *parent = nullptr);

    // Adds a control at its designed geometry; later controls lie above earlier ones.
    void place(QWidget *control, QRect designed, unsigned locks = LockLeft | LockTop);
    QSize designSize() const { return m_design; }
    QSize sizeHint() const override { return m_design; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placed {
        QPointer<QWidget> control;
        QRect designed;
        unsigned locks;
    };
    QSize m_design;
    QList<Placed> m_placed;
};

// A canvas: draws its backdrop picture from its top-left corner, reports mouse
// presses and releases, and takes dropped files of the named file types.
class Canvas : public QWidget {
public:
    explicit Canvas(QWidget *parent = nullptr);

    void setBackdrop(Picture picture);
    const Picture &backdrop() const { return m_backdrop; }

    // Accept dropped files of the types a filter text names ("image/jpeg"); "" accepts none.
    void acceptFileDrop(const QString &filter) { m_dropFilter = filter; }

    // MouseDown returns true to receive the MouseDrag and MouseUp of that press;
    // a drag goes on being reported while the pointer is outside the canvas.
    std::function<bool(int, int)> MouseDown;
    std::function<void(int, int)> MouseDrag;
    std::function<void(int, int)> MouseUp;
    // A dropped file's absolute path.
    std::function<void(const QString &)> DropObject;
    // Further drawing over the backdrop.
    std::function<void(QPainter &)> Paint;
    // Whether a drop may land now (a canvas may refuse for a while).
    std::function<bool()> DropAllowed;

    // Whether a drag carrying these paths would be taken.
    bool acceptsDrop(const QStringList &paths) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    Picture m_backdrop;
    QString m_dropFilter;
    bool m_tracking = false;
};

// A check box that the program ticks itself: a click (released anywhere) or
// the space bar runs MouseDown, then MouseUp, whose handler sets the state;
// the click alone does not toggle it.
class CheckBox : public QCheckBox {
public:
    explicit CheckBox(const QString &caption, QWidget *parent = nullptr);

    std::function<bool(int, int)> MouseDown;
    std::function<bool(int, int)> MouseUp;

protected:
    void nextCheckState() override { }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_tracking = false;
    bool m_mouseClick = false;
};

// A list box of text rows with a fixed number of cells; columns without a
// heading width hold hidden data. At most one row is selected; every change of
// the selection, by the user or by the program, raises itemSelectionChanged.
class ListBox : public QTreeWidget {
public:
    ListBox(const QStringList &headings, int visibleColumns, QWidget *parent = nullptr);

    int rowCount() const { return topLevelItemCount(); }
    // The selected row, or -1.
    int listIndex() const;
    void setListIndex(int row);

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    QStringList row(int row) const;

    // Inserts a row at the index (0 puts it first) with its cells; returns the index.
    // The selected row stays selected.
    int insertRow(int at, const QStringList &cells);
    void addRow(const QStringList &cells);
    // Adds rows at the end in one step, fast for thousands of rows.
    void addRows(const QList<QStringList> &rows);
    // Removing the selected row leaves no row selected.
    void removeRow(int row);
    void deleteAllRows();

    // In-place editing, by column: a click on a cell of the selected row, or a
    // double click, opens an editor on it.
    void setColumnEditable(int column, bool editable);
    bool columnEditable(int column) const;
    // Ends an open in-place edit as leaving its cell does: the typed text is
    // stored and CellAction runs. Nothing happens while no edit is open.
    void finishEdit();
    // Lets the user drag rows to new places.
    void setRowsDraggable(bool draggable);
    // Moves a row with all its cells; the selected row stays selected.
    void moveRow(int from, int to);
    // What a drag of the row carries; only this list takes it, as a move.
    QMimeData *rowDragData(int row) const;

    // A press in a cell (row, column, x and y within the cell), before the list
    // selects the row or starts an edit; true keeps the list from doing either.
    std::function<bool(int, int, int, int)> CellClick;
    // An in-place edit of a cell (row, column) has ended; the cell holds the new text.
    std::function<void(int, int)> CellAction;
    // A dragged row was dropped (its old and new row); false lets the list move it.
    std::function<bool(int, int)> DragReorderRows;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QStringList mimeTypes() const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class CellEditing;
    QTreeWidgetItem *makeRow(const QStringList &cells) const;
    void sizeColumns();
    bool raiseCellClick(QMouseEvent *event);
    QTreeWidgetItem *selectedItem() const;
    // The dragged row a drag carries when it comes from this list, else -1.
    int draggedRow(const QMimeData *mime) const;
    int m_columns;
    int m_visible;
    QList<bool> m_editable;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_edited;
};

// Font helpers for designed controls: a family name and a text size (0 = the
// platform's size); family names are kept as given, also where the desktop
// draws another font. Designs measure text one point to a pixel, so sizes are
// taken in pixels: Qt's points would come out a third larger than the
// controls drawn around them.
QFont designFont(const QString &family, int size, bool bold = false, bool italic = false);
QFont systemFont(int size = 0);
QFont smallSystemFont();

void setTextColor(QWidget *control, const QColor &color);

} // namespace platform
