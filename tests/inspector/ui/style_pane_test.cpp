/*
 * Tests the inspector palette's style pane. Choosing an element loads its family, style,
 * alignment, size, colour and fill controls. A change to any control stores that element's style
 * string or fontBgColor slot and updates its preview widget. The StylePane fixture opens the
 * palette on the style pane and marks the blog clean, so every test starts on the masthead with
 * dataHasChanged false. Loading reads the preview widgets and must not mark the blog, while a
 * commit stores the whole string and marks it. A size that is not a plain number is refused.
 */
#include "inspector/ui/palette_support.h"

#include <QTextDocument>

#include <ostream>

// Makes gtest failure messages show a QString as its quoted text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Fixture whose palette is already open on the style pane when each test starts.
struct StylePane : PaletteTest {
    Inspection *palette = nullptr;

    void SetUp() override
    {
        PaletteTest::SetUp();
        palette = openPalette();
        ASSERT_NE(palette, nullptr);
        clickStrip(palette, 160);
        // Every test depends on strip position 160 showing the style pane, so the fixture stops
        // here if it does not.
        ASSERT_EQ(palette->PagePanel1->currentIndex(), Inspection::StylePane);
        // Clean start, so each dataHasChanged check reflects only the test's own steps.
        markClean();
    }

    void chooseElement(const char *name)
    {
        // An unknown name gives index -1, which leaves the box with no element chosen.
        palette->selectElement->setCurrentIndex(palette->selectElement->findText(QString::fromLatin1(name)));
    }
    // Types a size and commits it with Return.
    void typeSize(const QString &text)
    {
        palette->fontSize->clear();
        QTest::keyClicks(palette->fontSize, text);
        QTest::keyClick(palette->fontSize, Qt::Key_Return);
    }
    // The body preview is document-based and coloured through QPalette::Text; the label previews
    // use WindowText.
    QColor textColor(QWidget *control) const
    {
        return control->palette().color(control == main->BlogEntry ? QPalette::Text : QPalette::WindowText);
    }
    // Keeps only the horizontal bits, so vertical flags do not spoil comparisons with AlignHCenter
    // or AlignRight.
    Qt::Alignment bodyAlignment() const
    {
        return main->BlogEntry->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
    }
};

} // namespace

// Defaults per element: masthead 36 and grey, title 24 red sans-serif left, body 16 black serif,
// link bold; switching among them only loads controls.
TEST_F(StylePane, choosingAnElementShowsItsStyleAndLeavesTheBlogUnmarked)
{
    // The pane opened on the masthead.
    EXPECT_EQ(palette->selectElement->currentText(), QStringLiteral("masthead"));
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("36"));
    EXPECT_EQ(palette->theFontColor, QColor(128, 128, 128));

    const QString titleBefore = main->titleStyleString;
    chooseElement("title");
    EXPECT_EQ(palette->fontFamily->currentText(), QStringLiteral("sans-serif"));
    EXPECT_EQ(palette->fontStyle->currentText(), QStringLiteral("normal"));
    EXPECT_EQ(palette->fontAlignment->currentText(), QStringLiteral("left"));
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("24"));
    EXPECT_EQ(palette->theFontColor, QColor(255, 0, 0));
    chooseElement("body");
    EXPECT_EQ(palette->fontFamily->currentText(), QStringLiteral("serif"));
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("16"));
    EXPECT_EQ(palette->theFontColor, QColor(0, 0, 0));
    chooseElement("link");
    EXPECT_EQ(palette->fontStyle->currentText(), QStringLiteral("bold"));

    EXPECT_FALSE(main->dataHasChanged);
    EXPECT_EQ(main->titleStyleString, titleBefore);
}

