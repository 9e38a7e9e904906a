/*
 * Drives the inspector palette's style and links panes with simulated clicks and keystrokes, then
 * checks what the main window stores and shows. The first test sets title and link styles and adds
 * two links. It then saves, clears and reopens the blog, and expects the same strings, preview
 * fonts and refilled palette controls. The second test puts texts of about forty thousand
 * characters into the main window before the palette opens. It then presses Return on each field
 * that shows one, and expects every stored value and the changed flag to stay as they were.
 */
#include "blog/navigationlink.h"
#include "inspector/ui/palette_support.h"

#include <ostream>

// Makes gtest failure messages show a QString as its quoted text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using PanesRoundTrip = PaletteTest;

// findText gives -1 when no entry matches, and index -1 leaves the box with no current item, so a
// misspelt name shows up only as a later failed expectation.
void choose(QComboBox *popup, const char *item)
{
    popup->setCurrentIndex(popup->findText(QString::fromLatin1(item)));
}

// Types the text key by key and commits it with Return, as a user would, so the field's own commit
// handling runs rather than a bare setText.
void commit(QLineEdit *field, const QString &text)
{
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// What the user sets in the style and links panes is what a saved and
// reopened blog shows in the palette and the main window.
TEST_F(PanesRoundTrip, stylesFillsAndLinksComeBackFromTheDocument)
{
    Inspection *palette = openPalette();
    ASSERT_NE(palette, nullptr);
    // Strip position 160 shows the style pane, as the style pane fixture asserts; 200 shows the
    // links pane.
    clickStrip(palette, 160);
    choose(palette->selectElement, "title");
    choose(palette->fontFamily, "monospace");
    choose(palette->fontStyle, "italic");
    choose(palette->fontAlignment, "center");
    commit(palette->fontSize, QStringLiteral("20.5"));
    // Each click on a colour button takes the answer set on dialogs just before it.
    dialogs.colourAnswer = QColor(0, 0, 255);
    QTest::mouseClick(palette->fontColor, Qt::LeftButton);
    // The fill must be on before the fill colour button takes a click; 1,2,3 then goes into the
    // title's slot, index 1 of fontBgColor.
    palette->fontBgColorOn->click();
    dialogs.colourAnswer = QColor(1, 2, 3);
    QTest::mouseClick(palette->fontBgColor, Qt::LeftButton);
    // Only a colour set while link is chosen feeds linkColorString, checked after reopening.
    choose(palette->selectElement, "link");
    dialogs.colourAnswer = QColor(200, 100, 0);
    QTest::mouseClick(palette->fontColor, Qt::LeftButton);

    clickStrip(palette, 200);
    palette->addLink->click();
    commit(palette->theLink, QStringLiteral("Home"));
    // The comma and semicolon come back percent-encoded as %2C and %3B, so the comma between name
    // and address is the only one in the stored entry.
    commit(palette->theURL, QStringLiteral("http://x/?a=1,2;3"));
    palette->addLink->click();
    // The second link gets no address, so its stored entry ends in a bare comma.
    commit(palette->theLink, QStringLiteral("About me"));
    palette->theLinks->setFocus();

    // Captured before saving, so the reopened blog is compared with exactly what the panes
    // produced.
    const QString title = main->titleStyleString;
    const QStringList links = main->linkString;
    EXPECT_EQ(title, QStringLiteral("{font: italic 20.5 monospace; color:RGB(0,0,255); text-align:center}"));
    EXPECT_EQ(links, (QStringList {QStringLiteral("Home,http://x/?a=1%2C2%3B3"), QStringLiteral("About me,")}));

    const QString file = dir.filePath(QStringLiteral("roundtrip.blog"));
    ASSERT_TRUE(main->saveBlog(file));
    // Clearing must change the title style, or the equality after reopening would prove nothing.
    main->clearBlog();
    ASSERT_NE(main->titleStyleString, title);
    ASSERT_TRUE(main->openBlog(file));

    EXPECT_EQ(main->titleStyleString, title);
    EXPECT_EQ(main->linkColorString, QStringLiteral("{color:RGB(200,100,0)}"));
    EXPECT_EQ(main->fontBgColor.mid(0, 5),
              (QStringList {QString(), QStringLiteral("1,2,3"), QString(), QString(), QString()}));
    EXPECT_EQ(main->linkString, links);
    EXPECT_EQ(main->linktext->text(), QStringLiteral("Home  About me  "));
    // The preview shows the generic monospace family as Courier and the typed 20.5 as the whole
    // size 20; on a label, center is numbered 1.
    EXPECT_EQ(main->Headline->font().family(), QStringLiteral("Courier"));
    EXPECT_TRUE(main->Headline->font().italic());
    EXPECT_EQ(Main::previewTextSize(main->Headline), 20);
    EXPECT_EQ(main->previewAlignment(main->Headline), 1);
    EXPECT_EQ(main->Headline->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // The palette, open on the links pane, was refilled by the opening.
    ASSERT_EQ(palette->theLinks->rowCount(), 2);
    EXPECT_EQ(palette->theLinks->cell(0, 0), QStringLiteral("Home"));
    EXPECT_EQ(palette->theLinks->cell(0, 1), QStringLiteral("http://x/?a=1%2C2%3B3"));
    EXPECT_EQ(palette->theLinks->cell(1, 0), QStringLiteral("About me"));

    // Choosing the title again loads its controls from the preview, so the size field shows 20
    // while the stored string keeps 20.5.
    clickStrip(palette, 160);
    choose(palette->selectElement, "title");
    EXPECT_EQ(palette->fontFamily->currentText(), QStringLiteral("monospace"));
    EXPECT_EQ(palette->fontStyle->currentText(), QStringLiteral("italic"));
    EXPECT_EQ(palette->fontAlignment->currentText(), QStringLiteral("center"));
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("20"));
    EXPECT_EQ(palette->theFontColor, QColor(0, 0, 255));
    EXPECT_TRUE(palette->fontBgColorOn->isChecked());
    EXPECT_EQ(palette->theFontBgColor, QColor(1, 2, 3));
    // Neither the opening nor the reload of the style controls marks the blog.
    EXPECT_FALSE(main->dataHasChanged);
}

// Texts far longer than a line edit's usual limit load whole into the palette,
// so a commit of what it shows stores nothing new.
TEST_F(PanesRoundTrip, longTextsLoadWholeAndACommitLeavesTheBlogUnchanged)
{
    // Each text is 40000 characters plus a prefix, beyond QLineEdit's default maxLength of 32767.
    const QString title = QStringLiteral("Title ") + QString(40000, u't');
    const QString domain = QStringLiteral("example.org/") + QString(40000, u'd');
    const QString label = QStringLiteral("Label ") + QString(40000, u'l');
    const QString address = QStringLiteral("http://x/") + QString(40000, u'a');
    // Set before the palette opens, so the palette reads them as it opens.
    main->domainpath = domain;
    main->Blog->setCell(0, 0, title);
    main->linkString = {composeLink(label, address)};
    Inspection *palette = openPalette();
    ASSERT_NE(palette, nullptr);
    // Chooses the first entry, whose title main->selectedEntry must keep through every case.
    select(0);
    const QStringList links = main->linkString;
    // Strip positions of the panes that hold each field.
    enum { Server = 10, Entry = 60, Links = 200 };
    const struct {
        const char *name;
        int pane;
        platform::TextField *field;
        QString shown;
    } cases[] = {
        {"domain", Server, palette->TheDomainpath, domain},
        {"title", Entry, palette->EntryName, title},
        {"link name", Links, palette->theLink, label},
        {"link address", Links, palette->theURL, address},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clickStrip(palette, c.pane);
        // The link fields show the chosen row of the table, so the first row is chosen before they
        // are read.
        if (c.pane == Links)
            palette->theLinks->setListIndex(0);
        // Cleaned for each case, so a change stored by an earlier case cannot hide or fake this
        // one's.
        markClean();
        EXPECT_EQ(c.field->text(), c.shown);
        // Return commits exactly what the field shows; since that is the whole stored text,
        // nothing may change.
        QTest::keyClick(c.field, Qt::Key_Return);
        clickStrip(palette, c.pane);
        EXPECT_EQ(main->domainpath, domain);
        EXPECT_EQ(main->Blog->cell(0, 0), title);
        EXPECT_EQ(main->selectedEntry, title);
        EXPECT_EQ(main->linkString, links);
        EXPECT_FALSE(main->dataHasChanged);
    }
}
