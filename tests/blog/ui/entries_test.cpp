/*
 * Runs the blog editor's main window against a temporary folder of picture and movie files, with
 * red and gray placeholder pictures. It checks that selecting, editing, adding, removing, dragging
 * and dropping keep the window's fields, the entry rows and dataHasChanged in step. Each row of
 * the Blog list holds six cells: title, date, entry picture, body with carriage-return line
 * breaks, masthead picture and movie. Selecting a row loads its cells into the editor, and edits
 * flow back into the selected row and mark the blog changed, while loading alone never does. With
 * no row selected, the editor shows the blog's own masthead and takes no typing.
 */
#include "app/ui/app.h"
#include "platform/ui/resourcepicture.h"
#include "blog/ui/entrydialog.h"
#include "blog/ui/main.h"
#include "blog/ui/removemsg.h"
#include "platform/dates.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// True when the centre pixel is within 40 of the colour on each channel, allowing for the small
// colour shifts of lossy JPEG saving. A missing or null picture is never any colour.
bool isColour(const platform::Picture &picture, QColor colour)
{
    if (!picture || picture->isNull())
        return false;
    const QColor c = picture->pixelColor(picture->width() / 2, picture->height() / 2);
    return std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
        && std::abs(c.blue() - colour.blue()) < 40;
}

// The main window with a blog of three entries, picture files beside it and
// placeholder pictures of their own colours.
struct Editor : ::testing::Test {
    QTemporaryDir dir;
    Main *main = nullptr;
    QString entryPicture, mastheadPicture, pngPicture, notAPicture, movie, missing;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("res"));
        // These stand in for missingpict and emptyimage, loaded from the resources folder set
        // below. The cache is cleared so pictures from an earlier test's folder are not reused.
        writePicture(QStringLiteral("res/missingpict.jpg"), Qt::red, {128, 128});
        writePicture(QStringLiteral("res/emptyimage.jpg"), Qt::gray, {128, 128});
        ResourcePicture::setResourcesFolder(dir.filePath(QStringLiteral("res")));
        ResourcePicture::clearCache();
        entryPicture = writePicture(QStringLiteral("entry.jpg"), Qt::blue, {128, 128});
        mastheadPicture = writePicture(QStringLiteral("masthead.jpg"), Qt::green, {710, 120});
        pngPicture = writePicture(QStringLiteral("picture.png"), Qt::blue, {128, 128});
        // Named like a JPEG but holding no picture data.
        notAPicture = writeFile(QStringLiteral("notes.jpg"), "not a picture");
        movie = writeFile(QStringLiteral("clip.mov"), "moov");
        // Never written, so it is the path of a file that is gone.
        missing = dir.filePath(QStringLiteral("gone.jpg"));

        // The window exists only after Startup and Event_Open, so the rows are added afterwards.
        // Every test starts from the same three entries: one with every file, one whose picture
        // and movie are gone and whose date is ISO, and one with an unparseable date and no files.
        Startup();
        App::instance()->Event_Open();
        main = Main::instance();
        main->Blog->addRow({QStringLiteral("First"), QStringLiteral("12/14/2026"), entryPicture,
                            QStringLiteral("Line one\rLine two"), mastheadPicture, movie});
        main->Blog->addRow({QStringLiteral("Second"), QStringLiteral("2026-01-05"), missing, QStringLiteral("b"),
                            QString(), dir.filePath(QStringLiteral("gone.mov"))});
        const QString none;
        main->Blog->addRow({QStringLiteral("Third"), QStringLiteral("someday"), none, none, none, none});
    }

    void TearDown() override
    {
        App::shutdown();
        // Reset so that the next test's placeholders come from its own folder.
        ResourcePicture::setResourcesFolder({});
        ResourcePicture::clearCache();
    }

    QString writePicture(const QString &name, QColor colour, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString writeFile(const QString &name, const char *content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    void select(int row) { main->Blog->setListIndex(row); }
    // Screen centre of a cell, used as the target of simulated clicks.
    QPoint cellCentre(int row, int column) const
    {
        return main->Blog->visualRect(main->Blog->model()->index(row, column)).center();
    }
    // Lets a test check that its own step sets dataHasChanged, rather than the setup before it.
    void markClean() { main->dataHasChanged = false; }
};

} // namespace

