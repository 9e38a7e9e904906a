/*
 * Tests drive the inspector palette window as a user would: it opens from the main window's
 * inspector button, and each control has a starting place and state. A press and release on the
 * tool strip picks one of five panes, each with its own height, title and highlight canvas. The
 * tests also cover when edits reach the blog, closing and reopening, and each pane's tab order.
 * Every test starts from the fixture's blog of two entries and gets the window through
 * openPalette. Panes are switched with clickStrip, which always presses Canvas1 at (20, 10) and
 * releases at the given x.
 */
#include "inspector/ui/palette_support.h"

#include <QLineEdit>

namespace {

using Palette = PaletteTest;

// Reads the whole window's height, which is the value a pane switch resizes and the figure each
// pane is checked against.
int paletteHeight(Inspection *palette)
{
    return palette->height();
}

// Maps the control's top-left corner up through its parents into palette coordinates, so controls
// nested inside PagePanel1's pages compare directly with window coordinates.
QRect inWindow(Inspection *palette, QWidget *control)
{
    return QRect(control->mapTo(palette, QPoint(0, 0)), control->size());
}

} // namespace

TEST_F(Palette, theInspectorButtonOpensItOnTheServerPaneFilledFromTheBlog)
{
    // Selects the first entry so that the button's deselection, checked below, has something to
    // clear.
    select(0);
    EXPECT_EQ(Inspection::openInstance(), nullptr) << "nothing opens the palette at start";
    Inspection *palette = openPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(App::instance()->inspectorIsOpen);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Server"));
    // 230 by 224 is the Server pane's size; the strip test below reuses 224 as heights[0].
    EXPECT_EQ(palette->width(), 230);
    EXPECT_EQ(paletteHeight(palette), 224);
    EXPECT_EQ(palette->PagePanel1->currentIndex(), 0);
    EXPECT_TRUE(palette->windowFlags() & Qt::Tool);
    // Only Canvas3, the highlight for pane 0, shows; the loop checks the other four highlights
    // stay hidden.
    EXPECT_TRUE(palette->Canvas3->isVisibleTo(palette));
    for (auto *hidden : {palette->Canvas4, palette->Canvas5, palette->Canvas6, palette->Canvas7})
        EXPECT_FALSE(hidden->isVisibleTo(palette));
    EXPECT_EQ(palette->TheDomainpath->text(), QStringLiteral("example.org"));
    EXPECT_EQ(palette->TheUsername->text(), QStringLiteral("ann"));
    EXPECT_EQ(palette->ThePassword->text(), QStringLiteral("secret"));
    EXPECT_EQ(palette->ThePassword->echoMode(), QLineEdit::Password);
    // The button deselects the entry first.
    EXPECT_EQ(main->Blog->listIndex(), -1);
    EXPECT_EQ(palette->EntryName->text(), QStringLiteral("-no entry selected-"));
    // Loading the fields into a freshly opened palette must not count as an edit.
    EXPECT_FALSE(main->dataHasChanged);

    // Using it again while open keeps the same window where it stands.
    clickStrip(palette, 100);
    chooseMenu("ToolsInspector");
    EXPECT_EQ(Inspection::openInstance(), palette);
    EXPECT_EQ(palette->PagePanel1->currentIndex(), 2);
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("RSS"));
    EXPECT_EQ(paletteHeight(palette), 359);
}

