/*
 * Tests for ListBox, each run on the Rows fixture, which builds five rows, counts
 * itemSelectionChanged signals and shows the list. The tests check when a selection change is
 * reported, how the heading row is laid out, the order of the CellClick hook against the
 * selection, in-place editing reported through CellAction, and row moves through rowDragData and
 * DragReorderRows. Clicks and keys go to the real viewport, so cell positions depend on the list
 * being shown and laid out. A drag is simulated by drop(), which sends its own enter and drop
 * events.
 */
#include "platform/ui/controls.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QLineEdit>
#include <QMimeData>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::ListBox;

namespace {

// A shown list of rows "r0".."rN" whose six cells are "rN/0".."rN/5".
struct Rows : ::testing::Test {
    // Rebuilt by SetUp for every test, so no rows, hooks or edits carry over between tests.
    std::unique_ptr<ListBox> list;
    // Tests reset this to zero just before the step they measure, so earlier signals do not count.
    int changes = 0;

    void SetUp() override
    {
        // Six headings and a second argument of 2; the heading test shows columns 0 and 1 visible
        // and column 2 hidden.
        list = std::make_unique<ListBox>(QStringList {QStringLiteral("Entry"), QStringLiteral("Date"),
                                                      QStringLiteral("Image"), QStringLiteral("Text"),
                                                      QStringLiteral("Masthead"), QStringLiteral("Movie")},
                                         2);
        for (int r = 0; r < 5; ++r)
            list->addRow(cellsOf(QStringLiteral("r%1").arg(r)));
        // Connected after the rows are added, so building the fixture adds nothing to the count.
        QObject::connect(list.get(), &QTreeWidget::itemSelectionChanged, [this] { ++changes; });
        list->resize(300, 400);
        list->show();
        // Waiting for exposure makes visualRect and the viewport size real before any click point
        // or drop point is worked out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    static QStringList cellsOf(const QString &name)
    {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << QStringLiteral("%1/%2").arg(name).arg(c);
        return cells;
    }
    // Keeps the part before the first slash, so a first cell of "r2/0" gives "r2".
    QString title(int row) const { return list->cell(row, 0).section(QLatin1Char('/'), 0, 0); }
    QStringList titles() const
    {
        QStringList all;
        for (int r = 0; r < list->rowCount(); ++r)
            all << title(r);
        return all;
    }
    // In viewport coordinates, the same space QTest::mouseClick uses when it is given the
    // viewport.
    QPoint cellCentre(int row, int column) const
    {
        return list->visualRect(list->model()->index(row, column)).center();
    }
    // Returns nullptr when no editor is open; an editor closed but not yet deleted is still found.
    QLineEdit *openEditor() const { return list->viewport()->findChild<QLineEdit *>(); }
    // Drags what the data carries over the list and drops it at the point; true when taken.
    bool drop(const QMimeData *data, QPoint at) const
    {
        // The drop is sent only after the enter is accepted; a refused enter returns false with no
        // drop event at all.
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &dropped);
        return dropped.isAccepted();
    }
};

} // namespace

TEST_F(Rows, theSelectionChangeIsReportedExactlyWhenTheSelectedRowChanges)
{
    list->setListIndex(2);
    EXPECT_EQ(changes, 1);

    changes = 0;
    // "new" at row 0 pushes r2 to row 3; removing row 1 (r0) brings it back to row 2, so the index
    // follows the row and no signal fires.
    list->insertRow(0, cellsOf(QStringLiteral("new")));
    list->addRow(cellsOf(QStringLiteral("last")));
    list->removeRow(1);
    EXPECT_EQ(changes, 0) << "rows added or removed around the selection";
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_EQ(title(list->listIndex()), QStringLiteral("r2"));

    // Removing the selected row is reported once, and nothing is selected afterwards.
    list->removeRow(list->listIndex());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->listIndex(), -1) << "no neighbour takes over the selection";

    // The current row without a selection is not selected by its removal either.
    list->setListIndex(1);
    list->setListIndex(-1);
    changes = 0;
    list->removeRow(1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list->listIndex(), -1);

    list->setListIndex(0);
    changes = 0;
    // Clearing every row while one is selected reports exactly one change.
    list->deleteAllRows();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->listIndex(), -1);
}

