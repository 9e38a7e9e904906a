/*
 * Drives the inspector palette the way a user does, by typed keys, focus changes, clicks on the
 * steppers and swatches, and answers from stubbed file and colour dialogs. Each test opens the
 * palette through the PaletteTest fixture and shows a pane with clickStrip. It clears the unsaved
 * mark with markClean, acts on a widget, and then reads the main window's fields and
 * dataHasChanged to see what was committed. The tests establish when a field commits, what it
 * writes, and when a commit that finds nothing new leaves the blog unmarked.
 */
#include "inspector/ui/palette_support.h"

#include <QSignalSpy>

namespace {

using Inputs = PaletteTest;
using Swatch = PaletteTest;

// Stored picture paths are compared in this absolute, cleaned form, so a relative answer from the
// dialog is expected back as this.
QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The values clickStrip is given to show the server, entry and front panes.
enum { Server = 10, Entry = 60, Front = 100 };

} // namespace

// Typing alone must not commit; Return or Enter must commit, and the key must still reach the
// field as a returnPressed signal.
TEST_F(Inputs, aTextFieldCommitsOnReturnAndEnterAndTheKeyStillReachesIt)
{
    Inspection *palette = openPalette();
    select(0);
    const struct {
        platform::TextField *field;
        int pane;
        const char *typed;
        Qt::Key key;
        std::function<QString()> stored;
        // Only the password case sets this to false, so every other commit is expected to mark the
        // blog changed.
        bool marksChanged = true; // the password is not written into the document
    } cases[] = {
        {palette->TheDomainpath, Server, "new.org", Qt::Key_Return, [&] { return main->domainpath; }},
        {palette->TheUsername, Server, "bob", Qt::Key_Enter, [&] { return main->domainuser; }},
        {palette->ThePassword, Server, "pw 2", Qt::Key_Return, [&] { return main->domainpass; }, false},
        {palette->EntryName, Entry, "Renamed", Qt::Key_Enter, [&] { return main->Blog->cell(0, 0); }},
        {palette->EntryDate, Entry, "2/2/2027", Qt::Key_Return, [&] { return main->Blog->cell(0, 1); }},
        {palette->ArticleCount, Front, "8", Qt::Key_Return, [&] { return QString::number(main->articleCount); }},
        {palette->ArticleLength, Front, "90", Qt::Key_Enter, [&] { return QString::number(main->articleLength); }},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        clickStrip(palette, c.pane);
        // Each case starts unmarked, so dataHasChanged afterwards reflects only this case's
        // commit.
        markClean();
        c.field->clear();
        QTest::keyClicks(c.field, typed);
        EXPECT_NE(c.stored(), typed) << c.typed << ": committed before Return or Enter";
        EXPECT_FALSE(main->dataHasChanged) << c.typed;
        // The spy is made after the typing, so it counts only the Return or Enter click that
        // follows.
        QSignalSpy reached(c.field, &QLineEdit::returnPressed);
        QTest::keyClick(c.field, c.key);
        EXPECT_EQ(c.stored(), typed) << c.typed;
        EXPECT_EQ(main->dataHasChanged, c.marksChanged) << c.typed;
        EXPECT_EQ(reached.count(), 1) << c.typed << ": the key was withheld from the field";
        EXPECT_EQ(c.field->text(), typed);
    }
}

// Focus changes need the palette to be the active window, which is why activate is asserted first.
TEST_F(Inputs, aTextFieldCommitsEachTimeItLosesTheFocus)
{
    Inspection *palette = openPalette();
    ASSERT_TRUE(activate(palette));
    palette->TheDomainpath->setFocus();
    QTest::keyClicks(palette->TheDomainpath, QStringLiteral(".net"));
    // Moving focus away commits the typed text, which is appended to the fixture's "example.org".
    palette->TheUsername->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(main->domainpath, QStringLiteral("example.org.net"));
    EXPECT_TRUE(main->dataHasChanged);

    // Return, then a change of focus: the second commit finds nothing to write.
    QTest::keyClicks(palette->TheUsername, QStringLiteral("2"));
    QTest::keyClick(palette->TheUsername, Qt::Key_Return);
    EXPECT_EQ(main->domainuser, QStringLiteral("ann2"));
    markClean();
    // "ann2" was already committed by Return, so the commit on losing focus finds the blog
    // unchanged and marks nothing.
    palette->ThePassword->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(main->dataHasChanged);
}

