/*
 * Drives the running main window through its document commands: New, Open, Save, Publish, Close
 * and Quit, the saved and save-me icons, the desktop's open-document event and the palette's
 * command keys. Each test then checks what the command left behind: the rows, the opened file, the
 * window title, the changed flag and the bytes on disk. The fixture installs scripted dialogs and
 * an empty credential store before the app starts, and clears them after the app stops. Between
 * cases each test resets the one window with draft(). SaveQuestion answers the modal save question
 * only while it is in scope, so a command waiting on that question can return. Cases that end the
 * run call restart() to start the program again.
 */
#include "app/ui/app.h"
#include "blog/document.h"
#include "blog/ui/main.h"
#include "blog/ui/savemsg.h"
#include "inspector/ui/inspection.h"
#include "platform/files.h"
#include "platform/passwordstore.h"
#include "platform/ui/dialogs.h"
#include "support/fresh_process.h"
#include "support/ui_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// File dialogs and messages that answer from a script and remember what they were asked.
struct ScriptedDialogs : platform::Dialogs {
    // Paths the open dialog hands back, first in first out. When it is empty, openFile returns a
    // null string, which the tests treat as a cancelled dialog.
    QStringList openAnswers;
    // Returned by every save-as. The tests use an empty string as a cancelled dialog.
    QString saveAsAnswer;
    // Each filter openFile was called with. A test reads this to tell whether the open dialog was
    // shown at all.
    QStringList filtersAsked;
    // Lasts across the cases of one test, so the tests that check it set it back to zero
    // themselves.
    int saveAsAsked = 0;
    // Every text shown. The tests clear it before a case and then count its entries.
    QStringList messages;

    QString openFile(const QString &filter) override
    {
        filtersAsked << filter;
        // takeFirst removes the answer it returns, so a second open in the same case gets the next
        // answer or nothing.
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveAs(const QString &, const QString &) override
    {
        ++saveAsAsked;
        return saveAsAnswer;
    }
    void message(const QString &text) override { messages << text; }
    // The question before replacing a file another program changed: answered "Keep Other Version" unless told.
    QStringList questions;
    // False answers the question with "Keep Other Version", so the file on disk is not
    // overwritten.
    bool replaceAnswer = false;
    bool ask(const QString &text, const QString &, const QString &, const QString &) override
    {
        questions << text;
        // Kept so a test can count the questions and look for the file's name in their text.
        return replaceAnswer;
    }
    // The publish that follows the question stops at the folder it asks for.
    QString selectFolder(const QString &) override
    {
        ++foldersAsked;
        return {};
    }
    // Counts folder requests. Tests that check it set it back to zero after each case.
    int foldersAsked = 0;
};

// A credential store that holds nothing, so that no test needs the desktop's.
struct EmptyStore : platform::PasswordStore {
    // Every read reports NotFound, and writes and removals report Done without storing anything,
    // so the store always stays empty.
    Result read(const QString &, QString *) override { return Result::NotFound; }
    Result write(const QString &, const QString &) override { return Result::Done; }
    Result remove(const QString &) override { return Result::Done; }
};

// Answers the save question while it lives: with the button of that name
// ("SaveBtn", "NoSaveBtn", "CancelBtn"), the close box, or by closing the
// dialog without an answer ("closed"); `nullptr` means no question may come,
// and one that does fails the test and is cancelled.
class SaveQuestion {
public:
    // `how` is kept as a pointer and read on every tick, so it must outlive this object. The tests
    // pass string literals or nullptr.
    explicit SaveQuestion(const char *how)
    {
        // The timer is a member, so it stops when the object is destroyed. The enclosing braces in
        // each test therefore mark the span in which a question is answered.
        QObject::connect(&m_timer, &QTimer::timeout, [this, how] {
            // On most ticks no modal dialog is up, and the tick returns without counting anything.
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            // The tests expect a count of exactly one. The answer given below must therefore close
            // the question before the next tick.
            ++asked;
            EXPECT_EQ(dialog->objectName(), QStringLiteral("SaveMsg"));
            // With no answer allowed, Cancel is still pressed so that the command unwinds and the
            // test goes on instead of waiting.
            const QString button = how ? QString::fromLatin1(how) : QStringLiteral("CancelBtn");
            if (!how)
                ADD_FAILURE() << "a save question was asked";
            if (button == QLatin1String("close box"))
                clickCloseBox(dialog);
            else if (button == QLatin1String("closed"))
                dialog->close();
            else
                dialog->findChild<QPushButton *>(button)->click();
        });
        // The timer checks for a dialog every 5 ms.
        m_timer.start(5);
    }
    int asked = 0;

private:
    QTimer m_timer;
};

// One way of giving a command, named for the failure message.
struct Way {
    const char *name;
    // Called with the window, so one table can mix menu commands with clicks on the window's own
    // buttons.
    std::function<void(Main *)> run;
};

// Every test shares one window, `m`. State that one case leaves behind, such as openedBlog, the
// dialog answers or the counters, carries into the next case unless that case sets it again.
class DocumentCommands : public RunningApp {
protected:
    // The dialogs and the store are installed before start(), so the first window already sees
    // them. A failed temporary directory stops the test before the app starts.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::setDialogs(&dialogs);
        platform::setPasswordStore(&store);
        start();
    }
    // The app is torn down first, while the scripted dialogs and the store are still installed.
    // They are cleared afterwards.
    void TearDown() override
    {
        RunningApp::TearDown();
        platform::setPasswordStore(nullptr);
        platform::setDialogs(nullptr);
    }
    void start()
    {
        // Starts the base app, then takes the one main window and waits until it is active. Every
        // test drives that window.
        RunningApp::SetUp();
        m = Main::instance();
        ASSERT_TRUE(activate(m));
    }
    // After a close that ended the run, the next case starts the program again.
    void restart()
    {
        // Shuts down the app that a close ended, then starts it again in the same process with the
        // same fixture.
        App::shutdown();
        start();
    }

    // Every file a test makes lives inside the temporary directory.
    QString path(const QString &name) const { return dir.filePath(name); }

