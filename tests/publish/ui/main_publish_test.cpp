/*
 * Runs the publish and preview commands against the running application, with every platform
 * dialog answered from a script. ScriptedDialogs takes the place of the folder, file, message and
 * launch calls, and records what was asked. ModalScript polls every 5 ms for the active modal
 * dialog and answers it by its object name. The PublishRun fixture provides a temporary "site"
 * folder, an empty Travel.blog document and a blog with one entry. Each test then checks the files
 * written, the messages shown, the stored domain and the browser launches.
 */
#include "app/ui/app.h"
#include "blog/ui/main.h"
#include "platform/ui/dialogs.h"
#include "inspector/ui/inspection.h"
#include "publish/ui/domainmsg.h"
#include "publish/ui/previewmsg.h"
#include "publish/ui/publishing.h"
#include "support/ui_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace {

// Folder and file dialogs that answer from a script, messages and launches that are only noted.
struct ScriptedDialogs : platform::Dialogs {
    QStringList folders; // answers of the select-folder dialog, in turn
    QStringList files; // answers of the open-file dialog, in turn
    int foldersAsked = 0;
    QStringList messages;
    QStringList launched;

    QString selectFolder(const QString &prompt) override
    {
        EXPECT_TRUE(prompt.isEmpty());
        ++foldersAsked;
        // An exhausted script answers with an empty string, which publishing takes as a cancelled
        // dialog.
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    QString openFile(const QString &filter) override
    {
        EXPECT_EQ(filter, QStringLiteral("image/jpeg"));
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    void message(const QString &text) override { messages << text; }
    // Set it to false to make launch report that no browser opened the page.
    bool browserOpens = true;
    bool launch(const QString &file) override
    {
        launched << file;
        return browserOpens;
    }
};

// Answers each modal dialog in turn, as the script names it; a dialog the
// script does not expect fails the test and is closed.
class ModalScript {
public:
    using Act = std::function<void(QWidget *)>;
    // The timer runs inside the modal dialog's own event loop, so it can answer while publishBlog
    // is blocked in that dialog.
    explicit ModalScript(std::deque<std::pair<QString, Act>> script)
        : m_script(std::move(script))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            // Every dialog seen is recorded, including unexpected ones, before the check.
            seen << dialog->objectName();
            if (m_script.empty() || m_script.front().first != dialog->objectName()) {
                ADD_FAILURE() << "unexpected dialog " << dialog->objectName().toStdString();
                // Closing an unexpected dialog lets the blocked call return rather than hang the
                // test.
                dialog->close();
                return;
            }
            const Act act = m_script.front().second;
            // The step is removed before it runs, so a dialog opened from within act is matched
            // against the next step.
            m_script.pop_front();
            act(dialog);
        });
        m_timer.start(5);
    }
    // Tests put each script in its own braces so this check runs before their own expectations.
    ~ModalScript() { EXPECT_TRUE(m_script.empty()) << m_script.size() << " dialogs did not come"; }

    QStringList seen;

private:
    std::deque<std::pair<QString, Act>> m_script;
    QTimer m_timer;
};

// Optionally clears EditField1 and types into it, then clicks the button with the given object
// name. The special name "close box" closes the dialog through its window frame instead.
ModalScript::Act press(const char *button, const char *typed = nullptr)
{
    return [button, typed](QWidget *dialog) {
        if (typed) {
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("EditField1"));
            field->clear();
            QTest::keyClicks(field, QString::fromUtf8(typed));
        }
        if (QLatin1String(button) == QLatin1String("close box"))
            clickCloseBox(dialog);
        else
            dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    };
}

const QString kDomainMsg = QStringLiteral("DomainMsg");
const QString kPreviewMsg = QStringLiteral("PreviewMsg");

class PublishRun : public RunningApp {
protected:
    void SetUp() override
    {
        // Checked before the application starts, since everything below writes under dir.
        ASSERT_TRUE(dir.isValid());
        RunningApp::SetUp();
        platform::setDialogs(&dialogs);
        m = Main::instance();
        ASSERT_TRUE(activate(m));
        out = dir.filePath(QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkdir(out));
        const QString document = dir.filePath(QStringLiteral("Travel.blog"));
        QFile(document).open(QIODevice::WriteOnly);
        // The document file exists but is empty. Publishing only needs its path and the blog's
        // name, which names the front page and its "_files" folder.
        m->openedBlog = document;
        m->selectedBlog = QStringLiteral("Travel.blog");
        // The row holds title, date, picture (empty), text and two empty cells. Later tests fill
        // the picture in column 2 and change the text in column 3.
        m->Blog->addRow({QStringLiteral("Rome"), QStringLiteral("10/5/2008"), {}, QStringLiteral("Day one"), {}, {}});
        // Cleared so each test can tell whether publishing itself marked the blog changed.
        m->dataHasChanged = false;
    }
    void TearDown() override
    {
        // The dialogs member outlives this call but is destroyed with the fixture, so the platform
        // pointer to it is cleared first.
        platform::setDialogs(nullptr);
        RunningApp::TearDown();
    }

