/*
 * Tests of the blog's main window, run under the RunningApp fixture, which is named MainWindow
 * here. They check the state a window opens with and what clearBlog resets or keeps, that a fresh
 * window neither saves nor publishes, and that a new window shares no state with a closed one.
 * They also check the menu handlers it binds, where its controls sit and how they follow a resize,
 * the save-icon swap, and that closing the window ends the run. RecordedDialogs and NoModalWindow
 * watch for any question the window asks, and stateOf takes a snapshot that a later state is
 * compared with.
 */
#include "app/ui/app.h"
#include "blog/ui/menubar1.h"
#include "blog/ui/main.h"
#include "platform/ui/dialogs.h"
#include "support/ui_support.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

using MainWindow = RunningApp;

// The values that differ between a freshly opened window and one after clearBlog. For example, {5,
// 65, "GMT", white} holds at open, and {12, 65, ...} holds after a reset, because the article
// count set before the reset is kept.
struct Expected {
    int articleCount, articleLength;
    const char *timeZone;
    QColor bg;
};

// Checks the given numbers and colour against the window. It then checks that the path and domain
// fields are empty, the link list is a single empty string, there are six font colours, there are
// no entries, both title and link text read "untitled", and the window shows the saved icon
// because nothing has changed.
void expectBlogState(Main *m, const Expected &e)
{
    EXPECT_EQ(m->articleCount, e.articleCount);
    EXPECT_EQ(m->articleLength, e.articleLength);
    EXPECT_EQ(m->timeZone, QString::fromLatin1(e.timeZone));
    EXPECT_EQ(m->thebgColor, e.bg);
    // Pointers to the ten members let one loop check them all in place.
    for (const QString *path : {&m->imagepath, &m->mastheadPath, &m->selectedEntry, &m->openedBlog, &m->blogmasthead,
                                &m->selectedBlog, &m->publishedBlog, &m->domainpath, &m->domainuser, &m->domainpass})
        EXPECT_TRUE(path->isEmpty());
    // One empty string, not an empty list, is the starting link list.
    EXPECT_EQ(m->linkString, QStringList(1, QString()));
    // Only the count is checked here, because a reset keeps the last font colour (see
    // propertiesAfterOpenAndAfterAReset).
    EXPECT_EQ(m->fontBgColor.size(), 6);
    EXPECT_EQ(m->Blog->rowCount(), 0);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("untitled"));
    EXPECT_EQ(m->linktext->text(), QStringLiteral("untitled"));
    EXPECT_FALSE(m->dataHasChanged);
    EXPECT_TRUE(m->savedBtn->isVisible());
    EXPECT_FALSE(m->savemeBtn->isVisible());
}

// Dialogs that answer nothing and remember what they were asked, while they live.
struct RecordedDialogs : platform::Dialogs {
    // Construction installs this object as the platform dialogs; destruction sets them to null
    // rather than restoring any earlier set.
    RecordedDialogs() { platform::setDialogs(this); }
    ~RecordedDialogs() override { platform::setDialogs(nullptr); }

    // A message is recorded with a "message: " prefix so it can be told apart from the requests.
    void message(const QString &text) override { asked << QStringLiteral("message: ") + text; }
    QString openFile(const QString &) override { return answer(QStringLiteral("openFile")); }
    QString saveFile(const QString &, const QString &) override { return answer(QStringLiteral("saveFile")); }
    QString saveAs(const QString &, const QString &) override { return answer(QStringLiteral("saveAs")); }
    QString selectFolder(const QString &) override { return answer(QStringLiteral("selectFolder")); }
    // Records the request and returns no colour.
    std::optional<QColor> selectColor(const QColor &, const QString &) override
    {
        asked << QStringLiteral("selectColor");
        return std::nullopt;
    }
    // Records the file asked for and reports that nothing was launched.
    bool launch(const QString &file) override
    {
        asked << QStringLiteral("launch: ") + file;
        return false;
    }

    // Records which question was asked and answers with an empty string, so every file or folder
    // question reads as if nothing was chosen.
    QString answer(const QString &what)
    {
        asked << what;
        return {};
    }
    // Each request, in the order it came.
    QStringList asked;
};