TEST_F(Palette, itsControlsStandAtTheirDesignedPlacesWithTheirStartingStates)
{
    Inspection *palette = openPalette();
    // Every named control must exist on the palette, wherever its page is.
    const char *const names[]
        = {"Canvas1",      "Canvas3",      "Canvas4",       "Canvas5",       "Canvas6",       "Canvas7",
           "Line1",        "PagePanel1",   "StaticText1",   "TheDomainpath", "StaticText2",   "TheUsername",
           "StaticText3",  "ThePassword",  "StaticText4",   "EntryName",     "StaticText16",  "EntryDate",
           "StaticText17", "EntryImage",   "Separator3",    "PushButton2",   "StaticText18",  "EntryMasthead",
           "PushButton3",  "StaticText6",  "StaticText7",   "ArticleCount",  "StaticText8",   "ArticleLength",
           "TheMasthead",  "StaticText15", "PushButton1",   "Separator2",    "bgColor",       "StaticText5",
           "bgColorOn",    "Separator4",   "UpDownArrows1", "UpDownArrows2", "TimeZonePopup", "StaticText23",
           "StaticText9",  "fontColor",    "fontAlignment", "fontBgColorOn", "Separator1",    "StaticText10",
           "StaticText11", "fontFamily",   "StaticText19",  "StaticText20",  "selectElement", "Separator5",
           "StaticText21", "fontStyle",    "StaticText12",  "fontSize",      "fontBgColor",   "fontSizeArrows",
           "StaticText13", "StaticText22", "theLink",       "StaticText14",  "theURL",        "theLinks",
           "addLink",      "removeLink"};
    // Guards the list length so that a name dropped from the table fails here instead of going
    // unchecked.
    ASSERT_EQ(std::size(names), 68u);
    QStringList disabled;
    for (const char *name : names) {
        // findChild searches all descendants by objectName, so controls on pages that are not
        // shown are found too.
        QWidget *control = palette->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        // Names are collected in table order; the joined string below depends on that order.
        if (!control->isEnabled())
            disabled << QString::fromLatin1(name);
    }
    EXPECT_EQ(disabled.join(QLatin1Char(' ')), QStringLiteral("bgColor fontBgColor removeLink"));

    // Positions are the design's window coordinates on every page.
    const struct {
        QWidget *control;
        QRect designed;
    } places[] = {
        {palette->Canvas1, {0, 0, 230, 27}},
        {palette->Canvas7, {185, 0, 44, 26}},
        {palette->Line1, {0, 28, 230, 1}},
        {palette->TheDomainpath, {20, 61, 190, 20}},
        {palette->ThePassword, {20, 181, 190, 20}},
        {palette->EntryDate, {92, 92, 118, 19}},
        {palette->PushButton3, {60, 273, 110, 18}},
        {palette->bgColor, {137, 303, 20, 20}},
        {palette->TimeZonePopup, {152, 232, 58, 18}},
        {palette->fontColor, {59, 132, 20, 20}},
        {palette->fontSizeArrows, {128, 288, 13, 23}},
        {palette->theLinks, {20, 130, 189, 100}},
        {palette->removeLink, {56, 242, 24, 20}},
    };
    // Canvas7 at x 185 starts exactly where the strip test's pane 4 band begins.
    for (const auto &p : places)
        EXPECT_EQ(inWindow(palette, p.control), p.designed) << p.control->objectName().toStdString();

    EXPECT_EQ(palette->ArticleCount->text(), QStringLiteral("5"));
    EXPECT_EQ(palette->ArticleLength->text(), QStringLiteral("65"));
    // This tests the flag bit only, so vertical alignment bits may also be set.
    EXPECT_TRUE(palette->ArticleCount->alignment() & Qt::AlignRight);
    EXPECT_EQ(palette->StaticText9->text(), QStringLiteral("Color & Alignment"));
    EXPECT_TRUE(palette->StaticText1->font().bold());
    EXPECT_FALSE(palette->StaticText16->font().bold());
    EXPECT_EQ(palette->selectElement->count(), 7);
    EXPECT_EQ(palette->selectElement->currentText(), QStringLiteral("masthead"));
    EXPECT_EQ(palette->fontFamily->itemText(4), QStringLiteral("monospace"));
    EXPECT_EQ(palette->TimeZonePopup->itemText(4), QStringLiteral("PST"));
    // The colours are kept in fields on the palette, not read back from the swatch widgets.
    EXPECT_EQ(palette->theFontColor, QColor(0, 0, 0));
    EXPECT_EQ(palette->theFontBgColor, QColor(255, 255, 255));
}

TEST_F(Palette, closingEndsItAndTheNextUseOpensAFreshOne)
{
    Inspection *palette = openPalette();
    // Moves to pane 4 and disturbs several states, so the reopen below shows that none of them
    // outlive the window.
    clickStrip(palette, 200);
    palette->removeLink->setEnabled(true);
    palette->theFontColor = Qt::red;
    palette->selectElement->setCurrentIndex(5);
    clickCloseBox(palette);
    // Runs pending deferred deletions so openInstance reflects the destroyed window.
    flushDeletes();
    EXPECT_FALSE(App::instance()->inspectorIsOpen);
    EXPECT_EQ(Inspection::openInstance(), nullptr);

    // Publishing while it is closed does not make it.
    main->PublishBtn->click();
    EXPECT_EQ(Inspection::openInstance(), nullptr);

    palette = openPalette();
    EXPECT_EQ(palette->PagePanel1->currentIndex(), 0);
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Server"));
    EXPECT_EQ(paletteHeight(palette), 224);
    EXPECT_TRUE(palette->Canvas3->isVisibleTo(palette));
    EXPECT_FALSE(palette->Canvas7->isVisibleTo(palette));
    EXPECT_FALSE(palette->removeLink->isEnabled());
    EXPECT_EQ(palette->theFontColor, QColor(0, 0, 0));
    EXPECT_EQ(palette->selectElement->currentIndex(), 0);
}