    // Lists the output folder's own entries plus the files inside Travel.blog_files, sorted, so
    // whole sites compare as one list.
    QStringList written() const
    {
        QStringList names = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString &name : QDir(out + QStringLiteral("/Travel.blog_files")).entryList(QDir::Files))
            names << QStringLiteral("Travel.blog_files/") + name;
        names.sort();
        return names;
    }
    QString frontPage() const { return out + QStringLiteral("/Travel.blog.html"); }
    bool hasFeed() const { return QFileInfo::exists(out + QStringLiteral("/Travel.blog_files/rss.xml")); }

    QTemporaryDir dir;
    QString out;
    ScriptedDialogs dialogs;
    Main *m = nullptr;
};

} // namespace

TEST_F(PublishRun, stopsQuietlyWithoutADocumentOrAFolder)
{
    struct Case {
        const char *why;
        bool document;
        const char *folder; // the dialog's answer: "" cancels, "gone" names a folder that is not there
        int foldersAsked;
    };
    const Case cases[] = {
        {"no document, even with the warning shown", false, "", 0},
        {"folder dialog cancelled", true, "", 1},
        {"a folder that does not exist", true, "gone", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // With no document, publishing stops quietly even though the warning shows. With a
        // document, the warning gives a message, as the next test shows.
        m->warningText->setVisible(!c.document);
        m->openedBlog = c.document ? dir.filePath(QStringLiteral("Travel.blog")) : QString();
        dialogs.foldersAsked = 0;
        // One folder answer per case. An empty string cancels the dialog.
        dialogs.folders
            = {QLatin1String(c.folder) == QLatin1String("gone") ? dir.filePath(QStringLiteral("gone")) : QString()};
        {
            // An empty script fails the test if any dialog appears.
            ModalScript none({});
            publishBlog(*m);
        }
        EXPECT_EQ(dialogs.foldersAsked, c.foldersAsked);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(written().isEmpty());
        EXPECT_FALSE(DomainMsg::isOpen());
        EXPECT_FALSE(PreviewMsg::isOpen());
    }
}

TEST_F(PublishRun, refusesWhileTheExcerptWarningShows)
{
    m->warningText->show();
    publishBlog(*m);
    EXPECT_EQ(dialogs.messages,
              QStringList {QStringLiteral("Nuvari cannot publish this blog.  Please set the "
                                          "character length for the main blog page entries.")});
    EXPECT_EQ(dialogs.foldersAsked, 0);
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(PublishRun, asksForADomainAndKeepsOneThatIsTyped)
{
    struct Case {
        const char *why;
        const char *button;
        const char *typed;
        const char *domain; // what the blog holds after
    };
    const Case cases[] = {
        {"cancelled", "CancelBtn", "typed.org", ""},
        {"closed by its close box", "close box", "typed.org", ""},
        {"confirmed empty", "okBtn", "", ""},
        {"confirmed with a domain", "okBtn", "example.com", "example.com"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        m->domainpath.clear();
        m->dataHasChanged = false;
        dialogs.folders = {out};
        // Starts as "unread" so an act that never ran shows up as a mismatch.
        QString fieldAtShow = QStringLiteral("unread");
        {
            ModalScript script({{kDomainMsg,
                                 [&](QWidget *dialog) {
                                     fieldAtShow = dialog->findChild<QLineEdit *>(QStringLiteral("EditField1"))->text();
                                     press(c.button, c.typed)(dialog);
                                 }},
                                {kPreviewMsg, press("CancelBtn")}});
            publishBlog(*m);
        }
        // The field shows the blog's domain, never what was typed at an earlier question.
        EXPECT_EQ(fieldAtShow, QString());
        EXPECT_EQ(m->domainpath, QString::fromUtf8(c.domain));
        const bool stored = *c.domain != 0;
        // A kept domain marks the blog changed, and the feed is written only when a domain exists.
        // The front page is written in every case.
        EXPECT_EQ(m->dataHasChanged, stored);
        EXPECT_EQ(hasFeed(), stored);
        EXPECT_TRUE(QFileInfo::exists(frontPage()));
        EXPECT_EQ(m->publishedBlog, frontPage());
        EXPECT_TRUE(dialogs.launched.isEmpty());
        // Removing the feed lets the next case's hasFeed reflect only its own run.
        QFile::remove(out + QStringLiteral("/Travel.blog_files/rss.xml"));
    }

    // A blog with its domain is not asked again.
    dialogs.folders = {out};
    {
        ModalScript script({{kPreviewMsg, press("okBtn")}});
        publishBlog(*m);
    }
    EXPECT_TRUE(hasFeed());
    EXPECT_EQ(dialogs.launched, QStringList {frontPage()});
}

TEST_F(PublishRun, writesTheSiteAndReplacesItTheSecondTime)
{
    m->domainpath = QStringLiteral("example.com");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        dialogs.folders = {out};
        // The text cell changes each run, so the page content proves the second run replaced the
        // first.
        m->Blog->setCell(0, 3, QStringLiteral("Run %1").arg(run));
        {
            ModalScript script({{kPreviewMsg, press("CancelBtn")}});
            publishBlog(*m);
        }
        EXPECT_EQ(written(),
                  (QStringList {QStringLiteral("Travel.blog.html"), QStringLiteral("Travel.blog_files"),
                                QStringLiteral("Travel.blog_files/Rome.html"),
                                QStringLiteral("Travel.blog_files/Travel.blog_archive.html"),
                                QStringLiteral("Travel.blog_files/rss.xml")}));
        QFile page(out + QStringLiteral("/Travel.blog_files/Rome.html"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_TRUE(page.readAll().contains(QStringLiteral("Run %1").arg(run).toUtf8()));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The domain was already set, so publishing changed no blog data.
    EXPECT_FALSE(m->dataHasChanged);
}

TEST_F(PublishRun, tellsAFolderOrPageThatCannotBeWrittenAndOffersNoPreview)
{
    m->domainpath = QStringLiteral("example.com");
    // A plain file in place of the media folder blocks the folder from being made.
    QFile blocker(out + QStringLiteral("/Travel.blog_files"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs.folders = {out};
    {
        ModalScript none({});
        // No preview is expected after the failure.
        publishBlog(*m);
    }
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(out + QStringLiteral("/Travel.blog_files")));
    EXPECT_TRUE(m->publishedBlog.isEmpty());

    // A page that cannot be written: the front page before it stays.
    QFile::remove(blocker.fileName());
    // A folder where Rome.html goes blocks just that page. The front page is already written, so
    // publishedBlog points to it and the message names only the page.
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/Travel.blog_files/Rome.html")));
    dialogs.messages.clear();
    dialogs.folders = {out};
    {
        ModalScript none({});
        publishBlog(*m);
    }
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("Rome.html")));
    EXPECT_TRUE(QFileInfo::exists(frontPage()));
    EXPECT_EQ(m->publishedBlog, frontPage());
}

TEST_F(PublishRun, tellsPicturesThatCouldNotBeCopiedBeforeThePreview)
{
    m->domainpath = QStringLiteral("example.com");
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    m->Blog->setCell(0, 2, missing);
    dialogs.folders = {out};
    QStringList messagesAtPreview;
    {
        ModalScript script({{kPreviewMsg, [&](QWidget *dialog) {
                                 // Captures the messages at the moment the preview shows, to prove
                                 // the copy failure was told before it.
                                 messagesAtPreview = dialogs.messages;
                                 press("CancelBtn")(dialog);
                             }}});
        publishBlog(*m);
    }
    ASSERT_EQ(messagesAtPreview.size(), 1);
    EXPECT_TRUE(messagesAtPreview.first().contains(missing));
}

TEST_F(PublishRun, tellsThatPicturesOfTheSameNameShowAsTheOneCopied)
{
    m->domainpath = QStringLiteral("example.com");
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("summer"))));
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("winter"))));
    const QString summer = dir.filePath(QStringLiteral("summer/pic.jpg"));
    const QString winter = dir.filePath(QStringLiteral("winter/pic.jpg"));
    for (const QString &picture : {summer, winter}) {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture.toUtf8());
    }
    // Two entries point to pictures of the same file name in different folders. The first entry's
    // picture (summer) is the one copied.
    m->Blog->setCell(0, 2, summer);
    m->Blog->addRow({QStringLiteral("Oslo"), QStringLiteral("12/5/2008"), winter, QStringLiteral("Day two"), {}, {}});
    dialogs.folders = {out};
    {
        ModalScript script({{kPreviewMsg, press("CancelBtn")}});
        publishBlog(*m);
    }
    // The pages of both entries show the one copy, and the message says so: nothing is missed.
    QFile copy(out + QStringLiteral("/Travel.blog_files/pic.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), summer.toUtf8());
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString message = dialogs.messages.first();
    EXPECT_FALSE(message.contains(QStringLiteral("could not be copied"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("miss"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("same name"))) << message.toStdString();
    EXPECT_TRUE(message.contains(winter + QStringLiteral(": It has the same name as ") + summer
                                 + QStringLiteral(", which the pages show in its place.")))
        << message.toStdString();
}

TEST_F(PublishRun, previewOpensTheFrontPageOnlyOnOk)
{
    QFile(frontPage()).open(QIODevice::WriteOnly);
    struct Case {
        const char *button;
        bool launched;
    };
    // Only okBtn launches the page. After every answer the dialog is hidden but still exists,
    // ready for the next offer.
    for (const Case &c : {Case {"okBtn", true}, Case {"close box", false}, Case {"CancelBtn", false}}) {
        SCOPED_TRACE(c.button);
        dialogs.launched.clear();
        {
            ModalScript script({{kPreviewMsg, press(c.button)}});
            previewBlog(frontPage());
        }
        EXPECT_EQ(dialogs.launched, c.launched ? QStringList {frontPage()} : QStringList {});
        EXPECT_TRUE(PreviewMsg::isOpen()); // hidden and kept for the next offer
    }
    // An empty or missing page offers no preview and tells nothing.
    for (const QString &page : {QString(), dir.filePath(QStringLiteral("gone.html"))}) {
        ModalScript none({});
        previewBlog(page);
    }
    EXPECT_TRUE(dialogs.launched.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A desktop with no browser for pages is told, not passed over.
    dialogs.browserOpens = false;
    {
        ModalScript script({{kPreviewMsg, press("okBtn")}});
        previewBlog(frontPage());
    }
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("Travel.blog.html")));
}

TEST_F(PublishRun, aDomainTypedInTheQuestionShowsInAnOpenPalette)
{
    // Opens the palette before publishing, so the domain typed in the question must reach an
    // already open palette.
    Inspection::instance();
    ASSERT_NE(Inspection::openInstance(), nullptr);
    dialogs.folders = {out};
    {
        ModalScript script({{kDomainMsg, press("okBtn", "example.com")}, {kPreviewMsg, press("CancelBtn")}});
        publishBlog(*m);
    }
    ASSERT_NE(Inspection::openInstance(), nullptr);
    EXPECT_EQ(Inspection::openInstance()->TheDomainpath->text(), QStringLiteral("example.com"));
}

TEST_F(PublishRun, domainQuestionShowsTheMastheadAndLetsAPictureBeChosenWithoutUsingIt)
{
    const QString masthead = dir.filePath(QStringLiteral("banner.jpg"));
    QFile(masthead).open(QIODevice::WriteOnly);
    m->blogmasthead = masthead;
    DomainMsg *question = DomainMsg::instance();
    EXPECT_EQ(question->MastheadImage->text(), QStringLiteral("banner.jpg"));
    // The question has a fixed size and a fixed place for its field, both checked here.
    EXPECT_EQ(question->size(), QSize(480, 216));
    EXPECT_EQ(question->EditField1->geometry(), QRect(122, 90, 300, 22));

    struct Case {
        QString chosen;
        const char *shown;
    };
    const Case cases[] = {
        {QString(), "-choose an image-"},
        {masthead, "banner.jpg"},
        {dir.filePath(QStringLiteral("gone.jpg")), "-image not found-"},
    };
    // Each click asks the file dialog once. An empty answer shows the "choose" placeholder, an
    // existing file shows its name, and a missing file shows "not found".
    for (const Case &c : cases) {
        dialogs.files = {c.chosen};
        question->PushButton1->click();
        EXPECT_EQ(question->MastheadImage->text(), QString::fromUtf8(c.shown));
    }
    // Choosing a picture in the question leaves the blog's masthead unchanged.
    EXPECT_EQ(m->blogmasthead, masthead);
}