// Fails the test when a window of the program's own (the save question, the
// domain question) comes up modal while it lives, and cancels it.
class NoModalWindow {
public:
    // The timer fires only while events are processed, which includes a modal window's own event
    // loop. Each 5 ms tick therefore sees any modal window, reports its object name as a failure,
    // and closes it so the test can go on.
    NoModalWindow()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget *window = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "asked: " << window->objectName().toStdString();
                window->close();
            }
        });
        m_timer.start(5);
    }

private:
    // Held as a member, so the checks stop when this object is destroyed.
    QTimer m_timer;
};

// What a window starts with: the blog's settings, its entries and files, and its change mark.
struct WindowState {
    // BlogDocument must provide == for the defaulted comparison below.
    BlogDocument settings;
    int entries;
    QString opened, selected, published, title;
    bool changed;
    // Compares every field member by member.
    bool operator==(const WindowState &) const = default;
};

// The fields are taken in declaration order: settings, entry count, opened, selected, published,
// title, changed.
WindowState stateOf(const Main *m)
{
    return {m->blogSettings(), m->Blog->rowCount(), m->openedBlog,    m->selectedBlog,
            m->publishedBlog,  m->windowTitle(),    m->dataHasChanged};
}

} // namespace

TEST_F(MainWindow, aFreshWindowSavesNothingAndPublishesNothing)
{
    Main *m = Main::instance();
    ASSERT_TRUE(activate(m));
    // Declared outside the inner block, so it still holds what was asked when the results are
    // checked after NoModalWindow has gone.
    RecordedDialogs dialogs;
    {
        // Only for the inner block: no save or domain question may come up while Save and Publish
        // are tried every way.
        NoModalWindow none;
        EXPECT_FALSE(menuEnabled("FileSave"));
        EXPECT_FALSE(m->savemeBtn->isVisible());
        // Ctrl+S, the Save menu item and the Save key are each tried while Save is disabled.
        QTest::keyClick(m, Qt::Key_S, Qt::ControlModifier);
        chooseMenu("FileSave");
        chooseMenu("FilePublish");
        QTest::mouseClick(m->PublishBtn, Qt::LeftButton);
    }
    // No dialog was asked for at all: no file, folder, colour or message.
    EXPECT_EQ(dialogs.asked, QStringList());
    EXPECT_FALSE(m->dataHasChanged);
    EXPECT_TRUE(m->openedBlog.isEmpty());
    EXPECT_TRUE(m->publishedBlog.isEmpty());
}

TEST_F(MainWindow, aWindowMadeAfterTheLastClosedStartsAsTheFirstDid)
{
    Main *m = Main::instance();
    // Snapshot taken before any change, to compare the next window with.
    const WindowState fresh = stateOf(m);

    // A blog worked on, then the window closed with the run.
    m->articleCount = 12;
    m->articleLength = 300;
    m->timeZone = QStringLiteral("PST");
    m->thebgColor = QColor(1, 2, 3);
    m->linkString = {QStringLiteral("Home,http://a")};
    m->fontBgColor = QStringList(6, QStringLiteral("1,2,3"));
    m->domainpath = QStringLiteral("example.com");
    m->openedBlog = m->publishedBlog = QStringLiteral("/x");
    m->selectedBlog = QStringLiteral("my blog");
    m->setWindowTitle(m->selectedBlog);
    m->Blog->addRow({QStringLiteral("t"), QStringLiteral("d"), {}, {}, {}, {}});
    m->setToSave();
    // Makes sure the changes took effect, so the final comparison cannot pass trivially.
    ASSERT_FALSE(stateOf(m) == fresh);
    // Ends the run with the changed window still open.
    App::shutdown();

    // Runs the fixture's setup again to make a new window; it must match the first snapshot, so
    // nothing carries over from the closed one.
    RunningApp::SetUp();
    EXPECT_TRUE(stateOf(Main::instance()) == fresh);
}

