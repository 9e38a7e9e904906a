/*
 * Tests the main window's media features: the Movie box, which attaches or detaches a path in cell
 * 5 of the selected blog row, and the movie, image and link tools, which replace the editor's
 * selection with an HTML tag. The fixture installs ScriptedDialogs as the platform dialogs before
 * each test and removes them afterwards. File choices therefore come from a queue of answers, and
 * every filter and message the window asks for is recorded. selectEntry puts the row, selection
 * and box into a known state before the Movie box tests. typeUrl must be registered before
 * chooseMenu("ToolsLink") opens the modal link question.
 */
#include "blog/ui/askdialog.h"
#include "blog/ui/main.h"
#include "platform/ui/dialogs.h"
#include "support/ui_support.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

namespace {

// NUVARI_TEST_DATA is joined to the literal at compile time, so media("clip.mov") is the test data
// folder followed by /media/clip.mov.
QString media(const char *name)
{
    return QStringLiteral(NUVARI_TEST_DATA "/media/") + QString::fromLatin1(name);
}

// File dialogs that answer from a script and remember what they were asked.
struct ScriptedDialogs : platform::Dialogs {
    // Queue of paths that openFile returns in order; once it is empty openFile returns a null
    // QString, which these tests use as a cancelled dialog.
    QStringList answers;
    // Every filter passed to openFile, in call order, so tests can check both which file types
    // were offered and how many dialogs opened.
    QStringList filtersAsked;
    // Texts passed to message, used to check that an unreadable movie reports exactly one error
    // and that successful inserts report none.
    QStringList messages;
    QString openFile(const QString &filter) override
    {
        filtersAsked << filter;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void message(const QString &text) override { messages << text; }
};

class MediaTools : public RunningApp {
protected:
    // Dialogs are installed before Main is activated so that any dialog the window opens goes
    // through the script; if activation fails the test stops here.
    void SetUp() override
    {
        RunningApp::SetUp();
        platform::setDialogs(&dialogs);
        m = Main::instance();
        ASSERT_TRUE(activate(m));
    }
    void TearDown() override
    {
        // Unhooked before the base teardown because dialogs is a fixture member destroyed with the
        // fixture, and the platform must not keep pointing at it.
        platform::setDialogs(nullptr);
        RunningApp::TearDown();
    }

    // Adds an entry whose cell 5 holds `movie` and selects it; the Movie box
    // starts enabled and unticked, as for an entry without a usable movie.
    void selectEntry(const QString &title, const QString &movie = {})
    {
        // Columns in order: title, date, empty cell 2, body in cell 3, empty cell 4, movie in cell
        // 5; the new row is last, so its index is rowCount() - 1.
        m->Blog->addRow({title, QStringLiteral("12/14/2025"), {}, QStringLiteral("body"), {}, movie});
        m->Blog->setListIndex(m->Blog->rowCount() - 1);
        // Forced after selecting so every test starts from the same box state, whatever selecting
        // the row displayed; clearing dataHasChanged lets a later action be seen marking the blog
        // changed.
        m->PodcastBtn->setEnabled(true);
        m->PodcastBtn->setChecked(false);
        m->moviename->clear();
        m->CheckBox1->hide();
        m->dataHasChanged = false;
    }

    // Reads the movie column of whichever row is currently selected.
    QString movieCell() const { return m->Blog->cell(m->Blog->listIndex(), 5); }

    // The whole visible state of an attached movie: the full path stored, the box ticked, the
    // label showing only the file name (media("clip.mov") shows clip.mov), CheckBox1 shown, and
    // the blog marked changed.
    void expectAttached(const QString &path)
    {
        EXPECT_EQ(movieCell(), path);
        EXPECT_TRUE(m->PodcastBtn->isChecked());
        EXPECT_EQ(m->moviename->text(), QFileInfo(path).fileName());
        EXPECT_FALSE(m->CheckBox1->isHidden());
        EXPECT_TRUE(m->dataHasChanged);
    }