// Bold, italic, bold, normal: each pick must clear the other flag on the preview, and the stored
// string names only the current style.
TEST_F(StylePane, boldItalicAndNormalAreExclusiveOnThePreview)
{
    chooseElement("title");
    const struct {
        const char *style;
        bool bold;
        bool italic;
    } steps[] = {{"bold", true, false}, {"italic", false, true}, {"bold", true, false}, {"normal", false, false}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.style);
        // Cleaned on each step, so dataHasChanged proves this pick stored the string.
        markClean();
        palette->fontStyle->setCurrentText(QString::fromLatin1(step.style));
        EXPECT_EQ(main->Headline->font().bold(), step.bold);
        EXPECT_EQ(main->Headline->font().italic(), step.italic);
        EXPECT_EQ(main->titleStyleString,
                  QStringLiteral("{font: %1 24 sans-serif; color:RGB(255,0,0); text-align:left}")
                      .arg(QString::fromLatin1(step.style)));
        EXPECT_TRUE(main->dataHasChanged);
    }
}

// Labels and the body number the same alignment differently: for the date, center is 1 and right
// is 2; for the body, center is 2 and right is 3, and the document's alignment follows.
TEST_F(StylePane, alignmentIsNumberedForLabelsAndForTheBody)
{
    chooseElement("date");
    palette->fontAlignment->setCurrentText(QStringLiteral("center"));
    EXPECT_EQ(main->previewAlignment(main->EntryDate), 1);
    EXPECT_EQ(main->EntryDate->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(main->dateStyleString.endsWith(QStringLiteral("text-align:center}")));
    palette->fontAlignment->setCurrentText(QStringLiteral("right"));
    EXPECT_EQ(main->previewAlignment(main->EntryDate), 2);

    chooseElement("body");
    EXPECT_EQ(palette->fontAlignment->currentText(), QStringLiteral("left"));
    palette->fontAlignment->setCurrentText(QStringLiteral("center"));
    EXPECT_EQ(main->previewAlignment(main->BlogEntry), 2);
    EXPECT_EQ(bodyAlignment(), Qt::AlignHCenter);
    palette->fontAlignment->setCurrentText(QStringLiteral("right"));
    EXPECT_EQ(main->previewAlignment(main->BlogEntry), 3);
    EXPECT_EQ(bodyAlignment(), Qt::AlignRight);
    EXPECT_EQ(main->bodyStyleString, QStringLiteral("{font: normal 16 serif; color:RGB(0,0,0); text-align:right}"));

    // Loading reads the alignment back from the controls.
    chooseElement("date");
    // Coming back to the date reloads its alignment from its preview, which kept right.
    EXPECT_EQ(palette->fontAlignment->currentText(), QStringLiteral("right"));
    chooseElement("body");
    EXPECT_EQ(palette->fontAlignment->currentText(), QStringLiteral("right"));
}

TEST_F(StylePane, aChangeSurvivesChoosingAnotherElementAndComingBack)
{
    chooseElement("small");
    palette->fontFamily->setCurrentText(QStringLiteral("monospace"));
    // 12.5 stays in the stored string, while the preview and the reloaded field show 12.
    typeSize(QStringLiteral("12.5"));
    dialogs.colourAnswer = QColor(0, 0, 255);
    QTest::mouseClick(palette->fontColor, Qt::LeftButton);
    EXPECT_EQ(main->smalltext->font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(Main::previewTextSize(main->smalltext), 12);
    EXPECT_EQ(textColor(main->smalltext), QColor(0, 0, 255));
    EXPECT_EQ(main->smallStyleString,
              QStringLiteral("{font: normal 12.5 monospace; color:RGB(0,0,255); text-align:left}"));
    // The colour button asked the dialog exactly once, with this prompt.
    EXPECT_EQ(dialogs.colourPrompts, QStringList {QStringLiteral("Select a color:")});

    chooseElement("masthead");
    EXPECT_EQ(palette->fontFamily->currentText(), QStringLiteral("sans-serif"));
    chooseElement("small");
    EXPECT_EQ(palette->fontFamily->currentText(), QStringLiteral("monospace"));
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("12"));
    EXPECT_EQ(palette->theFontColor, QColor(0, 0, 255));
}

TEST_F(StylePane, theLinkColourFollowsOnlyTheLinkElement)
{
    dialogs.colourAnswer = QColor(10, 20, 30);
    chooseElement("title");
    QTest::mouseClick(palette->fontColor, Qt::LeftButton);
    // The title's colour leaves the link colour at its initial grey, 128,128,128.
    EXPECT_EQ(main->linkColorString, QStringLiteral("{color:RGB(128,128,128)}"));
    chooseElement("link");
    QTest::mouseClick(palette->fontColor, Qt::LeftButton);
    EXPECT_EQ(main->linkStyleString,
              QStringLiteral("{font: bold 16 sans-serif; color:RGB(10,20,30); text-align:left}"));
    EXPECT_EQ(main->linkColorString, QStringLiteral("{color:RGB(10,20,30)}"));

    // A cancelled picker changes nothing.
    markClean();
    // With no answer the dialog counts as cancelled: colour, preview and clean flag all stay.
    dialogs.colourAnswer.reset();
    QTest::mouseClick(palette->fontColor, Qt::LeftButton);
    EXPECT_EQ(palette->theFontColor, QColor(10, 20, 30));
    EXPECT_EQ(textColor(main->linktext), QColor(10, 20, 30));
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(StylePane, theSizeFieldTakesASizeOnlyAndTheArrowsStayWithinRange)
{
    chooseElement("date");
    const QString before = main->dateStyleString;
    // Text that would break the stored string is refused: the field shows the size again.
    for (const char *typed : {"12;", "9}", "1 2", "abc", ""}) {
        SCOPED_TRACE(typed);
        typeSize(QString::fromLatin1(typed));
        EXPECT_EQ(palette->fontSize->text(), QStringLiteral("24"));
        EXPECT_EQ(main->dateStyleString, before);
        EXPECT_FALSE(main->dataHasChanged);
    }

    // 5000 is clamped to 1000, which the field, preview and string all take; the up arrow at 1000
    // stays there.
    typeSize(QStringLiteral("5000"));
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("1000"));
    EXPECT_EQ(Main::previewTextSize(main->EntryDate), 1000);
    palette->fontSizeArrows_Up();
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("1000"));
    EXPECT_TRUE(main->dateStyleString.startsWith(QStringLiteral("{font: normal 1000 sans-serif;")));

    typeSize(QStringLiteral("1"));
    // The down arrow from 1 reaches 0 and stops there; 0 is stored as a size.
    palette->fontSizeArrows_Down();
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("0"));
    // Cleaned before pressing down at 0, where the shown text does not change.
    markClean();
    palette->fontSizeArrows_Down();
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("0"));
    EXPECT_EQ(Main::previewTextSize(main->EntryDate), 0);
    EXPECT_TRUE(main->dateStyleString.startsWith(QStringLiteral("{font: normal 0 sans-serif;")));
    EXPECT_TRUE(main->dataHasChanged) << "every size commit stores the string";
    palette->fontSizeArrows_Up();
    // Up from 0 gives 1 again, so the floor does not trap the field.
    EXPECT_EQ(palette->fontSize->text(), QStringLiteral("1"));
}