TEST_F(MainWindow, propertiesAfterOpenAndAfterAReset)
{
    Main *m = Main::instance();
    // A freshly opened window has 5 articles, a length of 65, GMT and a white background.
    expectBlogState(m, {5, 65, "GMT", QColor(255, 255, 255)});
    EXPECT_FALSE(menuEnabled("FileSave"));

    // Fill every property a reset touches, and those it keeps.
    m->blogmasthead = m->domainpath = m->domainuser = m->domainpass = QStringLiteral("x");
    m->imagepath = m->mastheadPath = m->selectedEntry = m->openedBlog = m->publishedBlog = QStringLiteral("/x");
    m->selectedBlog = QStringLiteral("my blog");
    m->setWindowTitle(m->selectedBlog);
    m->articleCount = 12;
    m->articleLength = 300;
    m->timeZone = QStringLiteral("PST");
    m->thebgColor = QColor(1, 2, 3);
    m->sidebarStyleString = QStringLiteral("{font: bold 12px serif; color:RGB(1,2,3); text-align:left}");
    m->sidebarSetting = QStringLiteral("on");
    m->linkString = {QStringLiteral("Home,http://a"), QStringLiteral("About,http://b")};
    m->fontBgColor = QStringList(6, QStringLiteral("1,2,3"));
    m->editEntry = true;
    m->prevEntryName = QStringLiteral("prev");
    m->Blog->addRow({QStringLiteral("t"), QStringLiteral("d"), {}, {}, {}, {}});
    m->setToSave();

    // After filling every field, clearBlog resets some and keeps others.
    m->clearBlog();
    // The article count stays at 12, while the length, time zone and colour return to 65, GMT and
    // white.
    expectBlogState(m, {12, 65, "GMT", QColor(255, 255, 255)});
    EXPECT_EQ(m->sidebarSetting, QStringLiteral("on"));
    EXPECT_EQ(m->sidebarStyleString, QStringLiteral("{font: bold 12px serif; color:RGB(1,2,3); text-align:left}"));
    // The first five font colours are emptied and the sixth keeps "1,2,3".
    EXPECT_EQ(m->fontBgColor.mid(0, 5), QStringList(5, QString()));
    EXPECT_EQ(m->fontBgColor[5], QStringLiteral("1,2,3"));
    EXPECT_TRUE(m->editEntry);
    EXPECT_EQ(m->prevEntryName, QStringLiteral("prev"));
}

TEST_F(MainWindow, bindsItsElevenMenuHandlersAndShowsItsPictures)
{
    Main *m = Main::instance();
    // The eleven commands the main window handles itself.
    for (const char *name : {"FileSave", "FilePublish", "FileOpen", "FileNew", "FileClose", "ToolsInspector",
                             "ToolsGraphics", "FileUpload", "ToolsMovie", "ToolsImage", "ToolsLink"})
        EXPECT_TRUE(m->menuHandlers().has(QString::fromLatin1(name))) << name;
    // These names are not bound by the main window.
    for (const char *name : {"ToolsAbout", "EditPreferences", "FileQuit", "EditCopy"})
        EXPECT_FALSE(m->menuHandlers().has(QString::fromLatin1(name))) << name;

    // Each of these canvases shows a picture; Canvas1 does not.
    for (platform::Canvas *canvas : {m->Canvas3, m->Canvas4, m->Canvas2, m->savedBtn, m->savemeBtn, m->inspectorBtn})
        EXPECT_TRUE(canvas->backdrop()) << canvas->objectName().toStdString();
    EXPECT_FALSE(m->Canvas1->backdrop());
}

TEST_F(MainWindow, setToSaveSwapsTheIcons)
{
    Main *m = Main::instance();
    m->setToSave();
    EXPECT_TRUE(m->dataHasChanged);
    EXPECT_FALSE(m->savedBtn->isVisible());
    EXPECT_TRUE(m->savemeBtn->isVisible());
    // A second call leaves the icons as they are.
    m->setToSave();
    EXPECT_TRUE(m->savemeBtn->isVisible());
}