    // A blog document of one entry, written by the program's own writer.
    QString blogFile(const QString &name, const QString &title)
    {
        // Written with the program's own writer, so the file is a real blog document. The values 7
        // and PST are the ones expectOpened and the open test look for after opening.
        BlogDocument blog;
        blog.rows = {{title, QStringLiteral("12/14/2025"), {}, QStringLiteral("Hello"), {}, {}}};
        blog.articleCount = 7;
        blog.articleLength = 120;
        blog.timeZone = QStringLiteral("PST");
        const QString file = path(name);
        // This check does not stop the test, so the path is returned even if the write failed.
        EXPECT_EQ(writeDocumentFile(file, blog, TextEncoding()), DocumentWrite::Written);
        return file;
    }
    QString textFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    }
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        // A missing or unreadable file gives empty bytes, so a contains() check on it is simply
        // false.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The window holds one entry, "Draft", changed or clean.
    void draft(bool changed)
    {
        // Clears the window, then adds the one row. It is marked as changed only when asked, so
        // draft(false) leaves a clean blog.
        m->clearBlog();
        m->Blog->addRow({QStringLiteral("Draft"), QStringLiteral("1/2/2025"), {}, QStringLiteral("text"), {}, {}});
        if (changed)
            m->setToSave();
    }
    QStringList titles() const
    {
        QStringList result;
        // Column 0 of each row is the entry's title.
        for (int r = 0; r < m->Blog->rowCount(); ++r)
            result << m->Blog->cell(r, 0);
        return result;
    }
    void expectDraftKept(bool changed = true)
    {
        EXPECT_EQ(titles(), QStringList {QStringLiteral("Draft")});
        EXPECT_EQ(m->dataHasChanged, changed);
        // The save-me icon shows exactly while the blog has unsaved changes.
        EXPECT_EQ(m->savemeBtn->isHidden(), !changed);
    }
    void expectOpened(const QString &file, const QString &title)
    {
        EXPECT_EQ(titles(), QStringList {title});
        EXPECT_EQ(m->openedBlog, file);
        // The window title is the file's name without its folder.
        EXPECT_EQ(m->windowTitle(), QFileInfo(file).fileName());
        // 7 is the value that blogFile writes into every file it makes.
        EXPECT_EQ(m->articleCount, 7);
        EXPECT_FALSE(m->dataHasChanged);
        EXPECT_FALSE(m->savedBtn->isHidden());
    }
    // The palette in front of the window, with the Draft entry selected and
    // the pane shown whose strip button stands at x.
    Inspection *paletteInFront(int x)
    {
        // The entry is selected only after the palette opens, because the inspector commands clear
        // the selection, as the inspector test below shows.
        chooseMenu("ToolsInspector");
        Inspection *palette = Inspection::openInstance();
        m->Blog->setListIndex(0);
        // Pressing at x = 20 and releasing at x picks the pane at the release point. The panes
        // used below sit at 10, 60 and 200.
        QTest::mousePress(palette->Canvas1, Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseRelease(palette->Canvas1, Qt::LeftButton, {}, QPoint(x, 10));
        // Qt counts a palette as active while its window is: wait for the palette itself.
        palette->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([palette] { return QApplication::activeWindow() == palette; }));
        return palette;
    }
    // Clicks into a palette field and types over its text, as the user does.
    static void typeOver(platform::TextField *field, const QString &text)
    {
        // The click gives the field the focus, and selectAll lets the typed text replace what was
        // there.
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, text);
        // The later command keys depend on this field holding the focus.
        ASSERT_TRUE(field->hasFocus());
    }
    // A command key pressed while the palette is the active window.
    static void pressInPalette(Qt::Key key)
    {
        // The key goes to the palette's own window handle, so the command arrives through the
        // palette and not through the main window.
        QTest::keyClick(Inspection::openInstance()->windowHandle(), key, Qt::ControlModifier);
    }

    // Every use of the save question ends with the question closed.
    static void expectNoQuestionLeft()
    {
        // A closed question may only be deleted later, so pending deletions are run before asking
        // whether one is still open.
        flushDeletes();
        EXPECT_FALSE(SaveMsg::isOpen());
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    EmptyStore store;
    Main *m = nullptr;
};

} // namespace

