/*
 * Tests the links pane, where theLinks shows one row per blog link, with the label in column 0 and
 * the address in a zero-width column 1. The theLink and theURL fields edit the selected row, and
 * rows can be added, dragged and removed through the RemoveMsg dialog. Each result is checked
 * against main->linkString ("label,address" per link), main->linktext and dataHasChanged. The
 * LinksPane fixture records refusal messages instead of failing on them. open() seeds the links,
 * moves to the pane and clears the changed flag, so each test sees only its own effects.
 */
#include "inspector/ui/palette_support.h"

#include "blog/ui/removemsg.h"

#include <QApplication>
#include <QMimeData>

#include <memory>
#include <ostream>

// gtest uses a PrintTo overload for a value's type when a check fails, so QString values print as
// quoted text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Overrides the base dialogs, whose message call fails the test, so that the refusal texts can be
// counted and inspected.
struct MessageDialogs : ScriptedPaletteDialogs {
    QStringList messages;
    void message(const QString &text) override { messages << text; }
};

struct LinksPane : PaletteTest {
    Inspection *palette = nullptr;
    MessageDialogs messages;

    void SetUp() override
    {
        PaletteTest::SetUp();
        // Replaces the dialogs installed by the base SetUp; the file and colour answers still come
        // from the inherited script.
        platform::setDialogs(&messages);
    }

    // Opens the palette on the links pane with these links in the blog.
    void open(const QStringList &links)
    {
        // Must be set before opening, because the palette fills the list when it opens.
        main->linkString = links;
        palette = openPalette();
        ASSERT_NE(palette, nullptr);
        // x 200 falls in the last strip band (185 to 230), which is the links pane.
        clickStrip(palette, 200);
        ASSERT_EQ(palette->PagePanel1->currentIndex(), Inspection::LinksPane);
        markClean();
    }