TEST_F(Editor, selectingARowLoadsTheEntryAndNeverMarksTheBlogChanged)
{
    main->blogmasthead = mastheadPicture;
    select(0);
    EXPECT_EQ(main->selectedEntry, QStringLiteral("First"));
    EXPECT_EQ(main->Headline->text(), QStringLiteral("First"));
    // The stored "12/14/2026" is shown as a long date with its weekday.
    EXPECT_EQ(main->EntryDate->text(), QStringLiteral("Monday, December 14, 2026"));
    EXPECT_EQ(main->BlogEntry->toPlainText(), QStringLiteral("Line one\nLine two"));
    // The body is shown with newlines while the row keeps its carriage returns, so loading writes
    // nothing back.
    EXPECT_EQ(main->Blog->cell(0, 3), QStringLiteral("Line one\rLine two")) << "loading is no edit";
    EXPECT_EQ(main->imagepath, entryPicture);
    EXPECT_EQ(main->mastheadPath, mastheadPicture);
    EXPECT_TRUE(isColour(main->Canvas1->backdrop(), Qt::blue));
    EXPECT_TRUE(isColour(main->Canvas2->backdrop(), Qt::green));
    // An existing movie file checks and enables the podcast button, shows the file's name and
    // makes CheckBox1 visible.
    EXPECT_TRUE(main->PodcastBtn->isChecked());
    EXPECT_TRUE(main->PodcastBtn->isEnabled());
    EXPECT_EQ(main->moviename->text(), QStringLiteral("clip.mov"));
    EXPECT_TRUE(main->CheckBox1->isVisibleTo(main));
    EXPECT_TRUE(main->editEntry);

    // Missing files show as missing; an entry without a masthead shows none, not the blog's.
    select(1);
    EXPECT_EQ(main->EntryDate->text(), QStringLiteral("Monday, January 5, 2026"));
    // With its picture file gone, the entry well shows missingpict. With no masthead cell, the
    // masthead well shows emptyimage, even though the blog has a masthead of its own.
    EXPECT_EQ(main->Canvas1->backdrop(), ResourcePicture::missingpict());
    EXPECT_EQ(main->Canvas2->backdrop(), ResourcePicture::emptyimage());
    EXPECT_FALSE(main->PodcastBtn->isChecked());
    // A movie path whose file is gone shows no name, leaves the button unchecked and hides
    // CheckBox1, yet the row keeps both paths.
    EXPECT_EQ(main->moviename->text(), QString());
    EXPECT_FALSE(main->CheckBox1->isVisibleTo(main));
    EXPECT_EQ(main->Blog->cell(1, 2), missing);
    EXPECT_EQ(main->Blog->cell(1, 5), dir.filePath(QStringLiteral("gone.mov")));
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(Editor, withNoRowSelectedTheEditorShowsTheBlogsMasthead)
{
    struct Case {
        const char *name;
        QString blogmasthead;
        std::function<bool(const platform::Picture &)> shows;
    } const cases[] = {
        {"the blog has a masthead", mastheadPicture, [](auto &p) { return isColour(p, Qt::green); }},
        {"its file is gone", missing, [](auto &p) { return p == ResourcePicture::missingpict(); }},
        {"the blog has none", QString(), [](auto &p) { return p == ResourcePicture::emptyimage(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        main->blogmasthead = c.blogmasthead;
        // Selecting a row first makes the switch to -1 a real change of selection.
        select(0);
        select(-1);
        EXPECT_EQ(main->selectedEntry, QString());
        EXPECT_EQ(main->Headline->text(), QString());
        EXPECT_EQ(main->EntryDate->text(), QString());
        EXPECT_EQ(main->BlogEntry->toPlainText(), QStringLiteral("-no entry selected-"));
        EXPECT_EQ(main->imagepath, QString());
        // With no entry selected, mastheadPath takes the blog's masthead, and the entry well holds
        // no picture at all.
        EXPECT_EQ(main->mastheadPath, c.blogmasthead);
        EXPECT_EQ(main->Canvas1->backdrop(), nullptr);
        EXPECT_TRUE(c.shows(main->Canvas2->backdrop()));
        EXPECT_FALSE(main->PodcastBtn->isChecked());
        EXPECT_FALSE(main->PodcastBtn->isEnabled());
        EXPECT_FALSE(main->CheckBox1->isVisibleTo(main));
        EXPECT_FALSE(main->editEntry);
        EXPECT_FALSE(main->dataHasChanged);
    }
}

TEST_F(Editor, anEntryWhoseDateNamesNoDayShowsAnEmptyDate)
{
    select(0);
    select(2);
    EXPECT_EQ(main->Headline->text(), QStringLiteral("Third"));
    // "someday" names no day, so the date label is empty while the cell keeps the text.
    EXPECT_EQ(main->EntryDate->text(), QString());
    EXPECT_EQ(main->Blog->cell(2, 1), QStringLiteral("someday"));
}

TEST_F(Editor, bodyEditsOfTheSelectedEntryLandInItsRowWithCarriageReturns)
{
    select(2);
    QTest::keyClicks(main->BlogEntry, QStringLiteral("ab"));
    // Return in the body is stored as a carriage return, and a non-breaking space is kept as it
    // is: "ab", Return, "cd" gives "ab\rcd".
    QTest::keyClick(main->BlogEntry, Qt::Key_Return);
    QTest::keyClicks(main->BlogEntry, QStringLiteral("cd"));
    main->BlogEntry->insertPlainText(QString(QChar::Nbsp));
    EXPECT_EQ(main->Blog->cell(2, 3), QStringLiteral("ab\rcd") + QChar::Nbsp);
    EXPECT_TRUE(main->dataHasChanged);
    EXPECT_EQ(main->Blog->cell(0, 3), QStringLiteral("Line one\rLine two"));

    // Typed with no entry selected, the text is stored nowhere.
    select(-1);
    markClean();
    const QStringList before = {main->Blog->cell(0, 3), main->Blog->cell(1, 3), main->Blog->cell(2, 3)};
    QTest::keyClicks(main->BlogEntry, QStringLiteral("lost"));
    EXPECT_EQ(before, (QStringList {main->Blog->cell(0, 3), main->Blog->cell(1, 3), main->Blog->cell(2, 3)}));
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(Editor, withNoEntrySelectedTheBodyTakesNoTypingAndLooksIt)
{
    auto background = [this] {
        QWidget *view = main->BlogEntry->viewport();
        // Samples near the viewport's bottom-right corner, away from any text, to read the painted
        // background colour.
        return view->grab().toImage().pixelColor(view->width() - 3, view->height() - 3);
    };
    const QColor field = main->BlogEntry->palette().color(QPalette::Base);
    const QColor window = main->BlogEntry->palette().color(QPalette::Window);
    // The background checks below could not tell the two states apart if both colours were the
    // same.
    ASSERT_NE(field, window);
    auto expectNoTyping = [&](const QString &shown) {
        QTest::keyClicks(main->BlogEntry, QStringLiteral("typed"));
        QTest::keyClick(main->BlogEntry, Qt::Key_Return);
        EXPECT_TRUE(main->BlogEntry->isReadOnly());
        EXPECT_EQ(main->BlogEntry->toPlainText(), shown);
        EXPECT_EQ(background(), window);
    };

    // The fresh window, then a new entry added by "+", which is not selected.
    expectNoTyping(QString());
    // Nothing has changed yet, so the FileSave menu item stays disabled.
    EXPECT_FALSE(main->dataHasChanged);
    EXPECT_FALSE(menuEnabled("FileSave"));
    // Registered before the click that opens the dialog, so that it can give the title and answer
    // OK.
    whenModal([](QWidget *) {
        QTest::keyClicks(Entry::openInstance()->theTitle, QStringLiteral("New"));
        Entry::openInstance()->OKButton->click();
    });
    main->AddEntry->click();
    // The new entry is placed first in the list.
    ASSERT_EQ(main->Blog->cell(0, 0), QStringLiteral("New"));
    expectNoTyping(QString());
    EXPECT_EQ(main->Blog->cell(0, 3), QString());

    select(0);
    EXPECT_FALSE(main->BlogEntry->isReadOnly());
    EXPECT_EQ(background(), field);
    QTest::keyClicks(main->BlogEntry, QStringLiteral("typed"));
    EXPECT_EQ(main->Blog->cell(0, 3), QStringLiteral("typed"));

    select(-1);
    expectNoTyping(QStringLiteral("-no entry selected-"));
}

TEST_F(Editor, theExcerptWarningFollowsTheFirstTagInTheBody)
{
    // articleLength is 65. A "<" as the 64th character or earlier shows the warning, while one as
    // the 65th or later does not.
    ASSERT_EQ(main->articleLength, 65);
    struct Case {
        QString body;
        bool warned;
    } const cases[] = {
        {QString(), false},
        {QStringLiteral("no tags at all"), false},
        {QStringLiteral("<b>bold</b>"), true},
        {QStringLiteral("123456<br>"), true}, // "<" is the 7th character
        {QString(63, QLatin1Char('x')) + QStringLiteral("<"), true}, // the 64th
        {QString(64, QLatin1Char('x')) + QStringLiteral("<"), false}, // the 65th
        {QString(100, QLatin1Char('x')) + QStringLiteral("<p>"), false},
    };
    select(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // Shown before, so that hiding it is tested too.
        main->warningText->show();
        main->BlogEntry->clear();
        QTest::keyClicks(main->BlogEntry, c.body);
        EXPECT_EQ(main->warningText->isVisibleTo(main), c.warned);
    }
}

TEST_F(Editor, inPlaceEditsOfTitleAndDateMarkTheBlogChangedOnlyWhenTheTextChanged)
{
    struct Case {
        const char *name;
        int column;
        const char *typed; // nullptr: the edit ends unchanged
        bool changed;
        QString headline, date;
    };
    const QString first = QStringLiteral("First");
    const QString firstDate = QStringLiteral("Monday, December 14, 2026");
    const Case cases[] = {
        {"title unchanged", 0, nullptr, false, first, firstDate},
        {"title renamed", 0, "Renamed", true, QStringLiteral("Renamed"), firstDate},
        {"date unchanged", 1, nullptr, false, first, firstDate},
        {"new date", 1, "Jan 2, 2027", true, first, QStringLiteral("Saturday, January 2, 2027")},
        {"a date that is no date", 1, "soon", true, first, QString()},
    };
    // The editor opens once a double click can no longer come.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(50);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores the row and reselects it, so that the click lands on the selected row
        // and opens an editor instead of selecting.
        main->Blog->setCell(0, 0, QStringLiteral("First"));
        main->Blog->setCell(0, 1, QStringLiteral("12/14/2026"));
        select(-1);
        select(0);
        markClean();
        // A click on a cell of the selected row tells the window the cell's
        // text, then opens the cell's editor once no second click follows.
        QTest::mouseClick(main->Blog->viewport(), Qt::LeftButton, {}, cellCentre(0, c.column));
        // The cell editor is the line edit created in the viewport. Waiting for it to appear, then
        // to vanish, covers both the delayed opening and the commit on Return.
        auto openEditor = [&] { return main->Blog->viewport()->findChild<QLineEdit *>(); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return openEditor() != nullptr; }));
        QLineEdit *editor = openEditor();
        if (c.typed) {
            editor->selectAll();
            QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        }
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return openEditor() == nullptr; }));
        // Deletes the closed editor and runs any queued events, so the window has handled the
        // committed text before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        // Committing unchanged text leaves the blog clean, and "soon" is stored as typed but shows
        // an empty date.
        EXPECT_EQ(main->dataHasChanged, c.changed);
        EXPECT_EQ(main->Headline->text(), c.headline);
        EXPECT_EQ(main->selectedEntry, c.headline) << "the selected entry follows its rename";
        EXPECT_EQ(main->EntryDate->text(), c.date);
        if (c.typed) {
            EXPECT_EQ(main->Blog->cell(0, c.column), QString::fromLatin1(c.typed));
        }
        // The cell text recorded by the click is cleared once the edit ends, and the row stays
        // selected.
        EXPECT_EQ(main->prevEntryName, QString());
        EXPECT_EQ(main->Blog->listIndex(), 0);
    }
}