TEST_F(Palette, theStripChoosesThePaneByTheReleasePositionAlone)
{
    Inspection *palette = openPalette();
    const struct {
        int x;
        int pane;
    } cases[]
        = {{46, 0}, {47, 1}, {92, 1}, {93, 2}, {138, 2}, {139, 3}, {184, 3}, {185, 4}, {230, 4}, {-30, 0}, {0, 0}};
    const int heights[] = {224, 320, 359, 333, 286};
    const char *titles[] = {"Server", "Page", "RSS", "Text", "Link"};
    // Indexed like the panes, so highlights[i] is the canvas that must be the only visible one
    // when pane i is chosen.
    platform::Canvas *highlights[]
        = {palette->Canvas3, palette->Canvas4, palette->Canvas5, palette->Canvas6, palette->Canvas7};
    for (const auto &c : cases) {
        clickStrip(palette, c.x);
        EXPECT_EQ(palette->PagePanel1->currentIndex(), c.pane) << "x = " << c.x;
        EXPECT_EQ(paletteHeight(palette), heights[c.pane]) << "x = " << c.x;
        EXPECT_EQ(palette->windowTitle(), QString::fromLatin1(titles[c.pane])) << "x = " << c.x;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(highlights[i]->isVisibleTo(palette), i == c.pane) << "x = " << c.x << ", highlight " << i;
    }

    // Only x counts: a release below the strip, over the pane, at x = 30 is the server button.
    clickStrip(palette, 200);
    // Switches to pane 4 first, so the return to pane 0 proves the release at y 150 still counted.
    clickStrip(palette, 30, 150);
    EXPECT_EQ(palette->PagePanel1->currentIndex(), 0);

    // While the button is held the palette is 333 high, whatever pane shows.
    QTest::mousePress(palette->Canvas1, Qt::LeftButton, {}, QPoint(20, 10));
    // While the button is held, the title keeps the shown pane's name; only the height changes.
    EXPECT_EQ(paletteHeight(palette), 333);
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Server"));
    // A release to the right of the strip chooses nothing: the shown pane comes back whole.
    QTest::mouseRelease(palette->Canvas1, Qt::LeftButton, {}, QPoint(231, 10));
    EXPECT_EQ(palette->PagePanel1->currentIndex(), 0);
    EXPECT_EQ(paletteHeight(palette), 224);
    EXPECT_TRUE(palette->Canvas3->isVisibleTo(palette));

    // A press on the shown highlight reaches the strip beneath it.
    ASSERT_TRUE(activate(palette));
    QTest::mousePress(palette->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(paletteHeight(palette), 333);
    QTest::mouseRelease(palette->windowHandle(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(palette->PagePanel1->currentIndex(), 2);
}

TEST_F(Palette, everyStripClickCommitsAndMarksTheBlogChangedOnlyWhenSomethingDiffers)
{
    Inspection *palette = openPalette();
    // Re-choosing the same pane still commits, which proves a commit with unchanged values leaves
    // the flag alone.
    clickStrip(palette, 100);
    EXPECT_FALSE(main->dataHasChanged) << "a commit right after a load writes nothing";
    // setText alone commits nothing; the strip click below is what writes the value into the blog.
    palette->ArticleCount->setText(QStringLiteral("7"));
    clickStrip(palette, 100);
    EXPECT_EQ(main->articleCount, 7);
    EXPECT_TRUE(main->dataHasChanged);
}

TEST_F(Palette, closingWithAnUncommittedFieldCommitsNothing)
{
    Inspection *palette = openPalette();
    // Activation is needed for setFocus and the typed keys to reach the field.
    ASSERT_TRUE(activate(palette));
    palette->TheDomainpath->setFocus();
    QTest::keyClicks(palette->TheDomainpath, QStringLiteral(".net"));
    // Focus still in the field means the close box is the only event that could commit the typed
    // text.
    ASSERT_TRUE(palette->TheDomainpath->hasFocus());
    clickCloseBox(palette);
    flushDeletes();
    // Drains events posted during the close before the blog is checked.
    QApplication::processEvents();
    EXPECT_EQ(main->domainpath, QStringLiteral("example.org"));
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(Palette, tabTakesEachPanesControlsInTheDesignedOrder)
{
    Inspection *palette = openPalette();
    const char *const designed[] = {
        "TheDomainpath TheUsername ThePassword",
        "EntryName EntryDate EntryImage PushButton2 EntryMasthead PushButton3",
        "ArticleCount ArticleLength TheMasthead PushButton1 bgColorOn TimeZonePopup",
        "fontAlignment fontBgColorOn fontFamily selectElement fontStyle fontSize",
        "theLink theURL theLinks addLink removeLink",
    };
    for (int page = 0; page < 5; ++page) {
        QWidget *pane = palette->PagePanel1->widget(page);
        QStringList order;
        // The focus chain spans every page and loops back to the palette. Each pass therefore
        // walks the whole chain, keeps only this pane's descendants, and drops widgets that Tab
        // cannot reach, such as labels.
        for (QWidget *w = palette->nextInFocusChain(); w != palette; w = w->nextInFocusChain()) {
            if (pane->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
                order << w->objectName();
        }
        EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(), designed[page]) << "page " << page;
    }
}