TEST_F(DocumentCommands, newAsksAboutChangesAndResetsOnlyWhenTheyAreSettled)
{
    // Unwritable points into a folder that does not exist, so saving there fails.
    enum File { NoFile, Writable, Unwritable };
    struct Case {
        const char *name;
        const char *answer; // nullptr: a clean blog, no question
        File file;
        const char *saveAs; // the save-as dialog's answer; "" cancels it
        bool reset;
        const char *writtenTo; // where the blog lands, or nullptr
    };
    const Case cases[] = {
        {"clean", nullptr, Writable, "", true, nullptr},
        {"Save to its file", "SaveBtn", Writable, "", true, "blog"},
        {"Save, named in the save-as dialog", "SaveBtn", NoFile, "named", true, "named"},
        {"Save, save-as dialog cancelled", "SaveBtn", NoFile, "", false, nullptr},
        {"Save, the write fails", "SaveBtn", Unwritable, "", false, nullptr},
        {"Don't Save", "NoSaveBtn", Writable, "", true, nullptr},
        {"Cancel", "CancelBtn", Writable, "", false, nullptr},
        {"close box", "close box", Writable, "", false, nullptr},
        {"closed without an answer", "closed", Writable, "", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both target files are removed, so the checks on writtenTo start from nothing in every
        // case.
        for (const char *name : {"blog", "named"})
            QFile::remove(path(QString::fromLatin1(name)));
        // Only a changed blog raises the question. The clean case passes a null answer, and the
        // question it forbids would fail the test.
        draft(c.answer != nullptr);
        // NoFile leaves openedBlog empty, so a Save has to go through the save-as dialog.
        const QString file = c.file == Writable ? path(QStringLiteral("blog"))
            : c.file == Unwritable              ? path(QStringLiteral("gone/blog"))
                                                : QString();
        m->openedBlog = file;
        // Example: "Save, save-as dialog cancelled" gives an empty answer. Nothing is written, the
        // blog is not reset, and no file exists afterwards.
        dialogs.saveAsAnswer = *c.saveAs ? path(QString::fromLatin1(c.saveAs)) : QString();
        dialogs.messages.clear();
        {
            SaveQuestion question(c.answer);
            chooseMenu("FileNew");
            // Checked inside the braces, while the answering timer still exists.
            EXPECT_EQ(question.asked, c.answer ? 1 : 0);
        }
        expectNoQuestionLeft();

        // A reset leaves an empty, clean, untitled window with no file.
        if (c.reset) {
            EXPECT_EQ(m->Blog->rowCount(), 0);
            EXPECT_EQ(m->openedBlog, QString());
            EXPECT_EQ(m->windowTitle(), QStringLiteral("untitled"));
            EXPECT_FALSE(m->dataHasChanged);
            EXPECT_FALSE(m->savedBtn->isHidden());
        } else {
            expectDraftKept();
            EXPECT_EQ(m->openedBlog, file);
        }
        if (c.writtenTo)
            EXPECT_TRUE(contents(path(QString::fromLatin1(c.writtenTo))).contains("Draft"));
        else
            EXPECT_FALSE(QFile::exists(path(QStringLiteral("blog"))) || QFile::exists(path(QStringLiteral("named"))));
        // Only the failed write to the missing folder shows a message.
        EXPECT_EQ(dialogs.messages.size(), c.file == Unwritable ? 1 : 0);
    }
}

TEST_F(DocumentCommands, newKeepsTheEntryCountAndTheSidebarSetting)
{
    // Stored and read back unchanged, to show the sidebar style survives New.
    const QString sidebarStyle = QStringLiteral("{font: bold 14 serif; color:RGB(1,2,3); text-align:right}");
    m->articleCount = 9;
    m->articleLength = 300;
    m->timeZone = QStringLiteral("EST");
    m->thebgColor = QColor(10, 20, 30);
    m->sidebarStyleString = sidebarStyle;
    m->sidebarSetting = QStringLiteral("on");
    m->linkString = {QStringLiteral("Home,http://example.com")};
    // The blog is marked as changed so that New asks first. Don't Save then lets it reset.
    m->setToSave();
    {
        SaveQuestion question("NoSaveBtn");
        chooseMenu("FileNew");
    }
    // The article count and the sidebar setting survive New.
    EXPECT_EQ(m->articleCount, 9);
    EXPECT_EQ(m->sidebarStyleString, sidebarStyle);
    EXPECT_EQ(m->sidebarSetting, QStringLiteral("on"));
    EXPECT_TRUE(m->useSidebar->isChecked());
    // The other settings go back to their defaults: length 65, GMT, a white background and one
    // empty link.
    EXPECT_EQ(m->articleLength, 65);
    EXPECT_EQ(m->timeZone, QStringLiteral("GMT"));
    EXPECT_EQ(m->thebgColor, QColor(255, 255, 255));
    EXPECT_EQ(m->linkString, QStringList {QString()});
    EXPECT_EQ(m->linktext->text(), QStringLiteral("untitled"));
}

TEST_F(DocumentCommands, openAsksFirstThenOpensTheChosenBlog)
{
    const QString travels = blogFile(QStringLiteral("Travels"), QStringLiteral("Lisbon"));

    // Don't Save, then no file chosen: the blog stays with its changes.
    draft(true);
    {
        SaveQuestion question("NoSaveBtn");
        chooseMenu("FileOpen");
        EXPECT_EQ(question.asked, 1);
    }
    // After Don't Save the open dialog was shown with the TEXT filter. No answer was queued, so
    // nothing opened.
    EXPECT_EQ(dialogs.filtersAsked, QStringList {QStringLiteral("TEXT")});
    expectDraftKept();

    // A save that wrote nothing stops the command before the file is asked for.
    dialogs.filtersAsked.clear();
    // No file is named and the save-as answer is empty, so this Save writes nothing. The open
    // dialog is never shown, and travels stays queued.
    dialogs.openAnswers = {travels};
    {
        SaveQuestion question("SaveBtn");
        chooseMenu("FileOpen");
    }
    EXPECT_EQ(dialogs.saveAsAsked, 1);
    EXPECT_TRUE(dialogs.filtersAsked.isEmpty());
    expectDraftKept();

    {
        SaveQuestion question("CancelBtn");
        chooseMenu("FileOpen");
    }
    EXPECT_TRUE(dialogs.filtersAsked.isEmpty());
    expectDraftKept();

    {
        // travels is still queued, because neither earlier attempt reached the open dialog.
        SaveQuestion question("NoSaveBtn");
        chooseMenu("FileOpen");
    }
    expectOpened(travels, QStringLiteral("Lisbon"));
    // PST comes from the opened file, not from the window's earlier setting.
    EXPECT_EQ(m->timeZone, QStringLiteral("PST"));
    expectNoQuestionLeft();

    // Saved to its file first, then replaced.
    const QString travelsCopy = path(QStringLiteral("Travels copy"));
    // The copy still holds "Lisbon", so the reopen below shows the new file and not the edited
    // one.
    ASSERT_TRUE(QFile::copy(travels, travelsCopy));
    m->Blog->setCell(0, 0, QStringLiteral("Porto"));
    m->setToSave();
    dialogs.openAnswers = {travelsCopy};
    {
        SaveQuestion question("SaveBtn");
        chooseMenu("FileOpen");
    }
    // Save wrote the edited blog to its own file before the copy was opened.
    EXPECT_TRUE(contents(travels).contains("Porto"));
    expectOpened(travelsCopy, QStringLiteral("Lisbon"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(DocumentCommands, aFileThatIsNoBlogIsRefusedAndTheBlogStaysAsItWas)
{
    // A text file that is no blog document. `gone` is never created.
    const QString notes = textFile(QStringLiteral("notes.txt"),
                                   "Shopping list\x0F"
                                   "eggs\tmilk\x0F");
    const QString gone = path(QStringLiteral("gone.txt"));
    struct Case {
        const char *name;
        bool changed; // the saved icon is there only while the blog is clean
        std::function<void(const QString &)> open;
    };
    const Case cases[] = {
        {"File > Open", true,
         [this](const QString &file) {
             dialogs.openAnswers = {file};
             SaveQuestion question("NoSaveBtn");
             chooseMenu("FileOpen");
         }},
        {"the saved icon", false,
         [this](const QString &file) {
             dialogs.openAnswers = {file};
             QTest::mouseClick(m->savedBtn, Qt::LeftButton);
         }},
        {"the desktop", true,
         [](const QString &file) {
             SaveQuestion question("NoSaveBtn");
             App::instance()->Event_OpenDocument(file);
         }},
    };
    for (const Case &c : cases) {
        // Each way of opening is tried with both a non-blog file and a missing file.
        for (const QString &file : {notes, gone}) {
            SCOPED_TRACE(std::string(c.name) + " " + file.toStdString());
            draft(c.changed);
            // A named, selected blog with a domain is set up so the checks can show that a refused
            // open changes none of it.
            m->openedBlog = path(QStringLiteral("Draft"));
            m->selectedBlog = QStringLiteral("Draft");
            m->setWindowTitle(QStringLiteral("Draft"));
            m->domainpath = QStringLiteral("example.com");
            dialogs.messages.clear();
            c.open(file);
            // Each refused open shows exactly one message, and that message names the file.
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].contains(QFileInfo(file).fileName()));
            expectDraftKept(c.changed);
            EXPECT_EQ(m->openedBlog, path(QStringLiteral("Draft")));
            EXPECT_EQ(m->windowTitle(), QStringLiteral("Draft"));
            EXPECT_EQ(m->domainpath, QStringLiteral("example.com"));
        }
    }
}

TEST_F(DocumentCommands, theSavedIconOpensABlogAtOnce)
{
    const QString travels = blogFile(QStringLiteral("Travels"), QStringLiteral("Lisbon"));
    draft(false);
    // With a clean blog the saved icon asks nothing, so the open dialog comes up at once.
    dialogs.openAnswers = {travels};
    SaveQuestion none(nullptr);
    QTest::mouseClick(m->savedBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.filtersAsked, QStringList {QStringLiteral("TEXT")});
    expectOpened(travels, QStringLiteral("Lisbon"));

    // Cancelling the file dialog changes nothing.
    QTest::mouseClick(m->savedBtn, Qt::LeftButton);
    expectOpened(travels, QStringLiteral("Lisbon"));
}

TEST_F(DocumentCommands, theDesktopHandsOverBlogDocumentsByContentAndTextFilesByName)
{
    const QString plain = blogFile(QStringLiteral("Travels"), QStringLiteral("Lisbon"));
    // The .jpg and .txt names hold the same blog content. All three are expected to open without a
    // message.
    const QString oddlyNamed = blogFile(QStringLiteral("Travels.jpg"), QStringLiteral("Lisbon"));
    const QString asText = blogFile(QStringLiteral("Travels.txt"), QStringLiteral("Lisbon"));
    for (const QString &file : {plain, oddlyNamed, asText}) {
        SCOPED_TRACE(file.toStdString());
        draft(false);
        {
            SaveQuestion none(nullptr);
            App::instance()->Event_OpenDocument(file);
        }
        expectOpened(file, QStringLiteral("Lisbon"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

TEST_F(DocumentCommands, aHandedOverFileThatOpensNoBlogIsToldWithoutAQuestion)
{
    const QString unreadable = blogFile(QStringLiteral("Locked.blog"), QStringLiteral("Lisbon"));
    // No permission bits at all, so an ordinary user cannot read the file.
    ASSERT_TRUE(QFile::setPermissions(unreadable, {}));
    const struct {
        QString file;
        const char *reason;
    } cases[] = {
        {QStringLiteral(NUVARI_TEST_DATA "/media/clip.mov"), "is not a blog document"},
        {textFile(QStringLiteral("README"), "Nothing to see here.\n"), "is not a blog document"},
        // A blog document's records, then a zero byte, as no text holds.
        {textFile(QStringLiteral("Binary.blog"),
                  QByteArray("\x0F"
                             "BLOG PREFS\x0F"
                             "stop\x0F")
                      + '\0'),
         "is not a blog document"},
        {path(QStringLiteral("Gone.blog")), "cannot be found"},
        {unreadable, "cannot be read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        draft(true);
        dialogs.messages.clear();
        {
            // No case may raise a save question, even though the blog is changed. A file that
            // opens no blog does not replace anything.
            SaveQuestion none(nullptr);
            // Permissions keep nothing from the superuser: no free file handle does.
            rlimit saved {};
            getrlimit(RLIMIT_NOFILE, &saved);
            if (c.file == unreadable && geteuid() == 0) {
                // open returns the lowest free descriptor, so every lower one is in use. Example:
                // if it returns 7, a limit of 7 leaves no descriptor free, and the read has to
                // fail.
                const int lowestFree = ::open("/dev/null", O_RDONLY);
                ::close(lowestFree);
                rlimit exhausted = saved;
                exhausted.rlim_cur = lowestFree;
                setrlimit(RLIMIT_NOFILE, &exhausted);
            }
            App::instance()->Event_OpenDocument(c.file);
            // The limit is restored right after the event, in every case.
            setrlimit(RLIMIT_NOFILE, &saved);
        }
        expectDraftKept();
        EXPECT_EQ(m->openedBlog, QString());
        EXPECT_EQ(dialogs.messages.size(), 1);
        const QString told = dialogs.messages.value(0);
        // The file's name appears between curly quotation marks in the message.
        EXPECT_TRUE(told.contains(u'\u201C' + QFileInfo(c.file).fileName() + u'\u201D')) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(c.reason))) << told.toStdString();
    }
}

// The bytes this process has read so far, as the kernel counts them.
qint64 bytesReadSoFar()
{
    // Reads the rchar line of the kernel's per-process I/O counters. Returns -1 when the file or
    // the line is missing.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

TEST_F(DocumentCommands, aHandedOverFileIsReadOnceAndAPictureNoFurtherThanItsStart)
{
    // About 2 MB, under a name that is no text file's: the check and the opening share one read.
    BlogDocument large;
    // 1000 rows, each with a 2000-character body, give about 2 MB.
    large.rows = QList<QStringList>(1000, {QStringLiteral("Day"), {}, {}, QString(2000, u'w'), {}, {}});
    const QString blog = path(QStringLiteral("Travels"));
    ASSERT_EQ(writeDocumentFile(blog, large, TextEncoding()), DocumentWrite::Written);
    const qint64 size = QFileInfo(blog).size();
    draft(false);
    qint64 before = bytesReadSoFar();
    {
        SaveQuestion none(nullptr);
        App::instance()->Event_OpenDocument(blog);
    }
    EXPECT_EQ(m->Blog->rowCount(), 1000);
    // Reading the file twice would cost at least twice its size, so a bound of one and a half
    // times separates one read from two.
    EXPECT_LT(bytesReadSoFar() - before, size * 3 / 2) << "the file was read once, not " << size << " bytes twice";

    // 4 MiB with a zero byte at offset 100, under a picture's name.
    QByteArray photo(4 << 20, 'x');
    photo[100] = '\0';
    const QString picture = textFile(QStringLiteral("Photo.jpg"), photo);
    dialogs.messages.clear();
    before = bytesReadSoFar();
    App::instance()->Event_OpenDocument(picture);
    // A 16 KB bound lets the first 4 KB through, and far less than the whole file.
    EXPECT_LT(bytesReadSoFar() - before, 16 * 1024) << "only the 4 KB that tell it is no text";
    EXPECT_TRUE(dialogs.messages.value(0).contains(QLatin1String("is not a blog document")));
    // The earlier blog of 1000 rows is still there after the refusal.
    EXPECT_EQ(m->Blog->rowCount(), 1000);
}

TEST_F(DocumentCommands, aPipeOrADeviceChosenAsTheDocumentIsToldAndNeverWaitedOn)
{
    const QString pipe = path(QStringLiteral("pipe.blog"));
    const QString zeros = path(QStringLiteral("zeros.blog"));
    // A named pipe that has no writer, and a link to a device that never ends.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeros));
    // Each runs in a program of its own, which is stopped should it wait for ever.
    for (const QString &file : {pipe, zeros}) {
        const QString part = platform::fileName(file);
        // In the child run for a part, only that part's block runs. The exit code reports the
        // outcome.
        if (testPart() == part) {
            draft(false);
            dialogs.openAnswers = {file};
            chooseMenu("FileOpen");
            // Exit code 1 means no message saying the file is not a plain file.
            if (!dialogs.messages.value(0).contains(QStringLiteral("not a plain file")))
                endTestPart(1);
            endTestPart(titles() == QStringList {QStringLiteral("Draft")} ? 0 : 2);
        }
        // Inside a child run, the other part is skipped and the loop does not start a new run.
        if (!testPart().isEmpty())
            continue;
        SCOPED_TRACE(part.toStdString());
        // Run in a separate process with a 60 second limit. The message gives the meaning of each
        // exit code.
        EXPECT_EQ(runTestPart(part, 60), 0)
            << "1: not told as no plain file, 2: the blog changed, -1: it waited, -2: it crashed, -3: it never ran";
    }
}

TEST_F(DocumentCommands, everyOpenRefusesAFileWithAZeroByteInItsFirst4KbUnread)
{
    // Past its head the file reads as a blog: only the look at its start refuses it.
    QByteArray bytes(4 << 20, 'x');
    // The zero byte falls within the first 4 KB, while the blog records come only after 4 MiB.
    bytes[100] = '\0';
    bytes += "\x0F"
             "BLOG PREFS\x0F"
             "articleCount\t7\x0F"
             "stop\x0F";
    const QString file = textFile(QStringLiteral("Binary.txt"), bytes);
    struct Case {
        const char *name;
        bool changed; // the saved icon is there only while the blog is clean
        std::function<void()> open;
    };
    const Case cases[] = {
        {"File > Open", true,
         [&] {
             dialogs.openAnswers = {file};
             SaveQuestion question("NoSaveBtn");
             chooseMenu("FileOpen");
         }},
        {"the saved icon", false,
         [&] {
             dialogs.openAnswers = {file};
             QTest::mouseClick(m->savedBtn, Qt::LeftButton);
         }},
        {"the desktop, by its text name", true,
         [&] {
             SaveQuestion question("NoSaveBtn");
             App::instance()->Event_OpenDocument(file);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        draft(c.changed);
        dialogs.messages.clear();
        const qint64 before = bytesReadSoFar();
        c.open();
        // The same 16 KB bound shows the refusal came from looking only at the file's start.
        EXPECT_LT(bytesReadSoFar() - before, 16 * 1024) << "only the 4 KB that tell it is no text";
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.value(0).contains(QStringLiteral("\u201CBinary.txt\u201D is not a blog document")))
            << dialogs.messages.value(0).toStdString();
        expectDraftKept(c.changed);
        EXPECT_EQ(m->openedBlog, QString());
    }
}

TEST_F(DocumentCommands, theDesktopsDocumentWaitsForTheSaveQuestion)
{
    const QString travels = blogFile(QStringLiteral("Travels"), QStringLiteral("Lisbon"));
    // With no file named, Save leads to the save-as dialog. Its empty answer keeps the blog, so
    // all three answers leave the draft.
    for (const char *answer : {"CancelBtn", "close box", "SaveBtn"}) {
        SCOPED_TRACE(answer);
        draft(true);
        SaveQuestion question(answer);
        App::instance()->Event_OpenDocument(travels);
        EXPECT_EQ(question.asked, 1);
        expectDraftKept();
    }
    // Only the Save case reached the save-as dialog.
    EXPECT_EQ(dialogs.saveAsAsked, 1) << "the unnamed blog's save-as dialog was cancelled";

    // Once a name is given, Save writes the draft there and the desktop's file opens.
    dialogs.saveAsAnswer = path(QStringLiteral("Draft"));
    {
        SaveQuestion question("SaveBtn");
        App::instance()->Event_OpenDocument(travels);
    }
    EXPECT_TRUE(contents(path(QStringLiteral("Draft"))).contains("Draft"));
    expectOpened(travels, QStringLiteral("Lisbon"));
    expectNoQuestionLeft();
}

TEST_F(DocumentCommands, publishAsksAboutChangesFirst)
{
    const Way triggers[] = {
        {"File > Publish", [](Main *) { chooseMenu("FilePublish"); }},
        {"the Publish button", [](Main *window) { QTest::mouseClick(window->PublishBtn, Qt::LeftButton); }},
    };
    for (const Way &t : triggers) {
        SCOPED_TRACE(t.name);
        const QString named = path(QStringLiteral("Published"));
        QFile::remove(named);

        // A clean blog that was never saved: nothing is asked or shown.
        draft(false);
        {
            SaveQuestion none(nullptr);
            t.run(m);
        }
        EXPECT_EQ(dialogs.saveAsAsked, 0);

        draft(true);
        {
            // Cancel stops publishing before any save-as.
            SaveQuestion question("CancelBtn");
            t.run(m);
        }
        expectDraftKept();
        EXPECT_EQ(dialogs.saveAsAsked, 0);

        // Save names the blog through save-as, writes it, and then publishing asks for a folder.
        // The empty answer to that request ends the publish.
        dialogs.saveAsAnswer = named;
        {
            SaveQuestion question("SaveBtn");
            t.run(m);
        }
        EXPECT_TRUE(contents(named).contains("Draft"));
        EXPECT_EQ(m->openedBlog, named);
        EXPECT_FALSE(m->dataHasChanged);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.foldersAsked, 1);
        expectNoQuestionLeft();
        // The counters and the answer are set back so the next way starts from zero.
        dialogs.foldersAsked = 0;
        dialogs.saveAsAsked = 0;
        dialogs.saveAsAnswer.clear();
    }
}

TEST_F(DocumentCommands, saveAndTheSaveMeIconWriteTheBlogWithoutAsking)
{
    const QString file = path(QStringLiteral("blog"));
    const Way cases[] = {
        {"File > Save", [](Main *) { chooseMenu("FileSave"); }},
        {"the save-me icon", [](Main *window) { QTest::mouseClick(window->savemeBtn, Qt::LeftButton); }},
    };
    for (const Way &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        draft(true);
        // A named, changed blog, so each command writes straight to its file.
        m->openedBlog = file;
        SaveQuestion none(nullptr);
        c.run(m);
        EXPECT_TRUE(contents(file).contains("Draft"));
        EXPECT_FALSE(m->dataHasChanged);
        EXPECT_FALSE(m->savedBtn->isHidden());
        EXPECT_EQ(dialogs.saveAsAsked, 0);
    }
}

TEST_F(DocumentCommands, saveAsksBeforeReplacingAFileAnotherProgramChangedAndKeepingItLosesNothing)
{
    // The different ways another program may have touched the file after it was opened.
    enum Other { Untouched, Rewritten, RewrittenInPlaceWithItsTimesPutBack, OnlyItsStatusChanged, Removed };
    const struct {
        const char *name;
        Other other;
        bool replace;
        bool asked;
        const char *fileHolds;
    } cases[] = {
        {"untouched", Untouched, false, false, "Ours"},
        {"rewritten, replaced", Rewritten, true, true, "Ours"},
        {"rewritten, kept", Rewritten, false, true, "Theirs"},
        // What a sync tool does: the same size, the same inode, the modification time restored.
        {"rewritten in place, times put back, kept", RewrittenInPlaceWithItsTimesPutBack, false, true, "Theirs"},
        // Its rights, its time and a second link changed, its bytes did not: nothing would be lost.
        {"only its status changed", OnlyItsStatusChanged, false, false, "Ours"},
        {"removed", Removed, false, false, "Ours"},
    };
    const Way ways[] = {
        {"Ctrl+S", [](Main *window) { QTest::keyClick(window->BlogEntry, Qt::Key_S, Qt::ControlModifier); }},
        {"File > Save", [](Main *) { chooseMenu("FileSave"); }},
        {"the save-me icon", [](Main *window) { QTest::mouseClick(window->savemeBtn, Qt::LeftButton); }},
        {"Save in the question on closing",
         [](Main *window) {
             SaveQuestion question("SaveBtn");
             clickCloseBox(window);
             EXPECT_EQ(question.asked, 1);
         }},
    };
    const QString file = path(QStringLiteral("Travel.blog"));
    for (const Way &way : ways) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.name) + " / " + c.name);
            const bool closing = way.name == std::string("Save in the question on closing");
            // Each case rewrites the file with "Lisbon" and opens it again, so the window's record
            // of the file is fresh.
            blogFile(QStringLiteral("Travel.blog"), QStringLiteral("Lisbon"));
            m->openDocument(file);
            ASSERT_EQ(titles(), QStringList {QStringLiteral("Lisbon")});
            // "Ours" marks the window's unsaved work in the file.
            m->Blog->addRow({QStringLiteral("Ours"), QStringLiteral("1/2/2025"), {}, QStringLiteral("text"), {}, {}});
            m->setToSave();

            if (c.other == Rewritten) {
                blogFile(QStringLiteral("Travel.blog"), QStringLiteral("Theirs"));
            } else if (c.other == RewrittenInPlaceWithItsTimesPutBack) {
                struct stat before { };
                ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
                QByteArray bytes = contents(file);
                // "Lisbon" and "Theirs" are both 6 bytes, and opening ReadWrite does not truncate.
                // The size and the inode stay the same, and only the bytes differ.
                bytes.replace("Lisbon", "Theirs");
                QFile rewrite(file);
                ASSERT_TRUE(rewrite.open(QIODevice::ReadWrite) && rewrite.write(bytes) == bytes.size());
                rewrite.close();
                // The access and modification times saved before the rewrite are put back.
                const timespec times[2] = {before.st_atim, before.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
            } else if (c.other == OnlyItsStatusChanged) {
                const QByteArray name = QFile::encodeName(file);
                ASSERT_EQ(::chmod(name.constData(), 0600), 0);
                // Both times are moved forward, to 2000000000 seconds after the epoch.
                const timespec later[2] = {{2000000000, 0}, {2000000000, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), later, 0), 0);
                const QByteArray link = name + ".link";
                ::unlink(link.constData());
                ASSERT_EQ(::link(name.constData(), link.constData()), 0);
            } else if (c.other == Removed) {
                // A removed file is written again without a question.
                ASSERT_TRUE(QFile::remove(file));
            }
            dialogs.questions.clear();
            dialogs.replaceAnswer = c.replace;
            way.run(m);
            flushDeletes();

            ASSERT_EQ(dialogs.questions.size(), c.asked ? 1 : 0);
            if (c.asked) {
                EXPECT_TRUE(dialogs.questions.first().contains(QStringLiteral("\u201CTravel.blog\u201D")))
                    << dialogs.questions.first().toStdString();
            }
            const QByteArray held = contents(file);
            EXPECT_TRUE(held.contains(c.fileHolds)) << held.toStdString();
            // "Ours" is on disk exactly when the save went through.
            EXPECT_EQ(held.contains("Ours"), QByteArray(c.fileHolds) == "Ours");
            if (QByteArray(c.fileHolds) == "Theirs") {
                // Kept: the window holds its work, unsaved, and a close is called off.
                ASSERT_TRUE(Main::isOpen());
                EXPECT_FALSE(platform::isQuitting());
                EXPECT_EQ(titles(), (QStringList {QStringLiteral("Lisbon"), QStringLiteral("Ours")}));
                EXPECT_TRUE(m->dataHasChanged);
                EXPECT_FALSE(m->savemeBtn->isHidden());
                expectNoQuestionLeft();
                continue;
            }
            // The closing save succeeded, so the run ended and the window has to start again.
            if (closing) {
                EXPECT_FALSE(Main::isOpen());
                restart();
                continue;
            }
            EXPECT_FALSE(m->dataHasChanged);
            // What was written is the window's file now: the next save asks nothing.
            m->setToSave();
            chooseMenu("FileSave");
            EXPECT_EQ(dialogs.questions.size(), c.asked ? 1 : 0);
            EXPECT_FALSE(m->dataHasChanged);
        }
    }
}

TEST_F(DocumentCommands, saveTakesATitleOrDateStillBeingTypedInTheList)
{
    const QString file = path(QStringLiteral("blog"));
    // The open cell editor is the line edit inside the list's viewport, or null while none is
    // open.
    auto openEditor = [this] { return m->Blog->viewport()->findChild<QLineEdit *>(); };
    const Way ways[] = {
        {"Ctrl+S", [&](Main *) { QTest::keyClick(openEditor(), Qt::Key_S, Qt::ControlModifier); }},
        {"File > Save", [](Main *) { chooseMenu("FileSave"); }},
        {"the save-me icon", [](Main *window) { QTest::mouseClick(window->savemeBtn, Qt::LeftButton); }},
    };
    const struct {
        int column;
        const char *typed;
    } edits[] = {{0, "Renamed"}, {1, "3/4/2026"}};
    // The cell's editor opens once a double click can no longer come.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(50);
    for (const Way &way : ways) {
        for (const auto &edit : edits) {
            SCOPED_TRACE(std::string(way.name) + " / " + edit.typed);
            QFile::remove(file);
            draft(true);
            m->openedBlog = file;
            m->Blog->setListIndex(0);
            const QPoint cell = m->Blog->visualRect(m->Blog->model()->index(0, edit.column)).center();
            QTest::mouseClick(m->Blog->viewport(), Qt::LeftButton, {}, cell);
            // The editor opens only after the 50 ms double-click interval, so the test waits for
            // it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return openEditor() != nullptr; }));
            openEditor()->selectAll();
            QTest::keyClicks(openEditor(), QString::fromLatin1(edit.typed));
            {
                SaveQuestion none(nullptr);
                way.run(m);
            }
            // The typed text reached the file although the editor was never closed by hand.
            EXPECT_TRUE(contents(file).contains(edit.typed));
            EXPECT_EQ(m->Blog->cell(0, edit.column), QString::fromLatin1(edit.typed));
            EXPECT_FALSE(m->dataHasChanged);
            EXPECT_FALSE(m->savedBtn->isHidden());
            EXPECT_EQ(dialogs.saveAsAsked, 0);
            flushDeletes();
        }
    }
}

TEST_F(DocumentCommands, closingTheMainWindowAsksAndQuitsUnlessKept)
{
    const Way ways[] = {
        {"close box", [](Main *window) { clickCloseBox(window); }},
        {"File > Close", [](Main *) { chooseMenu("FileClose"); }},
        {"File > Quit", [](Main *) { chooseMenu("FileQuit"); }},
    };
    struct Case {
        const char *answer; // nullptr: a clean blog
        bool hasFile;
        bool quits;
    };
    // Each case gives the answer, whether the blog has a file, and whether the run ends. Save with
    // no file goes to the cancelled save-as and keeps the window.
    const Case cases[] = {
        {nullptr, false, true},     {"NoSaveBtn", false, true},
        {"SaveBtn", true, true},    {"SaveBtn", false, false}, // the save-as dialog is cancelled
        {"CancelBtn", true, false}, {"close box", true, false},
    };
    const QString file = path(QStringLiteral("blog"));
    for (const Way &way : ways) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(way.name) + " / " + (c.answer ? c.answer : "clean"));
            QFile::remove(file);
            draft(c.answer != nullptr);
            m->openedBlog = c.hasFile ? file : QString();
            {
                SaveQuestion question(c.answer);
                way.run(m);
                EXPECT_EQ(question.asked, c.answer ? 1 : 0);
            }
            flushDeletes();
            // A file exists only after Save on a blog that has one.
            EXPECT_EQ(QFile::exists(file), c.answer && QByteArray(c.answer) == "SaveBtn" && c.hasFile);
            if (!c.quits) {
                ASSERT_TRUE(Main::isOpen());
                EXPECT_FALSE(platform::isQuitting());
                expectDraftKept();
                expectNoQuestionLeft();
                continue;
            }
            EXPECT_FALSE(Main::isOpen());
            EXPECT_TRUE(platform::isQuitting());
            // The run ended, so the program is started again for the next case.
            restart();
        }
    }
}