// Return in the entry date commits the entry and number fields, but the server field's pending
// text is left uncommitted, so domainpath keeps "example.org".
TEST_F(Inputs, aServerFieldKeepsItsTextUntilItsOwnCommitWhileEntryAndNumberFieldsGoWithAnyCommit)
{
    Inspection *palette = openPalette();
    select(0);
    palette->TheDomainpath->setText(QStringLiteral("pending.org"));
    palette->EntryName->setText(QStringLiteral("Pending name"));
    palette->ArticleLength->setText(QStringLiteral("70"));
    QTest::keyClick(palette->EntryDate, Qt::Key_Return);
    EXPECT_EQ(main->domainpath, QStringLiteral("example.org"));
    EXPECT_EQ(main->Blog->cell(0, 0), QStringLiteral("Pending name"));
    EXPECT_EQ(main->articleLength, 70);

    // The picture names are only shown: typing into them changes nothing.
    markClean();
    QTest::keyClicks(palette->EntryImage, QStringLiteral("x.jpg"));
    QTest::keyClick(palette->EntryImage, Qt::Key_Return);
    QTest::keyClicks(palette->TheMasthead, QStringLiteral("y.jpg"));
    QTest::keyClick(palette->TheMasthead, Qt::Key_Return);
    // The entry's picture cell still holds the fixture's picture, and the blog masthead stays
    // empty.
    EXPECT_EQ(main->Blog->cell(0, 2), entryPicture);
    EXPECT_EQ(main->blogmasthead, QString());
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(Inputs, theSteppersStepFromTheFieldsTextWithTheirFloorsAndCommit)
{
    Inspection *palette = openPalette();
    clickStrip(palette, Front);
    // The count's floor is 0, so 0 stepped down stays 0. The length's floor is 40, so 42 and 30
    // stepped down both give 40. The length steps by 5 and the count by 1. A count of 2147483647
    // stepped up stays at that value.
    const struct {
        platform::TextField *field;
        platform::UpDownArrows *arrows;
        const char *start;
        bool up;
        const char *shown;
        std::function<int()> stored;
        int expected;
    } cases[] = {
        {palette->ArticleCount, palette->UpDownArrows1, "3", false, "2", [&] { return main->articleCount; }, 2},
        {palette->ArticleCount, palette->UpDownArrows1, "0", false, "0", [&] { return main->articleCount; }, 0},
        {palette->ArticleCount, palette->UpDownArrows1, "99", true, "100", [&] { return main->articleCount; }, 100},
        {palette->ArticleCount, palette->UpDownArrows1, "12", true, "13", [&] { return main->articleCount; }, 13},
        {palette->ArticleCount, palette->UpDownArrows1, "2147483647", true, "2147483647",
         [&] { return main->articleCount; }, 2147483647},
        {palette->ArticleLength, palette->UpDownArrows2, "65", true, "70", [&] { return main->articleLength; }, 70},
        {palette->ArticleLength, palette->UpDownArrows2, "42", false, "40", [&] { return main->articleLength; }, 40},
        {palette->ArticleLength, palette->UpDownArrows2, "40", false, "40", [&] { return main->articleLength; }, 40},
        {palette->ArticleLength, palette->UpDownArrows2, "30", false, "40", [&] { return main->articleLength; }, 40},
        {palette->ArticleLength, palette->UpDownArrows2, "30", true, "35", [&] { return main->articleLength; }, 35},
        // No number: the blog's value comes back and nothing is stepped.
        {palette->ArticleLength, palette->UpDownArrows2, "7.5", true, "35", [&] { return main->articleLength; }, 35},
    };
    // Each case types a start value without committing it, so the stepper has to read the field's
    // text rather than the blog's value.
    for (const auto &c : cases) {
        c.field->setText(QString::fromLatin1(c.start));
        // The point (6, 4) clicks the up arrow and (6, 19) clicks the down arrow.
        const QPoint half(6, c.up ? 4 : 19);
        QTest::mouseClick(c.arrows, Qt::LeftButton, {}, half);
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.shown)) << c.start << (c.up ? " up" : " down");
        EXPECT_EQ(c.stored(), c.expected) << c.start << (c.up ? " up" : " down");
    }
    // Stepping to the value the blog holds marks nothing.
    main->articleCount = 0;
    palette->ArticleCount->setText(QStringLiteral("0"));
    markClean();
    QTest::mouseClick(palette->UpDownArrows1, Qt::LeftButton, {}, QPoint(6, 19));
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(Inputs, chooseImageStoresTheChosenPicturesAbsolutePathWhereItBelongs)
{
    Inspection *palette = openPalette();
    // The dialog answers with a relative path, so the test can check that the path is stored in
    // absolute form.
    const QString relativeAnswer = QDir::current().relativeFilePath(mastheadPicture);

    // The blog masthead, with or without an entry.
    clickStrip(palette, Front);
    dialogs.openAnswers = {relativeAnswer};
    palette->PushButton1->click();
    // The picture dialog is asked for JPEG files only.
    EXPECT_EQ(dialogs.filtersAsked, QStringList(QStringLiteral("image/jpeg")));
    EXPECT_EQ(palette->TheMasthead->text(), QStringLiteral("masthead.jpg"));
    EXPECT_EQ(main->blogmasthead, absolute(mastheadPicture));
    EXPECT_TRUE(main->dataHasChanged);

    // An entry picture with no entry selected changes nothing in the blog.
    clickStrip(palette, Entry);
    markClean();
    dialogs.openAnswers = {entryPicture};
    // With no entry selected, the name is shown but nothing reaches the blog.
    palette->PushButton2->click();
    EXPECT_EQ(palette->EntryImage->text(), QStringLiteral("entry.jpg"));
    EXPECT_FALSE(main->dataHasChanged);
    // Reloading the palette from the main window clears the name, because nothing was stored.
    main->speaktoinspector();
    EXPECT_EQ(palette->EntryImage->text(), QString());

    // The second entry: picture and masthead go into its cells, each into its own.
    select(1);
    // mastheadPath is changed without a reload, to show that choosing the entry picture does not
    // copy it into the entry's masthead cell.
    main->mastheadPath = QStringLiteral("/changed/without/a/load.jpg");
    dialogs.openAnswers = {entryPicture};
    palette->PushButton2->click();
    EXPECT_EQ(main->Blog->cell(1, 2), absolute(entryPicture));
    EXPECT_EQ(main->Blog->cell(1, 4), folder) << "the masthead stays as the main window holds it";
    EXPECT_EQ(main->mastheadPath, QStringLiteral("/changed/without/a/load.jpg"));
    dialogs.openAnswers = {mastheadPicture};
    palette->PushButton3->click();
    EXPECT_EQ(main->Blog->cell(1, 4), absolute(mastheadPicture));
    EXPECT_EQ(palette->EntryMasthead->text(), QStringLiteral("masthead.jpg"));

    // The file the blog already holds, and a cancelled dialog, mark nothing.
    markClean();
    dialogs.openAnswers = {entryPicture};
    palette->PushButton2->click();
    // The masthead's shown name is left as it was when the dialog is cancelled.
    palette->PushButton3->click();
    EXPECT_FALSE(main->dataHasChanged);
    EXPECT_EQ(palette->EntryMasthead->text(), QStringLiteral("masthead.jpg"));
}