    // Column 1 holds the addresses even though its width is zero.
    QStringList rows(int column) const
    {
        QStringList all;
        for (int r = 0; r < palette->theLinks->rowCount(); ++r)
            all << palette->theLinks->cell(r, column);
        return all;
    }
    // Clears first so the text replaces the field's content, and Return commits it.
    static void type(QLineEdit *field, const QString &text)
    {
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Drags row from and drops it on the lower half of row onto.
    void drag(int from, int onto)
    {
        // One pixel above the target row's bottom edge is in that row's lower half.
        const QRect r = palette->theLinks->visualItemRect(palette->theLinks->topLevelItem(onto));
        const QPoint at(r.center().x(), r.bottom() - 1);
        // rowDragData hands back the mime data; the events only borrow it, and the unique_ptr
        // frees it after both have been sent.
        std::unique_ptr<QMimeData> data(palette->theLinks->rowDragData(from));
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(palette->theLinks->viewport(), &enter);
        QDropEvent dropped(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(palette->theLinks->viewport(), &dropped);
    }
    void answerRemoval(const char *answer)
    {
        // The handler is registered before the click, because the click opens the dialog modally
        // and control does not return until a button is pressed. It also checks that the dialog
        // carries the link wording.
        whenModal([answer](QWidget *modal) {
            auto *dialog = RemoveMsg::openInstance();
            ASSERT_EQ(modal, dialog);
            EXPECT_EQ(dialog->StaticText5->text(), QStringLiteral("Remove this link from the navigation links?"));
            EXPECT_EQ(dialog->StaticText1->text(),
                      QStringLiteral("The selected link will be removed from the navigation links."));
            (QString::fromLatin1(answer) == u"OK" ? dialog->okBtn : dialog->CancelBtn)->click();
        });
        palette->removeLink->click();
    }
};

// Converts each literal as UTF-8, so a test's link list reads as a brace list.
QStringList list(std::initializer_list<const char *> texts)
{
    QStringList all;
    for (const char *text : texts)
        all << QString::fromUtf8(text);
    return all;
}

} // namespace

TEST_F(LinksPane, theListShowsLabelsWithTheAddressHiddenBeside)
{
    // "About," has an empty address and "Odd" has no comma; both become rows with an empty column
    // 1.
    open(list({"Home,http://a", "About,", "Odd"}));
    EXPECT_EQ(rows(0), list({"Home", "About", "Odd"}));
    EXPECT_EQ(rows(1), list({"http://a", "", ""}));
    EXPECT_EQ(palette->theLinks->columnWidth(1), 0);
    EXPECT_EQ(palette->theLinks->listIndex(), -1);
    EXPECT_FALSE(palette->removeLink->isEnabled());
    // linktext puts two spaces after each label, including the last.
    EXPECT_EQ(main->linktext->text(), QStringLiteral("Home  About  Odd  "));

    palette->theLinks->setListIndex(0);
    EXPECT_EQ(palette->theLink->text(), QStringLiteral("Home"));
    EXPECT_EQ(palette->theURL->text(), QStringLiteral("http://a"));
    EXPECT_TRUE(palette->removeLink->isEnabled());
}

TEST_F(LinksPane, theFirstLinkReplacesTheEmptyElement)
{
    // A single empty string counts as no links: the list has no rows, and linktext falls back to
    // the blog name set by the fixture.
    open(list({""}));
    EXPECT_EQ(palette->theLinks->rowCount(), 0);
    EXPECT_EQ(main->linktext->text(), QStringLiteral("My Blog"));

    palette->addLink->click();
    type(palette->theLink, QStringLiteral("Home"));
    EXPECT_EQ(main->linkString, list({"Home,"}));
    EXPECT_TRUE(main->dataHasChanged);
    EXPECT_EQ(palette->theLinks->listIndex(), 0);
    // The comma becomes %2C and the semicolon %3B, both in linkString and in the field.
    type(palette->theURL, QStringLiteral("http://x/a,b;c"));
    // Written so that the document's separators never split it, and read back the same.
    EXPECT_EQ(main->linkString, list({"Home,http://x/a%2Cb%3Bc"}));
    EXPECT_EQ(palette->theURL->text(), QStringLiteral("http://x/a%2Cb%3Bc"));
    EXPECT_EQ(main->linktext->text(), QStringLiteral("Home  "));
}

TEST_F(LinksPane, plusThenAnExistingLabelUpdatesThatRow)
{
    open(list({"A,1", "B,2"}));
    palette->addLink->click();
    // Plus clears the selection, so the URL typed next belongs to no row until a label is
    // committed.
    EXPECT_EQ(palette->theLinks->listIndex(), -1);
    QTest::keyClicks(palette->theURL, QStringLiteral("22"));
    // "B" matches row 1's label, so that row takes address 22 instead of a second "B" being added.
    type(palette->theLink, QStringLiteral("B"));
    EXPECT_EQ(rows(0), list({"A", "B"}));
    EXPECT_EQ(palette->theLinks->listIndex(), 1);
    EXPECT_EQ(main->linkString, list({"A,1", "B,22"}));

    // A new label goes to the end.
    palette->addLink->click();
    type(palette->theLink, QStringLiteral("C"));
    EXPECT_EQ(main->linkString, list({"A,1", "B,22", "C,"}));
    EXPECT_EQ(palette->theLinks->listIndex(), 2);
}

TEST_F(LinksPane, anUnchangedCommitMarksNothing)
{
    open(list({"A,1", "B,2"}));
    palette->theLinks->setListIndex(1);
    QTest::keyClick(palette->theLink, Qt::Key_Return);
    // Both Return and keypad Enter commit; the direct theLinks_Change call reloads the fields from
    // the selection. None of these may write equal values.
    QTest::keyClick(palette->theURL, Qt::Key_Enter);
    palette->theLinks_Change();
    EXPECT_EQ(main->linkString, list({"A,1", "B,2"}));
    EXPECT_FALSE(main->dataHasChanged);

    // An empty name stores nothing either.
    palette->addLink->click();
    // With the label empty, committing an address adds nothing.
    type(palette->theURL, QStringLiteral("http://nowhere"));
    EXPECT_EQ(main->linkString, list({"A,1", "B,2"}));
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(LinksPane, aLabelHoldingASeparatorOrABreakIsRefusedByName)
{
    open(list({"A,1"}));
    const struct {
        const char16_t *label;
        const char16_t *address;
        const char *named;
    } cases[] = {
        {u"x,y", u"", "a comma (,)"},
        {u"x;y", u"", "a semicolon (;)"},
        {u"x\ty", u"", "a tab"},
        {u"ok", u"http://a\tb", "a tab"},
        {u"x\u000Fy", u"", "the control character 15"},
        {u"ok", u"http://a\u000Fb", "the control character 15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        messages.messages.clear();
        palette->addLink->click();
        // The address is set before the label is committed, so the refusal covers the URL field as
        // well as the label.
        palette->theURL->setText(QString::fromUtf16(c.address));
        palette->theLink->setText(QString::fromUtf16(c.label));
        QTest::keyClick(palette->theLink, Qt::Key_Return);
        // Exactly one message per bad commit, and it must name the offending character.
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages.first().contains(QString::fromLatin1(c.named)))
            << messages.messages.first().toStdString();
        EXPECT_EQ(main->linkString, list({"A,1"}));
        EXPECT_EQ(palette->theLinks->rowCount(), 1);
        EXPECT_FALSE(main->dataHasChanged);
    }
}

TEST_F(LinksPane, aDraggedLinkMovesInTheListAndTheArray)
{
    open(list({"A,1", "B,2", "C,3"}));
    palette->theLinks->setListIndex(0);
    // Row 0 dropped on row 2's lower half lands after it, so A, B, C becomes B, C, A in the list,
    // linkString and linktext.
    drag(0, 2);
    EXPECT_EQ(rows(0), list({"B", "C", "A"}));
    EXPECT_EQ(main->linkString, list({"B,2", "C,3", "A,1"}));
    EXPECT_EQ(main->linktext->text(), QStringLiteral("B  C  A  "));
    EXPECT_TRUE(main->dataHasChanged);

    markClean();
    // Dropping a row onto itself leaves the order the same and the flag clear.
    drag(1, 1);
    EXPECT_EQ(main->linkString, list({"B,2", "C,3", "A,1"}));
    EXPECT_FALSE(main->dataHasChanged);

    // A list that shows more rows than the blog holds never reaches past its end.
    main->linkString = list({"B,2"});
    drag(2, 0);
    EXPECT_EQ(main->linkString, list({"B,2"}));
}

TEST_F(LinksPane, removalAsksAndGivesTheEntryQuestionBack)
{
    open(list({"A,1", "B,2", "C,3"}));
    palette->theLinks->setListIndex(1);
    answerRemoval("Cancel");
    EXPECT_EQ(main->linkString, list({"A,1", "B,2", "C,3"}));
    EXPECT_EQ(palette->theLinks->rowCount(), 3);
    EXPECT_FALSE(main->dataHasChanged);
    // After the link removal, the shared dialog's texts go back to the blog entry question.
    EXPECT_EQ(RemoveMsg::openInstance()->StaticText5->text(), QStringLiteral("Remove this blog entry?"));
    EXPECT_EQ(RemoveMsg::openInstance()->StaticText1->text(),
              QStringLiteral("The selected blog entry will be removed from the list."));

    answerRemoval("OK");
    EXPECT_EQ(main->linkString, list({"A,1", "C,3"}));
    EXPECT_EQ(rows(0), list({"A", "C"}));
    // After removal the fields are emptied and removeLink is disabled until a new row is chosen.
    EXPECT_EQ(palette->theLinks->listIndex(), -1) << "no neighbour takes the selection";
    EXPECT_FALSE(palette->removeLink->isEnabled());
    EXPECT_EQ(palette->theLink->text(), QString());
    EXPECT_EQ(main->linktext->text(), QStringLiteral("A  C  "));
    EXPECT_TRUE(main->dataHasChanged);
    EXPECT_EQ(RemoveMsg::openInstance()->StaticText5->text(), QStringLiteral("Remove this blog entry?"));
}

TEST_F(LinksPane, removingTheOnlyLinkLeavesOneEmptyElement)
{
    open(list({"A,1"}));
    palette->theLinks->setListIndex(0);
    answerRemoval("OK");
    // Removing the last link leaves a single empty element, and linktext returns to the blog name.
    EXPECT_EQ(main->linkString, list({""}));
    EXPECT_EQ(palette->theLinks->rowCount(), 0);
    EXPECT_EQ(main->linktext->text(), QStringLiteral("My Blog"));
    EXPECT_TRUE(main->dataHasChanged);
}

TEST_F(LinksPane, aRemovalOfWhatTheBlogDoesNotHoldTakesOnlyTheRow)
{
    // The list shows the links it was loaded with; the blog's were replaced under it.
    const struct {
        const char *name;
        QStringList shown;
        QStringList blog;
        int row;
        int rowsLeft;
    } cases[] = {
        {"past the end of the blog's links", list({"A,1", "B,2", "C,3"}), list({"A,1"}), 2, 2},
        {"the only, empty element", list({"A,1"}), list({""}), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.shown);
        palette->theLinks->setFocus(); // no field left to commit when the focus moves
        // Replaced after open, so the rows keep showing the links that were loaded.
        main->linkString = c.blog;
        palette->theLinks->setListIndex(c.row);
        answerRemoval("OK");
        EXPECT_EQ(main->linkString, c.blog);
        EXPECT_EQ(palette->theLinks->rowCount(), c.rowsLeft);
        EXPECT_FALSE(main->dataHasChanged);
    }
}

TEST_F(LinksPane, movingOnToTheUrlFieldAddsTheLinkTypedSoFar)
{
    open(list({""}));
    // The window must be active for focus changes to take effect.
    ASSERT_TRUE(activate(palette));
    palette->addLink->click();
    // Plus moves the focus to the label field.
    ASSERT_TRUE(palette->theLink->hasFocus());
    QTest::keyClicks(palette->theLink, QStringLiteral("Home"));
    // Moving the focus away from the label commits it just as Return would, and the same holds for
    // the URL below.
    palette->theURL->setFocus();
    EXPECT_EQ(main->linkString, list({"Home,"}));
    QTest::keyClicks(palette->theURL, QStringLiteral("http://x"));
    palette->theLink->setFocus();
    EXPECT_EQ(main->linkString, list({"Home,http://x"}));
    EXPECT_EQ(rows(0), list({"Home"}));
}