TEST_F(MainWindow, controlsSitAtTheirDesignedPlacesAndFollowTheirAnchors)
{
    Main *m = Main::instance();
    // The designed content size is 720 by 680; the rows below are measured against it.
    EXPECT_EQ(m->content()->size(), QSize(720, 680));
    // Three top-level menus.
    EXPECT_EQ(m->menuBar()->actions().size(), 3);
    struct Row {
        QWidget *control;
        QRect designed;
        QRect grown; // after the content grows by 100 by 50
    };
    // Each control either keeps its place or follows an edge when the content grows. Blog widens
    // from 654 to 754, following the right edge. BlogEntry grows from 518×241 to 618×291,
    // following both edges. mastheadtext moves down from y 584 to 634, following the bottom.
    // Canvas2 stays where it is.
    const Row rows[] = {
        {m->Blog, {66, 0, 654, 114}, {66, 0, 754, 114}},
        {m->BlogEntry, {178, 419, 518, 241}, {178, 419, 618, 291}},
        {m->Headline, {178, 341, 522, 27}, {178, 341, 622, 27}},
        {m->EntryDate, {178, 380, 522, 27}, {178, 380, 622, 27}},
        {m->mastheadtext, {20, 584, 146, 52}, {20, 634, 146, 52}},
        {m->smalltext, {20, 626, 100, 20}, {20, 676, 100, 20}},
        {m->sidebartext, {20, 645, 100, 20}, {20, 695, 100, 20}},
        {m->Canvas2, {5, 205, 710, 120}, {5, 205, 710, 120}},
        {m->Canvas1, {29, 346, 128, 128}, {29, 346, 128, 128}},
        {m->PublishBtn, {620, 126, 80, 20}, {620, 126, 80, 20}},
        {m->savedBtn, {20, 14, 34, 34}, {20, 14, 34, 34}},
        {m->inspectorBtn, {20, 60, 34, 34}, {20, 60, 34, 34}},
        {m->useSidebar, {29, 486, 100, 20}, {29, 486, 100, 20}},
        {m->warningText, {141, 126, 467, 20}, {141, 126, 467, 20}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.control->geometry(), row.designed) << row.control->objectName().toStdString();
    // The content grows by 100 wide and 50 high from 720 by 680.
    m->content()->resize(820, 730);
    for (const Row &row : rows)
        EXPECT_EQ(row.control->geometry(), row.grown) << row.control->objectName().toStdString();

    // The window's smallest and largest sizes are those of its content too.
    for (const QSize &asked : {QSize(5000, 5000), QSize(10, 10)}) {
        m->resize(asked);
        // Lets the resize reach the content before its size is read.
        QCoreApplication::processEvents();
        // 5000×5000 is bounded to 1680×1050, and 10×10 is raised to 64×64.
        EXPECT_EQ(m->content()->size(), asked.boundedTo({1680, 1050}).expandedTo({64, 64}));
    }

    // Texts and states at creation.
    EXPECT_EQ(m->warningText->text(),
              QStringLiteral("Warning:  Lower the number of characters for the entries on the main blog page. "));
    EXPECT_FALSE(m->warningText->isVisible());
    EXPECT_FALSE(m->PodcastBtn->isEnabled());
    EXPECT_FALSE(m->CheckBox1->isVisible());
    EXPECT_EQ(m->PodcastBtn->text(), QStringLiteral("Movie"));
    EXPECT_EQ(m->CheckBox1->text(), QStringLiteral("show controller"));
    EXPECT_EQ(m->useSidebar->text(), QStringLiteral("Use Sidebar"));
    EXPECT_EQ(m->Blog->headerItem()->text(0), QStringLiteral("Entry"));
    EXPECT_EQ(m->Blog->headerItem()->text(1), QStringLiteral("Date"));
    // Of the six columns each row has, only Entry and Date show.
    for (int c = 2; c < 6; ++c)
        EXPECT_TRUE(m->Blog->isColumnHidden(c));
    EXPECT_EQ(m->Headline->font().family(), QStringLiteral("Helvetica"));
    // Plain text, so markup the user types is shown as typed.
    for (QLabel *label : {m->Headline, m->EntryDate, m->moviename, m->mastheadtext, m->smalltext, m->linktext,
                          m->sidebartext, m->warningText})
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    EXPECT_EQ(m->BlogEntry->font().family(), QStringLiteral("Times New Roman"));
}

TEST_F(MainWindow, closingTheWindowEndsTheRun)
{
    Main *m = Main::instance();
    // Closing the main window also ends the run: afterwards asking for the window throws Quitting.
    m->Close();
    EXPECT_FALSE(Main::isOpen());
    EXPECT_TRUE(platform::isQuitting());
    EXPECT_THROW(Main::instance(), platform::Quitting);
}