TEST_F(Rows, theHeadingRowShowsTheShownHeadingsAsTallAsAStockListWould)
{
    // A plain QTreeWidget with two headings gives the reference height for the heading row.
    QTreeWidget stock;
    stock.setHeaderLabels({QStringLiteral("Entry"), QStringLiteral("Date")});
    stock.resize(300, 400);
    stock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stock));

    QHeaderView *headings = list->header();
    EXPECT_TRUE(headings->isVisible());
    EXPECT_EQ(headings->height(), stock.header()->height());
    EXPECT_EQ(headings->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Entry"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Date"));
    EXPECT_FALSE(headings->isSectionHidden(1));
    // Column 2 ("Image") is hidden, as are any columns past the first two.
    EXPECT_TRUE(headings->isSectionHidden(2));
    // The shown columns share the width, whatever the headings measure.
    EXPECT_EQ(headings->sectionSize(0) + headings->sectionSize(1), list->viewport()->width());
}

TEST_F(Rows, aCellClickComesBeforeTheSelectionMovesAndMayStopIt)
{
    list->setListIndex(0);
    // The third value is listIndex at the moment of the hook, so a 0 there proves the hook ran
    // before the selection moved to row 3.
    std::vector<std::vector<int>> clicks; // row, column, selected row at the click
    bool stop = false;
    list->CellClick = [&](int row, int column, int x, int y) {
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        clicks.push_back({row, column, list->listIndex()});
        // Returning true stops the selection change, so the second click leaves row 3 selected.
        return stop;
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(3, 1));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], (std::vector<int> {3, 1, 0}));
    EXPECT_EQ(list->listIndex(), 3);

    stop = true;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
    EXPECT_EQ(list->listIndex(), 3);
}

TEST_F(Rows, editableColumnsAreEditedInPlaceAndTheEndOfAnEditIsReported)
{
    // Only column 0 is editable; column 1 stays read-only.
    list->setColumnEditable(0, true);
    std::vector<std::pair<int, int>> actions;
    QStringList textAtAction;
    list->CellAction = [&](int row, int column) {
        actions.push_back({row, column});
        textAtAction << list->cell(row, column);
    };

    list->editItem(list->topLevelItem(1), 1);
    EXPECT_EQ(openEditor(), nullptr) << "column 1 is not editable";

    // A click on a cell of the selected row opens its editor once no second
    // click can follow; Return stores the text.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(50);
    list->setListIndex(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    // The editor opens later from the event loop, so it is polled for up to 3000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return openEditor() != nullptr; }, 3000));
    QLineEdit *editor = openEditor();
    // Selecting all first makes the typed text replace "r2/0" completely.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Renamed"));
    QTest::keyClick(editor, Qt::Key_Return); // the edit ends once events run
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.empty(); }, 3000));
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], std::make_pair(2, 0));
    // The hook already sees the new text, so the cell is stored before CellAction runs.
    EXPECT_EQ(textAtAction.at(0), QStringLiteral("Renamed"));

    // Escape ends the edit too, with the cell as it was.
    list->editItem(list->topLevelItem(2), 0);
    ASSERT_NE(openEditor(), nullptr);
    QTest::keyClicks(openEditor(), QStringLiteral("xyz"));
    QTest::keyClick(openEditor(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions.size() > 1; }, 3000));
    ASSERT_EQ(actions.size(), 2u);
    // After Escape the cell keeps "Renamed" from the earlier edit, and the xyz is dropped.
    EXPECT_EQ(textAtAction.at(1), QStringLiteral("Renamed"));
    EXPECT_EQ(list->cell(2, 1), QStringLiteral("r2/1")) << "the other cells are untouched";

    // A long text is edited whole, not cut at a line edit's usual limit.
    const QString longTitle(40000, QLatin1Char('t'));
    list->setCell(3, 0, longTitle);
    // Without this, openEditor could still find the closed editor from the Escape edit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last editor
    list->editItem(list->topLevelItem(3), 0);
    ASSERT_NE(openEditor(), nullptr);
    QTest::keyClick(openEditor(), Qt::Key_End);
    QTest::keyClicks(openEditor(), QStringLiteral("!"));
    QTest::keyClick(openEditor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions.size() > 2; }, 3000));
    EXPECT_TRUE(list->cell(3, 0) == longTitle + QLatin1Char('!'));
}

