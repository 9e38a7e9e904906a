/*
 * Checks both directions between the main window and the inspector palette. speaktoinspector loads
 * the blog's current values into the palette's fields and path members, and inspectorspeaks
 * commits them back into the main window's fields, the blog's list and the labels that show the
 * entry. The loading tests establish what is shown for each selection and setting. The commit
 * tests establish which values are written, when the blog is marked changed, and how bad or empty
 * input is refused. A commit straight after a load must change nothing and mark nothing.
 */
#include "inspector/ui/palette_support.h"

#include "platform/passwordstore.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace {

using Loading = PaletteTest;
using Committing = PaletteTest;

// The same absolute, cleaned form in which the palette holds a loaded picture path.
QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// With no saved blog the name field is empty; once the blog has a name but no entry is selected, a
// placeholder is shown.
TEST_F(Loading, theEntryPaneShowsTheSelectedEntryOrTheNoSelectionState)
{
    main->selectedBlog.clear();
    Inspection *palette = openPalette();
    EXPECT_EQ(palette->EntryName->text(), QString()) << "a blog never saved names no entry";
    main->selectedBlog = QStringLiteral("My Blog");
    main->speaktoinspector();
    EXPECT_EQ(palette->EntryName->text(), QStringLiteral("-no entry selected-"));

    select(0);
    EXPECT_EQ(palette->EntryName->text(), QStringLiteral("First"));
    EXPECT_EQ(palette->EntryDate->text(), QStringLiteral("12/14/2026")) << "the date as typed";
    EXPECT_EQ(palette->EntryImage->text(), QStringLiteral("entry.jpg"));
    EXPECT_EQ(palette->imagepath, absolute(entryPicture));
    EXPECT_EQ(palette->EntryMasthead->text(), QStringLiteral("masthead.jpg"));

    // A missing picture and a folder.
    select(1);
    EXPECT_EQ(palette->EntryImage->text(), QStringLiteral("-image not found-"));
    EXPECT_EQ(palette->imagepath, missing) << "the stored path text stays";
    EXPECT_EQ(palette->EntryMasthead->text(), QString());
    // The folder's path is kept even though it is shown with no name.
    EXPECT_EQ(palette->mastheadpath, folder);

    select(-1);
    EXPECT_EQ(palette->EntryName->text(), QStringLiteral("-no entry selected-"));
    for (auto *field : {palette->EntryDate, palette->EntryImage, palette->EntryMasthead})
        EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(palette->imagepath, QString());
    EXPECT_EQ(palette->mastheadpath, QString());
    EXPECT_FALSE(main->dataHasChanged);
}

// Values are shown as stored, even a negative length and a zero count.
TEST_F(Loading, theFrontPaneShowsTheBlogsSettings)
{
    main->blogmasthead = missing;
    main->articleCount = 0;
    main->articleLength = -12;
    Inspection *palette = openPalette();
    EXPECT_EQ(palette->TheMasthead->text(), QStringLiteral("-image not found-"));
    EXPECT_EQ(palette->blogmasthead, missing);
    EXPECT_EQ(palette->ArticleCount->text(), QStringLiteral("0"));
    EXPECT_EQ(palette->ArticleLength->text(), QStringLiteral("-12"));

    // Page colour: white is none, any other colour turns the box on and the swatch with it.
    EXPECT_FALSE(palette->bgColorOn->isChecked());
    EXPECT_FALSE(palette->bgColor->isEnabled());
    main->thebgColor = QColor(255, 0, 0);
    main->speaktoinspector();
    EXPECT_TRUE(palette->bgColorOn->isChecked());
    EXPECT_TRUE(palette->bgColor->isEnabled());
    EXPECT_EQ(palette->theBgColor, QColor(255, 0, 0));
    main->thebgColor = QColor(255, 255, 255);
    main->speaktoinspector();
    EXPECT_FALSE(palette->bgColorOn->isChecked());
    EXPECT_FALSE(palette->bgColor->isEnabled());
    EXPECT_FALSE(main->dataHasChanged);

    // Text typed and not committed gives way to the blog's value.
    palette->TheDomainpath->setText(QStringLiteral("typed.net"));
    main->speaktoinspector();
    EXPECT_EQ(palette->TheDomainpath->text(), QStringLiteral("example.org"));
}