TEST_F(StylePane, theFillBoxStoresWhiteThenAColourOnlyWhenItDiffersAndOffEmptiesTheSlot)
{
    chooseElement("title");
    EXPECT_FALSE(palette->fontBgColorOn->isChecked());
    EXPECT_FALSE(palette->fontBgColor->isEnabled());

    // Turning the fill on stores white in the title's slot 1 before any colour is picked, and
    // enables the colour button.
    palette->fontBgColorOn->click();
    EXPECT_EQ(main->fontBgColor.at(1), QStringLiteral("255,255,255"));
    EXPECT_TRUE(palette->fontBgColor->isEnabled());
    EXPECT_TRUE(main->dataHasChanged);

    markClean();
    dialogs.colourAnswer = QColor(255, 0, 0);
    QTest::mouseClick(palette->fontBgColor, Qt::LeftButton);
    EXPECT_EQ(main->fontBgColor.at(1), QStringLiteral("255,0,0"));
    EXPECT_TRUE(main->dataHasChanged);

    markClean();
    // The dialog still answers red, which equals what slot 1 already holds.
    QTest::mouseClick(palette->fontBgColor, Qt::LeftButton);
    EXPECT_FALSE(main->dataHasChanged) << "the same colour again stores nothing";

    // Off empties slot 1 and disables the button, and the pane's shown fill goes back to white;
    // the other four slots stay empty.
    palette->fontBgColorOn->click();
    EXPECT_EQ(main->fontBgColor.at(1), QString());
    EXPECT_FALSE(palette->fontBgColor->isEnabled());
    EXPECT_EQ(palette->theFontBgColor, QColor(255, 255, 255));
    EXPECT_TRUE(main->dataHasChanged);
    for (int slot : {0, 2, 3, 4})
        EXPECT_EQ(main->fontBgColor.at(slot), QString());
}