TEST_F(Rows, aDroppedRowMovesWithAllItsCellsAndTheSelectionStaysOnItsRow)
{
    list->setRowsDraggable(true);
    // A drop on the lower half places the row after the target and a drop on the upper half places
    // it before. For example, r0 dropped on the lower half of r2 ends at index 2 ("r1 r2 r0 ..."),
    // and on the upper half it ends at index 1.
    struct Case {
        const char *name;
        int from;
        int overRow; // -1: below every row
        bool lowerHalf;
        int expectedTo;
        const char *order;
    } const cases[] = {
        {"down, onto the lower half", 0, 2, true, 2, "r1 r2 r0 r3 r4"},
        {"down, onto the upper half", 0, 2, false, 1, "r1 r0 r2 r3 r4"},
        {"up", 4, 1, false, 1, "r0 r4 r1 r2 r3"},
        {"below every row", 1, -1, false, 4, "r0 r2 r3 r4 r1"},
        {"back onto itself", 2, 2, false, 2, "r0 r1 r2 r3 r4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds r0..r4, so no case depends on the order left by the one before.
        list->deleteAllRows();
        for (int r = 0; r < 5; ++r)
            list->addRow(cellsOf(QStringLiteral("r%1").arg(r)));
        list->setListIndex(3);
        // The selected row's cells are saved so the test can check that the selection follows the
        // row, not the index. In the "up" case r3 moves from index 3 to index 4.
        const QStringList selectedCells = list->row(3);
        changes = 0;
        std::vector<std::pair<int, int>> reported;
        list->DragReorderRows = [&](int from, int to) {
            reported.push_back({from, to});
            // Returning false lets the list carry out the move itself.
            return false;
        };

        // Two pixels above the viewport's bottom edge and 10 to the right, which is below all five
        // rows in a 400-pixel-high list.
        QPoint at = list->viewport()->rect().bottomLeft() + QPoint(10, -2);
        if (c.overRow >= 0) {
            const QRect r = list->visualItemRect(list->topLevelItem(c.overRow));
            // One pixel inside the row's top or bottom edge picks its upper or lower half.
            at = QPoint(r.center().x(), c.lowerHalf ? r.bottom() - 1 : r.top() + 1);
        }
        std::unique_ptr<QMimeData> data(list->rowDragData(c.from));
        EXPECT_TRUE(drop(data.get(), at));

        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], std::make_pair(c.from, c.expectedTo));
        EXPECT_EQ(titles().join(QLatin1Char(' ')), QString::fromLatin1(c.order));
        EXPECT_EQ(list->row(c.expectedTo), cellsOf(QStringLiteral("r%1").arg(c.from)));
        ASSERT_GE(list->listIndex(), 0);
        EXPECT_EQ(list->row(list->listIndex()), selectedCells);
        // A move that keeps the same row selected emits no selection change.
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(Rows, aDropIsRefusedByAHandlerThatTakesItAndFromAnyOtherList)
{
    list->setRowsDraggable(true);
    // A handler that returns true takes the drop, so it is still accepted but the order is left
    // unchanged.
    list->DragReorderRows = [](int, int) { return true; };
    const QPoint bottom = list->viewport()->rect().bottomLeft() + QPoint(10, -2);
    std::unique_ptr<QMimeData> data(list->rowDragData(0));
    EXPECT_TRUE(drop(data.get(), bottom));
    EXPECT_EQ(titles().join(QLatin1Char(' ')), QStringLiteral("r0 r1 r2 r3 r4"));

    ListBox other({QStringLiteral("A"), QStringLiteral("B")}, 2);
    other.addRow({QStringLiteral("x"), QStringLiteral("y")});
    int reported = 0;
    list->DragReorderRows = [&](int, int) { return ++reported, false; };
    std::unique_ptr<QMimeData> foreign(other.rowDragData(0));
    // Data from another ListBox is refused at the enter, so the handler is never called and the
    // order stays the same.
    EXPECT_FALSE(drop(foreign.get(), bottom));
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(titles().join(QLatin1Char(' ')), QStringLiteral("r0 r1 r2 r3 r4"));
}