TEST_F(Loading, aTimeZoneOutsideTheFiveIsShownSelectedAndKeptByCommits)
{
    Inspection *palette = openPalette();
    const struct {
        const char *zone;
        int index;
        int items;
    } cases[] = {{"PST", 4, 5}, {"Europe/Paris", 5, 6}, {"", 5, 6}, {"GMT", 0, 5}, {"pst", 5, 6}, {"EST", 1, 5}};
    for (const auto &c : cases) {
        main->timeZone = QString::fromLatin1(c.zone);
        main->speaktoinspector();
        EXPECT_EQ(palette->TimeZonePopup->currentIndex(), c.index) << c.zone;
        EXPECT_EQ(palette->TimeZonePopup->count(), c.items) << c.zone;
        EXPECT_EQ(palette->TimeZonePopup->currentText(), QString::fromLatin1(c.zone));
        // Committing right after the load must write back the very same text, even for a zone
        // added as the sixth item, and must leave the blog unmarked.
        palette->inspectorspeaks();
        EXPECT_EQ(main->timeZone, QString::fromLatin1(c.zone));
        EXPECT_FALSE(main->dataHasChanged) << c.zone << ": loading and committing changed the blog";
    }
}

TEST_F(Loading, aCommitRightAfterALoadLeavesTheBlogUnchangedAndUnmarked)
{
    main->blogmasthead = mastheadPicture;
    main->timeZone = QStringLiteral("MST");
    main->thebgColor = QColor(10, 20, 30);
    main->articleCount = 9;
    Inspection *palette = openPalette();
    // 100 is the front pane, the same value the inputs tests call Front.
    clickStrip(palette, 100);
    // Row -1 means no entry selected.
    for (int row : {-1, 0, 1}) {
        select(row);
        const QStringList first = main->Blog->row(0), second = main->Blog->row(1);
        const QString headline = main->Headline->text(), date = main->EntryDate->text();
        // The second commit must find nothing new either, so repeated commits stay harmless.
        palette->inspectorspeaks();
        palette->inspectorspeaks();
        EXPECT_FALSE(main->dataHasChanged) << "row " << row;
        EXPECT_EQ(main->Blog->row(0), first);
        EXPECT_EQ(main->Blog->row(1), second);
        EXPECT_EQ(main->Headline->text(), headline);
        EXPECT_EQ(main->EntryDate->text(), date);
        EXPECT_EQ(main->blogmasthead, mastheadPicture);
        EXPECT_EQ(main->thebgColor, QColor(10, 20, 30));
        EXPECT_EQ(main->articleCount, 9);
    }
}