TEST_F(DocumentCommands, aTitleStillBeingTypedInTheListCountsAsAChange)
{
    const QString travels = blogFile(QStringLiteral("Travels"), QStringLiteral("Lisbon"));
    const Way ways[] = {
        {"close box", [](Main *window) { clickCloseBox(window); }},
        {"File > New", [](Main *) { chooseMenu("FileNew"); }},
        {"the saved icon", [](Main *window) { QTest::mouseClick(window->savedBtn, Qt::LeftButton); }},
        {"the desktop", [travels](Main *) { App::instance()->Event_OpenDocument(travels); }},
    };
    // The cell's editor opens once a double click can no longer come.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(50);
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        // The blog starts clean. Only the typing in the open editor should raise the question.
        draft(false);
        m->Blog->setListIndex(0);
        const QPoint title = m->Blog->visualRect(m->Blog->model()->index(0, 0)).center();
        QTest::mouseClick(m->Blog->viewport(), Qt::LeftButton, {}, title);
        auto openEditor = [this] { return m->Blog->viewport()->findChild<QLineEdit *>(); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return openEditor() != nullptr; }));
        openEditor()->selectAll();
        QTest::keyClicks(openEditor(), QStringLiteral("Renamed"));
        dialogs.openAnswers = {travels};
        {
            SaveQuestion question("CancelBtn");
            way.run(m);
            EXPECT_EQ(question.asked, 1);
        }
        ASSERT_TRUE(Main::isOpen());
        EXPECT_EQ(titles(), QStringList {QStringLiteral("Renamed")});
        EXPECT_TRUE(m->dataHasChanged);
        // The headline shows the typed title, even after Cancel.
        EXPECT_EQ(m->Headline->text(), QStringLiteral("Renamed"));
        expectNoQuestionLeft();
    }
}