// Red page colour loads with the box checked, so the first click turns it off.
TEST_F(Inputs, theColorBoxSwitchesThePageColourOffByItselfAndTheSwatchPicksOne)
{
    main->thebgColor = QColor(255, 0, 0);
    Inspection *palette = openPalette();
    clickStrip(palette, Front);
    ASSERT_TRUE(palette->bgColorOn->isChecked());
    markClean();

    // Turning the box off writes white, disables the swatch, and marks the blog.
    QTest::mouseClick(palette->bgColorOn, Qt::LeftButton);
    EXPECT_EQ(main->thebgColor, QColor(255, 255, 255));
    EXPECT_TRUE(main->dataHasChanged);
    EXPECT_FALSE(palette->bgColor->isEnabled());
    EXPECT_EQ(palette->theBgColor, QColor(255, 255, 255));

    markClean();
    // Turning the box back on only enables the swatch; the colour stays white and nothing is
    // marked.
    QTest::mouseClick(palette->bgColorOn, Qt::LeftButton);
    EXPECT_TRUE(palette->bgColor->isEnabled());
    EXPECT_FALSE(main->dataHasChanged);
    QTest::mouseClick(palette->bgColorOn, Qt::LeftButton);
    EXPECT_FALSE(main->dataHasChanged) << "off while already white writes nothing";
    QTest::mouseClick(palette->bgColorOn, Qt::LeftButton);

    dialogs.colourAnswer = QColor(0, 0, 255);
    // A click on the enabled swatch opens the stubbed picker, and its answer is stored and marked.
    QTest::mouseClick(palette->bgColor, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(main->thebgColor, QColor(0, 0, 255));
    EXPECT_TRUE(main->dataHasChanged);

    // White picked in the swatch is stored like any colour; the next load shows the box off.
    dialogs.colourAnswer = QColor(255, 255, 255);
    QTest::mouseClick(palette->bgColor, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(main->thebgColor, QColor(255, 255, 255));
    EXPECT_TRUE(palette->bgColorOn->isChecked());
    // Only a reload turns the box off for white; picking white in the swatch leaves the box
    // checked until then.
    main->speaktoinspector();
    EXPECT_FALSE(palette->bgColorOn->isChecked());
    EXPECT_FALSE(palette->bgColor->isEnabled());
}

// A 20-by-20 swatch with a grey outline through x and y of 0 and 18 and its colour from 2 to 17.
TEST_F(Swatch, isDrawnAsAGreyFrameWithItsColourInside)
{
    main->thebgColor = QColor(255, 0, 0);
    Inspection *palette = openPalette();
    clickStrip(palette, Front);
    const QImage picture = palette->bgColor->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(20, 20));
    const QColor grey(165, 165, 165), red(255, 0, 0);
    const QPoint frame[] = {{0, 0}, {18, 0}, {0, 18}, {18, 18}, {9, 0}, {0, 9}, {18, 9}, {9, 18}};
    for (QPoint p : frame)
        EXPECT_EQ(picture.pixelColor(p), grey) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(2, 2), QPoint(17, 17), QPoint(2, 17), QPoint(17, 2), QPoint(10, 10)})
        EXPECT_EQ(picture.pixelColor(p), red) << p.x() << "," << p.y();
    // These pixels, just inside and just outside the frame, are expected to be neither grey nor
    // the colour.
    for (QPoint p : {QPoint(1, 1), QPoint(19, 19), QPoint(19, 5), QPoint(1, 10)}) {
        EXPECT_NE(picture.pixelColor(p), grey) << p.x() << "," << p.y();
        EXPECT_NE(picture.pixelColor(p), red) << p.x() << "," << p.y();
    }

    // A new palette paints the text colour black and the fill white until loaded.
    EXPECT_EQ(palette->fontColor->grab().toImage().pixelColor(10, 10), QColor(0, 0, 0));
    EXPECT_EQ(palette->fontBgColor->grab().toImage().pixelColor(10, 10), QColor(255, 255, 255));
}