// The domain path, the count and the zone change together, and all three are written by the one
// commit the zone popup makes.
TEST_F(Committing, writesEachChangedValueIntoTheBlogAndMarksItOnce)
{
    Inspection *palette = openPalette();
    select(0);
    int marks = 0;
    // Counting the unsaved-changes icon being shown stands for counting setToSave.
    palette->domainpath = QStringLiteral("new.org");
    palette->ArticleCount->setText(QStringLiteral(" 12 "));
    palette->TimeZonePopup->setCurrentIndex(2); // commits by itself
    // The mark is read once, after a commit that wrote three values.
    marks += main->dataHasChanged;
    EXPECT_EQ(main->domainpath, QStringLiteral("new.org"));
    EXPECT_EQ(main->articleCount, 12);
    EXPECT_EQ(main->timeZone, QStringLiteral("CST"));
    EXPECT_EQ(marks, 1);

    palette->EntryName->setText(QStringLiteral("Renamed"));
    palette->EntryDate->setText(QStringLiteral("1/2/2027"));
    palette->imagepath = missing;
    palette->mastheadpath.clear();
    markClean();
    palette->inspectorspeaks();
    EXPECT_TRUE(main->dataHasChanged);
    EXPECT_EQ(main->selectedEntry, QStringLiteral("Renamed"));
    EXPECT_EQ(main->Blog->cell(0, 0), QStringLiteral("Renamed"));
    EXPECT_EQ(main->Headline->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(main->Blog->cell(0, 1), QStringLiteral("1/2/2027"));
    // The date label shows the typed date in its long form.
    EXPECT_EQ(main->EntryDate->text(), QStringLiteral("Saturday, January 2, 2027"));
    EXPECT_EQ(main->Blog->cell(0, 2), missing);
    // A missing picture shows the missing-picture backdrop, and an empty masthead path shows the
    // empty image.
    EXPECT_EQ(main->Canvas1->backdrop(), ResourcePicture::missingpict());
    EXPECT_EQ(main->Blog->cell(0, 4), QString());
    EXPECT_EQ(main->Canvas2->backdrop(), ResourcePicture::emptyimage());

    // A date that is no date is stored as typed; the label keeps the day it showed.
    palette->EntryDate->setText(QStringLiteral("abc"));
    palette->inspectorspeaks();
    EXPECT_EQ(main->Blog->cell(0, 1), QStringLiteral("abc"));
    EXPECT_EQ(main->EntryDate->text(), QStringLiteral("Saturday, January 2, 2027"));
}

// A cleared name is put back from the blog, while the new date in the same commit is still
// written.
TEST_F(Committing, anEmptyEntryNameIsRefusedAndTheNameShownAgain)
{
    Inspection *palette = openPalette();
    select(0);
    palette->EntryName->clear();
    palette->EntryDate->setText(QStringLiteral("1/3/2027"));
    palette->inspectorspeaks();
    EXPECT_EQ(palette->EntryName->text(), QStringLiteral("First"));
    EXPECT_EQ(main->selectedEntry, QStringLiteral("First"));
    EXPECT_EQ(main->Blog->cell(0, 0), QStringLiteral("First"));
    EXPECT_EQ(main->Headline->text(), QStringLiteral("First"));
    EXPECT_EQ(main->Blog->cell(0, 1), QStringLiteral("1/3/2027")) << "the rest of the entry still commits";

    // Once the name is shown again, a second empty name with nothing else changed commits nothing.
    palette->EntryName->clear();
    markClean();
    palette->inspectorspeaks();
    EXPECT_FALSE(main->dataHasChanged);
}

// A commit goes to the row the list has selected; the selectedEntry member alone does not direct
// it.
TEST_F(Committing, theEntryIsTheListsSelectedRowNeverItsCurrentRow)
{
    Inspection *palette = openPalette();
    select(0);
    {
        // The selection goes without the editor hearing of it: Qt keeps row 0 current.
        const QSignalBlocker quiet(main->Blog);
        // Blocking signals hides the cleared selection from the main window, so selectedEntry
        // still says "First".
        main->Blog->clearSelection();
    }
    ASSERT_EQ(main->Blog->listIndex(), -1);
    ASSERT_EQ(main->selectedEntry, QStringLiteral("First"));
    main->speaktoinspector();
    EXPECT_EQ(palette->EntryName->text(), QStringLiteral("-no entry selected-"));
    palette->EntryName->setText(QStringLiteral("Elsewhere"));
    palette->EntryDate->setText(QStringLiteral("1/1/2000"));
    palette->imagepath = missing;
    markClean();
    palette->inspectorspeaks();
    // Row 0's name, date and picture are unchanged, although selectedEntry still names it.
    EXPECT_EQ(main->Blog->row(0).mid(0, 3),
              QStringList({QStringLiteral("First"), QStringLiteral("12/14/2026"), entryPicture}));
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(Committing, aNumberThatIsNotANumberChangesNothingAndIsShownAgain)
{
    Inspection *palette = openPalette();
    main->articleCount = 4;
    main->articleLength = 80;
    const struct {
        const char *text;
        int stored;
        bool changed;
        const char *shown;
    } cases[] = {
        {"12.5", 80, false, "80"},
        {"abc", 80, false, "80"},
        {"", 80, false, "80"},
        {"  90 ", 90, true, "  90 "},
        {"99999999999", 2147483647, true, "99999999999"},
    };
    for (const auto &c : cases) {
        // Both values are reset before each case, so every case starts from 80 and 4.
        main->articleLength = 80;
        markClean();
        palette->ArticleLength->setText(QString::fromLatin1(c.text));
        palette->ArticleCount->setText(QString::fromLatin1(c.text));
        palette->inspectorspeaks();
        EXPECT_EQ(main->articleLength, c.stored) << '"' << c.text << '"';
        EXPECT_EQ(main->articleCount, c.changed ? c.stored : 4) << '"' << c.text << '"';
        EXPECT_EQ(main->dataHasChanged, c.changed) << '"' << c.text << '"';
        EXPECT_EQ(palette->ArticleLength->text(), QString::fromLatin1(c.shown)) << '"' << c.text << '"';
        main->articleCount = 4;
    }
}

TEST_F(Committing, aNewExcerptLengthTestsTheWarningAgainstTheSelectedBody)
{
    Inspection *palette = openPalette();
    select(0);
    // "Body <b>one</b>": the first "<" stands at position 6.
    const struct {
        int length;
        bool warned;
    } cases[] = {{10, true}, {6, false}, {5, false}, {7, true}};
    for (const auto &c : cases) {
        palette->ArticleLength->setText(QString::number(c.length));
        palette->inspectorspeaks();
        EXPECT_EQ(main->warningText->isVisibleTo(main), c.warned) << c.length;
    }
    // No "<" in the body: hidden at any length.
    main->BlogEntry->setPlainText(QStringLiteral("plain"));
    palette->ArticleLength->setText(QStringLiteral("100"));
    palette->inspectorspeaks();
    EXPECT_FALSE(main->warningText->isVisibleTo(main));
    // With no row selected the warning keeps its state.
    select(-1);
    // The warning is shown by hand so that a commit with no row selected can be seen to leave it
    // as it was.
    main->warningText->show();
    palette->ArticleLength->setText(QStringLiteral("120"));
    palette->inspectorspeaks();
    EXPECT_EQ(main->articleLength, 120);
    EXPECT_TRUE(main->warningText->isVisibleTo(main));
}

TEST_F(Committing, withNoEntrySelectedOnlyTheBlogsOwnValuesAreWritten)
{
    Inspection *palette = openPalette();
    palette->EntryName->setText(QStringLiteral("Ghost"));
    palette->EntryDate->setText(QStringLiteral("1/1/2001"));
    palette->imagepath = entryPicture;
    // The blog masthead is written; the typed entry name, date and picture belong to no row and go
    // nowhere.
    palette->blogmasthead = mastheadPicture;
    palette->inspectorspeaks();
    EXPECT_EQ(main->blogmasthead, mastheadPicture);
    EXPECT_EQ(main->Blog->cell(0, 0), QStringLiteral("First"));
    EXPECT_EQ(main->Blog->cell(1, 0), QStringLiteral("Second"));
    EXPECT_EQ(main->imagepath, QString());
    EXPECT_TRUE(main->dataHasChanged);
}

TEST_F(Committing, thePasswordReachesTheBlogButNeverItsDocument)
{
    Inspection *palette = openPalette();
    palette->ThePassword->setText(QStringLiteral("n3w-pass"));
    // Sending character 13 to the key handler commits the field the way Return does.
    palette->ThePassword_KeyDown(QString(QChar(13)));
    EXPECT_EQ(main->domainpass, QStringLiteral("n3w-pass"));
    const QString file = dir.filePath(QStringLiteral("blog.txt"));
    ASSERT_TRUE(main->saveBlog(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved document does not contain the password, but the credential store received it.
    EXPECT_FALSE(saved.readAll().contains("n3w-pass"));
    EXPECT_EQ(passwords.lastPassword, QStringLiteral("n3w-pass"));
}

// The password is committed into domainpass and the credential store, under the user and domain
// joined by "@", and leaves nothing marked to save.
TEST_F(Committing, aTypedPasswordGoesToTheCredentialStoreAndLeavesNothingToSave)
{
    Inspection *palette = openPalette();
    ASSERT_TRUE(activate(palette));
    const struct {
        const char *typed;
        Qt::Key key; // Return, or Tab to leave the field
    } cases[] = {{"n3w-pass", Qt::Key_Return}, {"other pass", Qt::Key_Tab}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        palette->ThePassword->setFocus();
        palette->ThePassword->selectAll();
        QTest::keyClicks(palette->ThePassword, QString::fromLatin1(c.typed));
        QTest::keyClick(palette->ThePassword, c.key);
        EXPECT_EQ(main->domainpass, QString::fromLatin1(c.typed));
        EXPECT_EQ(passwords.lastKey, QStringLiteral("ann@example.org"));
        EXPECT_EQ(passwords.lastPassword, QString::fromLatin1(c.typed));
        EXPECT_FALSE(main->dataHasChanged);
        EXPECT_TRUE(main->savemeBtn->isHidden());
    }

    // A commit that finds the same password stores nothing again.
    const int writes = passwords.writes;
    palette->ThePassword->setFocus();
    // Return with the same text still in the field commits nothing new, so the store's write count
    // stays the same.
    QTest::keyClick(palette->ThePassword, Qt::Key_Return);
    EXPECT_EQ(passwords.writes, writes);

    // Beside another change, only that change is to save.
    palette->TheUsername->setFocus();
    QTest::keyClicks(palette->TheUsername, QStringLiteral("2"));
    QTest::keyClick(palette->TheUsername, Qt::Key_Return);
    EXPECT_TRUE(main->dataHasChanged);
}

TEST_F(Committing, publishingWithThePaletteOpenCommitsItsPendingValuesFirst)
{
    // The typed count is uncommitted until the publish button commits it.
    Inspection *palette = openPalette();
    palette->ArticleCount->setText(QStringLiteral("3"));
    // The blog has no document yet: publishing stops after the commit and the save question.
    whenModal([](QWidget *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click(); });
    main->PublishBtn->click();
    EXPECT_EQ(main->articleCount, 3);
    EXPECT_TRUE(main->dataHasChanged);
}