TEST_F(StylePane, loadingShowsEachElementsFillWithoutMarkingTheBlog)
{
    // Slots set directly: the link's slot 4 holds a colour, and the date's slot 2 holds text that
    // is not one.
    main->fontBgColor[4] = QStringLiteral("0,0,255");
    main->fontBgColor[2] = QStringLiteral("not a colour");
    chooseElement("link");
    EXPECT_TRUE(palette->fontBgColorOn->isChecked());
    EXPECT_TRUE(palette->fontBgColor->isEnabled());
    EXPECT_EQ(palette->theFontBgColor, QColor(0, 0, 255));
    // An unreadable slot loads as fill off and white, and stays in the slot as it was.
    chooseElement("date");
    EXPECT_FALSE(palette->fontBgColorOn->isChecked());
    EXPECT_FALSE(palette->fontBgColor->isEnabled());
    EXPECT_EQ(palette->theFontBgColor, QColor(255, 255, 255));
    // Body and sidebar have no fill to set.
    chooseElement("body");
    EXPECT_FALSE(palette->fontBgColorOn->isChecked());
    EXPECT_FALSE(palette->fontBgColorOn->isEnabled());
    chooseElement("masthead");
    EXPECT_TRUE(palette->fontBgColorOn->isEnabled());
    EXPECT_FALSE(main->dataHasChanged);
    EXPECT_EQ(main->fontBgColor.at(2), QStringLiteral("not a colour"));
}

TEST_F(StylePane, loadingReadsThePreviewControlBoldBeforeItalicAndKeepsAnUnknownFamily)
{
    // The pane shows fantasy before the title is chosen, while the preview gets an unlisted family
    // with both bold and italic.
    palette->fontFamily->setCurrentText(QStringLiteral("fantasy"));
    QFont font = main->Headline->font();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setItalic(true);
    main->Headline->setFont(font);
    markClean();

    // A preview that is both bold and italic loads as bold, and the family box keeps fantasy
    // because DejaVu Sans matches no entry.
    chooseElement("title");
    EXPECT_EQ(palette->fontStyle->currentText(), QStringLiteral("bold"));
    EXPECT_EQ(palette->fontFamily->currentText(), QStringLiteral("fantasy"));
    EXPECT_FALSE(main->dataHasChanged);

    // Committing the size unchanged stores the string, with the family the pane shows.
    QTest::keyClick(palette->fontSize, Qt::Key_Return);
    // Style and family come from the controls, not from the preview's italic or family name.
    EXPECT_EQ(main->titleStyleString, QStringLiteral("{font: bold 24 fantasy; color:RGB(255,0,0); text-align:left}"));
    EXPECT_TRUE(main->dataHasChanged);
}