// The picker starts from the current colour and, when cancelled, leaves the swatch, the palette's
// colour and the blog untouched.
TEST_F(Swatch, opensThePickerOnReleaseOnlyWhenEnabledAndACancelChangesNothing)
{
    main->thebgColor = QColor(0, 128, 0);
    Inspection *palette = openPalette();
    clickStrip(palette, Front);
    markClean();

    // A release outside the swatch after a press on it still opens the picker.
    QTest::mousePress(palette->bgColor, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialogs.coloursStartedFrom.isEmpty()) << "the picker opens on the release";
    // The release lands outside the 20-by-20 swatch but still opens the picker, because the press
    // was on it.
    QTest::mouseRelease(palette->bgColor, Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_EQ(dialogs.coloursStartedFrom.size(), 1);
    EXPECT_EQ(dialogs.coloursStartedFrom.first(), QColor(0, 128, 0));
    EXPECT_EQ(dialogs.colourPrompts.first(), QStringLiteral("Select a color:"));
    EXPECT_EQ(palette->theBgColor, QColor(0, 128, 0)) << "a cancelled picker changes nothing";
    EXPECT_EQ(palette->bgColor->grab().toImage().pixelColor(10, 10), QColor(0, 128, 0));
    EXPECT_FALSE(main->dataHasChanged);

    // Disabled swatches take no clicks.
    QTest::mouseClick(palette->bgColorOn, Qt::LeftButton);
    markClean();
    QTest::mouseClick(palette->bgColor, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(palette->fontBgColor, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(dialogs.coloursStartedFrom.size(), 1);
    EXPECT_FALSE(main->dataHasChanged);
}