TEST_F(Editor, aClickOnAnotherRowFirstWritesTheEditorIntoTheRowSelectedUntilThen)
{
    select(2);
    main->imagepath = entryPicture; // as a drop would have left it
    QTest::mouseClick(main->Blog->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    // The click on row 1 first writes imagepath into row 2, the row selected until then, and only
    // then moves the selection. Row 1 keeps its own picture, and prevEntryName takes the clicked
    // cell's text, its date.
    EXPECT_EQ(main->Blog->cell(2, 2), entryPicture);
    EXPECT_EQ(main->Blog->cell(1, 2), missing);
    EXPECT_EQ(main->Blog->listIndex(), 1);
    EXPECT_EQ(main->prevEntryName, QStringLiteral("2026-01-05"));
}

TEST_F(Editor, draggingARowMovesItWithItsCellsKeepsTheSelectionAndMarksTheBlogChanged)
{
    select(1);
    // Row 0's cells before the drag, to be found again at the end of the list.
    const QStringList dragged = main->Blog->row(0);
    markClean();
    const QRect last = main->Blog->visualItemRect(main->Blog->topLevelItem(2));
    std::unique_ptr<QMimeData> data(main->Blog->rowDragData(0));
    // A point just inside the bottom of the last row; the checks below expect the row to land
    // after it.
    QDragEnterEvent enter(last.bottomLeft() + QPoint(5, -1), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(main->Blog->viewport(), &enter);
    QDropEvent drop(last.bottomLeft() + QPoint(5, -1), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(main->Blog->viewport(), &drop);

    EXPECT_EQ(main->Blog->row(2), dragged);
    EXPECT_EQ(main->Blog->cell(0, 0), QStringLiteral("Second"));
    // The selected entry "Second" moves from index 1 to 0 and stays selected.
    EXPECT_EQ(main->Blog->listIndex(), 0);
    EXPECT_EQ(main->selectedEntry, QStringLiteral("Second"));
    EXPECT_TRUE(main->dataHasChanged);

    // Typing still reaches the entry that was selected.
    QTest::keyClicks(main->BlogEntry, QStringLiteral("!"));
    EXPECT_EQ(main->Blog->cell(0, 3), QStringLiteral("!b"));

    // Put back where it was, it still counts as a change.
    markClean();
    main->Blog->DragReorderRows(0, 0);
    EXPECT_TRUE(main->dataHasChanged);
}

TEST_F(Editor, addingAnEntryThroughTheEntryDialog)
{
    struct Case {
        const char *name;
        std::function<void(Entry *)> answer;
        bool added;
    } const cases[] = {
        {"OK", [](Entry *d) { d->OKButton->click(); }, true},
        {"Return", [](Entry *d) { QTest::keyClick(d->theTitle, Qt::Key_Return); }, true},
        {"Cancel", [](Entry *d) { d->CancelButton->click(); }, false},
        {"Escape", [](Entry *d) { QTest::keyClick(d->theTitle, Qt::Key_Escape); }, false},
        {"close box", [](Entry *d) { clickCloseBox(d); }, false},
    };
    select(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        markClean();
        // The case name doubles as the typed title.
        const int rows = main->Blog->rowCount();
        whenModal([&](QWidget *modal) {
            auto *dialog = Entry::openInstance();
            ASSERT_EQ(modal, dialog);
            QTest::keyClicks(dialog->theTitle, QString::fromLatin1(c.name));
            c.answer(dialog);
        });
        main->AddEntry->click();
        EXPECT_FALSE(Entry::isOpen());
        // Only OK and Return add a row, placed first, dated today's short date, with its other
        // cells empty.
        ASSERT_EQ(main->Blog->rowCount(), rows + (c.added ? 1 : 0));
        EXPECT_EQ(main->dataHasChanged, c.added);
        if (c.added) {
            EXPECT_EQ(main->Blog->row(0),
                      (QStringList {QString::fromLatin1(c.name), platform::shortDate(QDate::currentDate()), QString(),
                                    QString(), QString(), QString()}));
        }
        // The new row is not selected; the editor keeps its entry.
        EXPECT_EQ(main->Blog->cell(main->Blog->listIndex(), 0), QStringLiteral("Second"));
        EXPECT_EQ(main->Headline->text(), QStringLiteral("Second"));
    }
}

TEST_F(Editor, removingTheSelectedEntryAsksFirst)
{
    // Nothing selected: nothing is asked.
    main->RemoveEntry->click();
    EXPECT_FALSE(RemoveMsg::isOpen());

    // The palette's link question was the last one the dialog showed.
    RemoveMsg::instance()->StaticText5->setText(QStringLiteral("Remove this link from the navigation links?"));
    RemoveMsg::instance()->Hide();
    struct Case {
        const char *name;
        std::function<void(RemoveMsg *)> answer;
        bool removed;
    } const cases[] = {
        {"Cancel", [](RemoveMsg *d) { d->CancelBtn->click(); }, false},
        {"OK", [](RemoveMsg *d) { d->okBtn->click(); }, true},
        // The close box after an earlier "OK" must not act on that answer.
        {"close box", [](RemoveMsg *d) { clickCloseBox(d); }, false},
        {"Escape", [](RemoveMsg *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(1);
        markClean();
        const QString title = main->Blog->cell(1, 0);
        const int rows = main->Blog->rowCount();
        whenModal([&](QWidget *modal) {
            auto *dialog = RemoveMsg::openInstance();
            ASSERT_EQ(modal, dialog);
            EXPECT_EQ(dialog->StaticText5->text(), QStringLiteral("Remove this blog entry?"));
            EXPECT_EQ(dialog->StaticText1->text(),
                      QStringLiteral("The selected blog entry will be removed from the list."));
            c.answer(dialog);
        });
        main->RemoveEntry->click();
        // After any answer RemoveMsg is hidden, not closed, and is reused. A close box or Escape
        // after an earlier OK must still count as no.
        ASSERT_TRUE(RemoveMsg::isOpen()) << "kept for the next use";
        EXPECT_FALSE(RemoveMsg::openInstance()->isVisible());
        EXPECT_EQ(main->Blog->rowCount(), rows - (c.removed ? 1 : 0));
        EXPECT_EQ(main->dataHasChanged, c.removed);
        if (c.removed) {
            EXPECT_NE(main->Blog->cell(1, 0), title);
            // After a removal no row is selected, and the body shows the placeholder text.
            EXPECT_EQ(main->Blog->listIndex(), -1);
            EXPECT_EQ(main->BlogEntry->toPlainText(), QStringLiteral("-no entry selected-"));
        } else {
            EXPECT_EQ(main->Blog->listIndex(), 1);
        }
    }

    // Removing the last row leaves the editor with no entry.
    while (main->Blog->rowCount() > 0) {
        select(0);
        whenModal([](QWidget *) { RemoveMsg::openInstance()->okBtn->click(); });
        main->RemoveEntry->click();
    }
    EXPECT_EQ(main->Headline->text(), QString());
    EXPECT_EQ(main->Canvas1->backdrop(), nullptr);
    // The blog has no masthead in this test, so the masthead well falls back to emptyimage.
    EXPECT_EQ(main->Canvas2->backdrop(), ResourcePicture::emptyimage());
    EXPECT_FALSE(main->PodcastBtn->isEnabled());
    EXPECT_TRUE(main->dataHasChanged);
}

TEST_F(Editor, anEntryWithAnEmptyTitleIsStillAnEntry)
{
    main->Blog->setCell(2, 0, QString());
    main->blogmasthead = mastheadPicture;
    select(2);
    // An empty title still counts as a selected entry, so typing and dropped pictures reach its
    // row.
    EXPECT_TRUE(main->hasSelectedEntry());
    QTest::keyClicks(main->BlogEntry, QStringLiteral("kept"));
    EXPECT_TRUE(dropFile(main->Canvas1, entryPicture));
    EXPECT_TRUE(dropFile(main->Canvas2, mastheadPicture));
    const QString other = writePicture(QStringLiteral("other.jpg"), Qt::yellow, {710, 120});
    // A second masthead drop replaces the first in the row's masthead cell, while the blog's own
    // masthead stays as it was.
    EXPECT_TRUE(dropFile(main->Canvas2, other));
    EXPECT_EQ(
        main->Blog->row(2),
        (QStringList {QString(), QStringLiteral("someday"), entryPicture, QStringLiteral("kept"), other, QString()}));
    EXPECT_EQ(main->blogmasthead, mastheadPicture) << "its masthead is its own";

    select(0);
    select(2);
    EXPECT_EQ(main->BlogEntry->toPlainText(), QStringLiteral("kept"));

    whenModal([](QWidget *) { RemoveMsg::openInstance()->okBtn->click(); });
    main->RemoveEntry->click();
    EXPECT_EQ(main->Blog->rowCount(), 2);
}

TEST_F(Editor, picturesDroppedOnTheWells)
{
    struct Case {
        const char *name;
        bool entryWell;
        int selected;
        QString file;
        bool taken;
    } const cases[] = {
        {"entry picture on a selected entry", true, 2, entryPicture, true},
        {"entry picture with no entry selected", true, -1, entryPicture, false},
        {"masthead on a selected entry", false, 2, mastheadPicture, true},
        {"the blog's masthead", false, -1, mastheadPicture, true},
        {"a PNG on the entry well", true, 2, pngPicture, false},
        {"a PNG on the masthead well", false, -1, pngPicture, false},
        {"a file that is gone", true, 2, missing, false},
        {"a JPEG name on no picture", false, 2, notAPicture, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every path a case could set. It then selects row 0 before the case's row, so the
        // selection really changes and the wells are redrawn.
        main->blogmasthead.clear();
        main->Blog->setCell(2, 2, QString());
        main->Blog->setCell(2, 4, QString());
        select(0);
        select(c.selected);
        markClean();
        platform::Canvas *well = c.entryWell ? main->Canvas1 : main->Canvas2;
        const platform::Picture before = well->backdrop();
        const QStringList rowBefore = main->Blog->row(2);

        dropFile(well, c.file);

        EXPECT_EQ(main->dataHasChanged, c.taken);
        if (!c.taken) {
            EXPECT_EQ(well->backdrop(), before);
            EXPECT_EQ(main->Blog->row(2), rowBefore);
            EXPECT_EQ(main->blogmasthead, QString());
            continue;
        }
        // The well holds a picture exactly when the file could be opened.
        const bool opens = c.file != notAPicture;
        EXPECT_EQ(well->backdrop() != nullptr, opens);
        EXPECT_EQ(c.entryWell ? main->imagepath : main->mastheadPath, c.file);
        if (c.selected >= 0) {
            EXPECT_EQ(main->Blog->cell(2, c.entryWell ? 2 : 4), c.file);
            EXPECT_EQ(main->blogmasthead, QString());
        } else {
            EXPECT_EQ(main->blogmasthead, c.file);
            // Shown again whenever no entry is selected.
            select(1);
            select(-1);
            EXPECT_TRUE(isColour(main->Canvas2->backdrop(), Qt::green));
        }
    }
}

TEST_F(Editor, drawMastheadRedrawsTheWellsFromThePaths)
{
    struct Case {
        const char *name;
        int selected;
        QString blogmasthead, imagepath, mastheadPath;
        std::function<bool(const platform::Picture &)> entryWell, mastheadWell;
        QString mastheadPathAfter;
    };
    auto empty = [](auto &p) { return p == ResourcePicture::emptyimage(); };
    auto missingPict = [](auto &p) { return p == ResourcePicture::missingpict(); };
    auto blank = [](auto &p) { return p == nullptr; };
    auto green = [](auto &p) { return isColour(p, Qt::green); };
    auto blue = [](auto &p) { return isColour(p, Qt::blue); };
    const QString folder = dir.path();
    // With no entry selected, drawMasthead copies blogmasthead into mastheadPath only when
    // blogmasthead is not empty, so "kept" survives, and it leaves the entry well without a
    // picture. A folder path shows emptyimage and a missing file shows missingpict.
    const Case cases[] = {
        {"no entry, no blog masthead", -1, QString(), QString(), QStringLiteral("kept"), blank, empty,
         QStringLiteral("kept")},
        {"no entry, blog masthead gone", -1, missing, QString(), QString(), blank, missingPict, missing},
        {"no entry, blog masthead", -1, mastheadPicture, QString(), QString(), blank, green, mastheadPicture},
        {"entry, no pictures", 2, QString(), QString(), QString(), empty, empty, QString()},
        {"entry, folders", 2, QString(), folder, folder, empty, empty, folder},
        {"entry, files gone", 2, QString(), missing, missing, missingPict, missingPict, missing},
        {"entry, pictures", 2, QString(), entryPicture, mastheadPicture, blue, green, mastheadPicture},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        markClean();
        // Cleared first, so that each case sees only what drawMasthead itself puts in the entry
        // well.
        main->Canvas1->setBackdrop(nullptr);
        main->blogmasthead = c.blogmasthead;
        main->imagepath = c.imagepath;
        main->mastheadPath = c.mastheadPath;
        main->drawMasthead();
        EXPECT_TRUE(c.entryWell(main->Canvas1->backdrop()));
        EXPECT_TRUE(c.mastheadWell(main->Canvas2->backdrop()));
        EXPECT_EQ(main->mastheadPath, c.mastheadPathAfter);
        // Redrawing the wells never marks the blog changed.
        EXPECT_FALSE(main->dataHasChanged);
    }
}