TEST_F(DocumentCommands, theInspectorCommandsOpenThePaletteWithNoEntrySelected)
{
    const std::function<void()> commands[] = {
        [] { chooseMenu("ToolsInspector"); },
        [this] { QTest::mouseClick(m->inspectorBtn, Qt::LeftButton); },
    };
    for (const auto &command : commands) {
        draft(false);
        m->Blog->setListIndex(0);
        // The Draft entry is selected before the command runs.
        ASSERT_EQ(m->selectedEntry, QStringLiteral("Draft"));
        command();
        EXPECT_EQ(m->Blog->listIndex(), -1);
        EXPECT_EQ(m->selectedEntry, QString());
        // With no entry selected, the entry text shows a placeholder.
        EXPECT_EQ(m->BlogEntry->toPlainText(), QStringLiteral("-no entry selected-"));
        EXPECT_FALSE(m->dataHasChanged);
    }
}

TEST_F(DocumentCommands, aNameStillBeingTypedInThePaletteGoesWithEveryCommand)
{
    const QString file = path(QStringLiteral("blog"));
    const QString travels = blogFile(QStringLiteral("Travels"), QStringLiteral("Lisbon"));
    struct Command {
        Way way;
        const char *answer; // the save question's answer; nullptr: no question may come
        bool saves;
        // The save-me icon shows only while the blog is changed, so its case starts from a changed
        // blog.
        bool changed = false; // the blog had changes before the name was typed
    };
    const Command commands[] = {
        {{"Ctrl+S", [](Main *) { pressInPalette(Qt::Key_S); }}, nullptr, true},
        {{"File > Save", [](Main *) { chooseMenu("FileSave"); }}, nullptr, true},
        {{"the save-me icon", [](Main *window) { QTest::mouseClick(window->savemeBtn, Qt::LeftButton); }},
         nullptr,
         true,
         true},
        {{"Ctrl+Q", [](Main *) { pressInPalette(Qt::Key_Q); }}, "CancelBtn", false},
        {{"Ctrl+Q, then Save", [](Main *) { pressInPalette(Qt::Key_Q); }}, "SaveBtn", true},
        {{"Ctrl+W", [](Main *) { pressInPalette(Qt::Key_W); }}, "CancelBtn", false},
        {{"the close box", [](Main *window) { clickCloseBox(window); }}, "CancelBtn", false},
        {{"Ctrl+N", [](Main *) { pressInPalette(Qt::Key_N); }}, "CancelBtn", false},
        {{"Ctrl+O", [](Main *) { pressInPalette(Qt::Key_O); }}, "CancelBtn", false},
        {{"the saved icon", [](Main *window) { QTest::mouseClick(window->savedBtn, Qt::LeftButton); }},
         "CancelBtn",
         false},
        {{"the desktop", [travels](Main *) { App::instance()->Event_OpenDocument(travels); }}, "CancelBtn", false},
        {{"Ctrl+P", [](Main *) { pressInPalette(Qt::Key_P); }}, "CancelBtn", false},
        // The upload's front page is not chosen: the name is taken, nothing else happens.
        {{"Ctrl+U", [](Main *) { pressInPalette(Qt::Key_U); }}, nullptr, false},
    };
    for (const Command &c : commands) {
        SCOPED_TRACE(c.way.name);
        QFile::remove(file);
        draft(c.changed);
        m->openedBlog = file;
        // 60 is the entry pane (see the enum in the next test).
        Inspection *palette = paletteInFront(60);
        typeOver(palette->EntryName, QStringLiteral("Renamed"));
        {
            SaveQuestion question(c.answer);
            c.way.run(m);
            EXPECT_EQ(question.asked, c.answer ? 1 : 0);
        }
        flushDeletes();
        const bool saved = c.saves;
        // Only the commands that save leave the typed name on disk.
        EXPECT_EQ(contents(file).contains("Renamed"), saved);
        // The file was removed before each case, and any save carries the typed name, so "Draft"
        // is never on disk.
        EXPECT_FALSE(contents(file).contains("Draft"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // Only Ctrl+Q followed by Save ends the run. It must have saved on the way out.
        if (!Main::isOpen()) {
            EXPECT_TRUE(saved) << "the run ended without the name";
            restart();
            continue;
        }
        EXPECT_EQ(titles(), QStringList {QStringLiteral("Renamed")});
        EXPECT_EQ(m->Headline->text(), QStringLiteral("Renamed"));
        // After a save the blog is clean. Otherwise the typed name is an unsaved change.
        EXPECT_EQ(m->dataHasChanged, !saved);
        if (saved) {
            EXPECT_TRUE(palette->EntryName->hasFocus()) << "the field keeps the focus";
        }
        expectNoQuestionLeft();
    }
}

TEST_F(DocumentCommands, aPaletteFieldGoesWithASaveAsLeavingItWouldAndOnlyWhenTyped)
{
    const QString file = path(QStringLiteral("blog"));
    // The x positions of the three panes' buttons on the palette's strip.
    enum { Server = 10, Entry = 60, Links = 200 };
    const struct {
        const char *name;
        int pane;
        std::function<void(Inspection *)> type;
        const char *saved; // in the document
        const char *message; // the field's own message, if any
    } cases[] = {
        {"a domain", Server, [](Inspection *p) { typeOver(p->TheDomainpath, QStringLiteral("typed.example")); },
         "typed.example", nullptr},
        {"an emptied entry name, put back", Entry, [](Inspection *p) { typeOver(p->EntryName, QString()); }, "Draft",
         nullptr},
        {"a link name that cannot be stored", Links, [](Inspection *p) { typeOver(p->theLink, QStringLiteral("a,b")); },
         "Draft", "a comma"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        draft(true);
        m->openedBlog = file;
        Inspection *palette = paletteInFront(c.pane);
        c.type(palette);
        pressInPalette(Qt::Key_S);
        // The domain is saved as typed. The emptied name and the link name with a comma leave
        // "Draft" in the file.
        EXPECT_TRUE(contents(file).contains(c.saved)) << contents(file).toStdString();
        EXPECT_FALSE(m->dataHasChanged);
        EXPECT_EQ(palette->EntryName->text(), QStringLiteral("Draft"));
        // In every case the entry name stays "Draft" and the links stay as one empty string.
        EXPECT_EQ(m->linkString, QStringList(1, QString()));
        // The field's own message, once: the command takes the field once.
        ASSERT_EQ(dialogs.messages.size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_TRUE(dialogs.messages.first().contains(QString::fromLatin1(c.message)))
                << dialogs.messages.first().toStdString();
        }
        dialogs.messages.clear();
    }

    // A field typed in and left was taken then: clicked into again, it holds
    // no change, so Save stays off and a quit asks nothing.
    draft(false);
    m->openedBlog = file;
    Inspection *palette = paletteInFront(Entry);
    // Typing the same name and then leaving the field with Tab hands it over unchanged. Clicking
    // into the field again leaves nothing pending.
    typeOver(palette->EntryName, QStringLiteral("Draft"));
    QTest::keyClick(palette->EntryName, Qt::Key_Tab);
    QTest::mouseClick(palette->EntryName, Qt::LeftButton);
    ASSERT_TRUE(palette->EntryName->hasFocus());
    // The blog is clean and the field holds no change, so Save is disabled.
    EXPECT_FALSE(menuEnabled("FileSave"));
    {
        SaveQuestion none(nullptr);
        // Ctrl+Q asks nothing, and the window closes.
        pressInPalette(Qt::Key_Q);
    }
    flushDeletes();
    EXPECT_FALSE(Main::isOpen());
}