    // Puts text into the editor and selects [from, to).
    void editorHolds(const QString &text, int from, int to)
    {
        // Positions are character offsets into the plain text; setting from and then moving to
        // with KeepAnchor makes the selection, so from == to gives a bare cursor. For example,
        // "Look: HERE!" with 6 and 10 selects HERE.
        m->BlogEntry->setPlainText(text);
        QTextCursor cursor = m->BlogEntry->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        m->BlogEntry->setTextCursor(cursor);
    }

    ScriptedDialogs dialogs;
    Main *m = nullptr;
};

// The exact filter the Movie box must pass to openFile; it is compared as a whole string, so order
// and separators matter.
const QString kMovieFilter = QStringLiteral("video/quicktime;video/m4a;audio/mp3;video/m4v");

} // namespace

TEST_F(MediaTools, theMovieBoxAttachesThroughTheDialogAndDetachesAtOnce)
{
    selectEntry(QStringLiteral("Holiday"));
    // A click on an unticked box opens the dialog with the movie filter and attaches the queued
    // path.
    dialogs.answers << media("clip.mov");
    QTest::mouseClick(m->PodcastBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.filtersAsked, QStringList {kMovieFilter});
    expectAttached(media("clip.mov"));

    // Reset so that the detach can be seen marking the blog changed on its own.
    m->dataHasChanged = false;
    // A click on the ticked box detaches without opening a dialog: it clears cell 5 and the label,
    // hides CheckBox1 and shows the save button.
    QTest::mouseClick(m->PodcastBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.filtersAsked.size(), 1) << "detaching asks nothing";
    EXPECT_EQ(movieCell(), QString());
    EXPECT_FALSE(m->PodcastBtn->isChecked());
    EXPECT_EQ(m->moviename->text(), QString());
    EXPECT_TRUE(m->CheckBox1->isHidden());
    EXPECT_TRUE(m->dataHasChanged);
    EXPECT_TRUE(m->savemeBtn->isVisible());
}

TEST_F(MediaTools, theSpaceBarOnTheMovieBoxActsAsAClick)
{
    selectEntry(QStringLiteral("Holiday"));
    // Focus is set first so the Space key reaches the box, which then takes the same attach and
    // detach paths as a click.
    m->PodcastBtn->setFocus();
    dialogs.answers << media("tone.mp3");
    QTest::keyClick(m->PodcastBtn, Qt::Key_Space);
    expectAttached(media("tone.mp3"));

    QTest::keyClick(m->PodcastBtn, Qt::Key_Space);
    EXPECT_EQ(movieCell(), QString());
    EXPECT_FALSE(m->PodcastBtn->isChecked());
    EXPECT_TRUE(m->CheckBox1->isHidden());
}

TEST_F(MediaTools, aCancelledMovieDialogKeepsTheOldPathAndTheBlogClean)
{
    // The entry's movie was deleted: the box shows no movie while cell 5 keeps the path.
    selectEntry(QStringLiteral("Old"), QStringLiteral("/gone/old.mov"));
    // No answer is queued, so openFile returns an empty path; the old path must stay in cell 5 and
    // the blog must stay unchanged.
    QTest::mouseClick(m->PodcastBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.filtersAsked.size(), 1);
    EXPECT_EQ(movieCell(), QStringLiteral("/gone/old.mov"));
    EXPECT_FALSE(m->PodcastBtn->isChecked());
    EXPECT_TRUE(m->CheckBox1->isHidden());
    EXPECT_FALSE(m->dataHasChanged);

    // The same box then attaches normally, replacing the old path.
    dialogs.answers << media("clip.m4v");
    QTest::mouseClick(m->PodcastBtn, Qt::LeftButton);
    expectAttached(media("clip.m4v"));
}

TEST_F(MediaTools, theMovieBoxServesAnyEntryAndNothingWithoutOne)
{
    // An entry is the selected row, whatever its title.
    selectEntry(QString());
    dialogs.answers << media("tone.m4a");
    QTest::mouseClick(m->PodcastBtn, Qt::LeftButton);
    expectAttached(media("tone.m4a"));

    // With no row selected (index -1) the handler is called directly: it returns false, opens no
    // dialog (the filter count stays 1), and leaves row 0 and the changed flag alone, so the
    // queued clip.mov is never consumed.
    m->Blog->setListIndex(-1);
    m->dataHasChanged = false;
    m->PodcastBtn->setChecked(false);
    dialogs.answers << media("clip.mov");
    EXPECT_FALSE(m->PodcastBtn_MouseUp(0, 0));
    EXPECT_EQ(dialogs.filtersAsked.size(), 1);
    EXPECT_EQ(m->Blog->cell(0, 5), media("tone.m4a"));
    EXPECT_FALSE(m->dataHasChanged);
}

TEST_F(MediaTools, movieAndImageTagsReplaceTheSelection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // command is the menu item, file the name the copy gets, filter what the dialog must be
    // offered, and tag the text expected in place of the selection.
    struct Case {
        const char *command;
        const char *file; // a copy of the committed clip.mov for the movie command
        const char *filter;
        const char *tag;
    };
    // Names containing &, quotes and angle brackets check that the src attribute is escaped; only
    // the file name, not its folder, goes into src.
    const Case cases[] = {
        {"ToolsMovie", "clip.mov", "video/quicktime",
         R"(<embed src="clip.mov" width="161" height="107" controller="true" autostart="false" kioskmode="true">)"},
        {"ToolsMovie", "Tom & \"Jerry\" at <home>.mov", "video/quicktime",
         R"(<embed src="Tom &amp; &quot;Jerry&quot; at &lt;home&gt;.mov" width="161" height="107")"
         R"( controller="true" autostart="false" kioskmode="true">)"},
        {"ToolsImage", "beach.jpg", "image/jpeg;image/gif;image/png", R"(<img src="beach.jpg">)"},
        {"ToolsImage", "Fish & \"Chips\" 2.png", "image/jpeg;image/gif;image/png",
         R"(<img src="Fish &amp; &quot;Chips&quot; 2.png">)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        // Every case copies the same clip.mov under that case's name into the temporary folder.
        ASSERT_TRUE(QFile::copy(media("clip.mov"), path));
        // Cleared per case so the filter check sees only this command's dialog.
        dialogs.filtersAsked.clear();
        dialogs.answers << path;
        // Selects HERE (offsets 6 to 10), so a correct insert gives "Look: " + tag + "!".
        editorHolds(QStringLiteral("Look: HERE!"), 6, 10);
        // The spy is created after editorHolds so that setPlainText's own change signal is not
        // counted.
        QSignalSpy changes(m->BlogEntry, &QTextEdit::textChanged);

        chooseMenu(c.command);
        EXPECT_EQ(dialogs.filtersAsked, QStringList {QString::fromLatin1(c.filter)});
        EXPECT_EQ(m->BlogEntry->toPlainText(), QStringLiteral("Look: %1!").arg(QString::fromUtf8(c.tag)));
        EXPECT_GE(changes.count(), 1) << "the editor's change handling sees the tag";
    }
    // No case may produce a message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MediaTools, aCancelledToolDialogInsertsNothing)
{
    // No answer is queued, so both tools receive an empty path and must leave the text alone
    // without emitting textChanged.
    for (const char *command : {"ToolsMovie", "ToolsImage"}) {
        SCOPED_TRACE(command);
        editorHolds(QStringLiteral("keep me"), 0, 4);
        QSignalSpy changes(m->BlogEntry, &QTextEdit::textChanged);
        chooseMenu(command);
        EXPECT_EQ(m->BlogEntry->toPlainText(), QStringLiteral("keep me"));
        EXPECT_EQ(changes.count(), 0);
    }
}

TEST_F(MediaTools, aTagGoesInAtTheCursorWhenNothingIsSelected)
{
    // A bare cursor at offset 3: the tag goes in there, and src holds only a.jpg even though the
    // path is not a real file.
    editorHolds(QStringLiteral("-no entry selected-"), 3, 3);
    dialogs.answers << QStringLiteral("/pictures/a.jpg");
    chooseMenu("ToolsImage");
    EXPECT_EQ(m->BlogEntry->toPlainText(), QStringLiteral(R"(-no<img src="a.jpg"> entry selected-)"));
}

TEST_F(MediaTools, soundGetsNoWidthAndAnUnreadableMovieNoTag)
{
    editorHolds(QStringLiteral("[]"), 1, 1);
    // makeMovie is called directly with a sound file; the tag gets width 0 and height 16, and no
    // message appears.
    m->makeMovie(media("tone.m4a"));
    EXPECT_EQ(
        m->BlogEntry->toPlainText(),
        QStringLiteral(
            R"([<embed src="tone.m4a" width="0" height="16" controller="true" autostart="false" kioskmode="true">])"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    editorHolds(QStringLiteral("[x]"), 1, 2);
    // A file that cannot be read as a movie leaves the selected x in place and shows one message
    // that names only the file name.
    dialogs.answers << media("notamovie.mov");
    chooseMenu("ToolsMovie");
    EXPECT_EQ(m->BlogEntry->toPlainText(), QStringLiteral("[x]"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("The file \"notamovie.mov\" could not be read as a movie."));
}

namespace {

// Answers the link question by typing the URL and pressing OK.
void typeUrl(const QString &url)
{
    // Registers a handler for the next modal dialog, so it must run before the chooseMenu that
    // opens it; the handler checks the prompt and that the field starts empty, then types url and
    // presses OK.
    whenModal([url](QWidget *dialog) {
        auto *ask = dynamic_cast<AskDialog *>(dialog);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->StaticText1->text(), QStringLiteral("Enter the URL for this link:"));
        EXPECT_TRUE(ask->EditField1->isVisible());
        EXPECT_EQ(ask->EditField1->text(), QString()) << "each use starts with an empty field";
        QTest::keyClicks(ask->EditField1, url);
        ask->OKButton->click();
    });
}

} // namespace

TEST_F(MediaTools, theLinkToolPutsTheSelectionInsideAnAnchor)
{
    struct Case {
        const char *name;
        QString url;
        int from, to; // the selection in "see more here"
        QString result;
    };
    // Offsets count the line break as one character: more spans 4 to 8, and 4 to 13 runs through
    // the end of here.
    const QString text = QStringLiteral("see more\nhere");
    // The URL is escaped for the href attribute (& becomes &amp;, quotes become &quot;, < and >
    // become &lt; and &gt;) while blanks are kept; the selected text, line break included, goes
    // inside the anchor unchanged, and an empty selection gives an empty anchor at the cursor.
    const Case cases[] = {
        {"a word", QStringLiteral("http://example.com/"), 4, 8,
         QStringLiteral(R"(see <a href="http://example.com/">more</a>)"
                        "\nhere")},
        {"blanks", QStringLiteral("http://example.com/my page.html"), 4, 8,
         QStringLiteral(R"(see <a href="http://example.com/my page.html">more</a>)"
                        "\nhere")},
        {"quotes", QStringLiteral(R"(http://x.org/"a" onclick="b)"), 4, 8,
         QStringLiteral(R"(see <a href="http://x.org/&quot;a&quot; onclick=&quot;b">more</a>)"
                        "\nhere")},
        {"ampersands and brackets", QStringLiteral("http://x.org/?a=1&b=<2>"), 4, 8,
         QStringLiteral(R"(see <a href="http://x.org/?a=1&amp;b=&lt;2&gt;">more</a>)"
                        "\nhere")},
        {"across a line break", QStringLiteral("u"), 4, 13, QStringLiteral("see <a href=\"u\">more\nhere</a>")},
        {"nothing selected", QStringLiteral("u"), 3, 3, QStringLiteral("see<a href=\"u\"></a> more\nhere")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editorHolds(text, c.from, c.to);
        typeUrl(c.url);
        chooseMenu("ToolsLink");
        EXPECT_EQ(m->BlogEntry->toPlainText(), c.result);
        // Pending deferred deletes are run so that the closed dialog is actually gone before
        // isOpen is checked.
        flushDeletes();
        EXPECT_FALSE(AskDialog::isOpen()) << "the dialog is closed after use";
    }
}

TEST_F(MediaTools, theLinkToolInsertsNothingWithoutAUrl)
{
    struct Case {
        const char *name;
        // What the user does in the dialog; each way either leaves the URL empty or abandons the
        // dialog.
        std::function<void(AskDialog *)> act;
    };
    const Case cases[] = {
        {"OK with the field empty", [](AskDialog *d) { d->OKButton->click(); }},
        {"Cancel",
         [](AskDialog *d) {
             QTest::keyClicks(d->EditField1, QStringLiteral("http://example.com"));
             d->CancelButton->click();
         }},
        {"close box",
         [](AskDialog *d) {
             QTest::keyClicks(d->EditField1, QStringLiteral("http://example.com"));
             clickCloseBox(d);
         }},
        {"Escape", [](AskDialog *d) { QTest::keyClick(d->EditField1, Qt::Key_Escape); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editorHolds(QStringLiteral("keep me"), 0, 4);
        QSignalSpy changes(m->BlogEntry, &QTextEdit::textChanged);
        // Registered before chooseMenu so the dialog it opens is answered by this case's act.
        whenModal([&c](QWidget *dialog) { c.act(dynamic_cast<AskDialog *>(dialog)); });
        chooseMenu("ToolsLink");
        EXPECT_EQ(m->BlogEntry->toPlainText(), QStringLiteral("keep me"));
        EXPECT_EQ(changes.count(), 0);
        flushDeletes();
        EXPECT_FALSE(AskDialog::isOpen());
    }
}

TEST_F(MediaTools, aLinkIntoTheSelectedEntryIsStoredInItsRow)
{
    selectEntry(QStringLiteral("Holiday"));
    // Moves the cursor to the end of the selected row's body text, so the empty anchor is appended
    // after body.
    QTextCursor cursor = m->BlogEntry->textCursor();
    cursor.movePosition(QTextCursor::End);
    m->BlogEntry->setTextCursor(cursor);
    typeUrl(QStringLiteral("http://example.com"));
    chooseMenu("ToolsLink");
    // The link is written back into cell 3 of the selected row, not only into the editor, and it
    // marks the blog changed.
    EXPECT_EQ(m->Blog->cell(0, 3), QStringLiteral(R"(body<a href="http://example.com"></a>)"));
    EXPECT_TRUE(m->dataHasChanged);

    // The linked words stay as typed, no-break spaces and line breaks too.
    const QString words = QStringLiteral("10") + QChar::Nbsp + QStringLiteral("km\rwalk");
    // Changing cell 3 and then reselecting the row (-1, then 0) reloads the editor with words,
    // including a no-break space and a carriage return, which must come back unchanged inside the
    // anchor.
    m->Blog->setCell(0, 3, words);
    m->Blog->setListIndex(-1);
    m->Blog->setListIndex(0);
    m->BlogEntry->selectAll();
    typeUrl(QStringLiteral("u"));
    chooseMenu("ToolsLink");
    EXPECT_EQ(m->Blog->cell(0, 3), QStringLiteral(R"(<a href="u">)") + words + QStringLiteral("</a>"));
}
