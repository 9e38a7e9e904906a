#include "blog/ui/main.h"
#include "platform/scripts.h"
#include "platform/ui/dialogs.h"
#include "publish/upload.h"
#include "publish/ui/progresswindow.h"
#include "support/ftp_server.h"
#include "support/fresh_process.h"
#include "support/mapped_libraries.h"
#include "support/ui_support.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Seen = std::vector<std::string>;

// What the user saw, in order: each message, noted as "message", or as
// "message over a progress window" while one was still open behind it.
struct RecordedDialogs : platform::Dialogs {
    QString page;
    QStringList messages;
    Seen seen;
    // What happens while the message is shown, as the user reads it.
    std::function<void()> whileShown;
    QString openFile(const QString &) override { return page; }
    void message(const QString &text) override
    {
        messages << text;
        seen.push_back(ProgressWindow::isOpen() ? "message over a progress window" : "message");
        if (whileShown)
            whileShown();
    }
};

// The connections this process holds open to the port on the loopback
// address, as the system lists them.
int connectionsTo(int port)
{
    QSet<QByteArray> sockets;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(descriptors.filePath(fd));
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && qstrncmp(target, "socket:[", 8) == 0)
            sockets.insert(QByteArray(target + 8).chopped(1));
    }
    int open = 0;
    for (const char *table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            // sl local_address rem_address st ... inode
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10)
                continue;
            const bool toPort = fields[2].split(':').value(1).toInt(nullptr, 16) == port;
            const bool held = fields[3] == "01" || fields[3] == "08"; // established, or closed only by the server
            if (toPort && held && sockets.contains(fields[9]))
                ++open;
        }
    }
    return open;
}

// Notes each progress window as it closes, with the text it showed last:
// once it is closed, asking for the window would only make a new, empty one.
class ProgressClosings : public QObject {
public:
    explicit ProgressClosings(Seen &seen)
        : m_seen(seen)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            if (auto *window = dynamic_cast<ProgressWindow *>(watched))
                m_seen.push_back("closed showing " + window->StaticText2->text().toStdString());
        return false;
    }

private:
    Seen &m_seen;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class Upload : public RunningApp {
protected:
    void SetUp() override
    {
        RunningApp::SetUp();
        page = site.filePath(QStringLiteral("Travel.blog.html"));
        writeFile(page, "<html></html>\r");
        writeFile(site.filePath(QStringLiteral("Travel.blog_files/rss.xml")), "<rss/>");
        dialogs.page = page;
        // A blog with somewhere to go; those that reach a server route it there (account).
        Main::instance()->domainpath = QStringLiteral("example.test");
        platform::setDialogs(&dialogs);
        closings = std::make_unique<ProgressClosings>(dialogs.seen);
    }
    void TearDown() override
    {
        closings.reset();
        platform::setDialogs(nullptr);
        ftpSettings() = FtpSettings();
        RunningApp::TearDown();
    }

    // Gives the blog a server account and routes its address to the server.
    static Main *account(const TestFtpServer &server, const QString &domain, const QString &user,
                         const QString &password)
    {
        ftpSettings().connectTo = {server.route(domain)};
        Main *main = Main::instance();
        main->domainpath = domain;
        main->domainuser = user;
        main->domainpass = password;
        return main;
    }

    QTemporaryDir site;
    QString page;
    RecordedDialogs dialogs;
    std::unique_ptr<ProgressClosings> closings;
};

// Stands in for the transfer: each script answers as told and notes the text
// its item had in the progress window while it ran, and that window.
struct ReplacedTransfer {
    QStringList shownWhileSending;
    QPointer<ProgressWindow> window;
    platform::Script fileBefore;
    platform::Script folderBefore;

    // An item sent answers with what it left on the server, if anything; one that failed, with its reason.
    ReplacedTransfer(const QString &fileAnswer, const QString &folderAnswer, const QString &fileLeft = {},
                     const QString &folderLeft = {})
    {
        auto answer = [this](QString text, QString left) {
            return [this, text, left](const QVariantList &parameters, QString *reason) {
                EXPECT_EQ(parameters.size(), 2);
                window = ProgressWindow::openInstance();
                if (!window || !window->isVisible()) {
                    shownWhileSending << QStringLiteral("no progress window");
                } else {
                    EXPECT_EQ(window->StaticText1->text(), QStringLiteral("Uploading..."));
                    shownWhileSending << window->StaticText2->text();
                }
                *reason = text == QStringLiteral("true") ? left : QStringLiteral("the reason");
                return text;
            };
        };
        fileBefore = platform::storeScript(kUploadFileScript, answer(fileAnswer, fileLeft));
        folderBefore = platform::storeScript(kUploadFolderScript, answer(folderAnswer, folderLeft));
    }
    ~ReplacedTransfer()
    {
        platform::storeScript(kUploadFileScript, fileBefore);
        platform::storeScript(kUploadFolderScript, folderBefore);
    }
};

} // namespace

// The folder goes first; the front page follows only when the whole folder arrived.
TEST_F(Upload, progressShowsEachItemThenItsOutcome_andTheFrontPageGoesLastAndOnlyAfterTheWholeFolder)
{
    const QString notSent = QStringLiteral(
        "The front page was not sent, so the site on the server keeps the front page it had before, if it had one.");
    const struct {
        const char *file;
        const char *folder;
        const char *lastOutcome;
        bool pageTried;
        bool pageTold;
    } cases[] = {
        {"true", "true", "Travel.blog.html successful.", true, false},
        {"true", "", "Travel.blog_files failed.", false, false},
        {"failed", "true", "Travel.blog.html failed.", true, true},
        {"false", "failed", "Travel.blog_files failed.", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lastOutcome);
        ReplacedTransfer transfer(QString::fromUtf8(c.file), QString::fromUtf8(c.folder));
        dialogs.messages.clear();
        dialogs.seen.clear();
        QPointer<ProgressWindow> earlier = ProgressWindow::instance();
        earlier->StaticText2->setText(QStringLiteral("an earlier outcome"));

        chooseMenu("FileUpload");
        flushDeletes();

        QStringList shown {QStringLiteral("Travel.blog_files")};
        if (c.pageTried)
            shown << QStringLiteral("Travel.blog.html");
        EXPECT_EQ(transfer.shownWhileSending, shown);
        // Each upload has a window of its own, which shows the last outcome
        // until the upload ends and is gone before a failure is told.
        const bool folderTold = !c.pageTried;
        Seen seen {"closed showing an earlier outcome", std::string("closed showing ") + c.lastOutcome};
        if (c.pageTold || folderTold)
            seen.push_back("message");
        EXPECT_EQ(dialogs.seen, seen);
        EXPECT_TRUE(earlier.isNull());
        EXPECT_TRUE(transfer.window.isNull());
        EXPECT_FALSE(ProgressWindow::isOpen());
        // A failure is told once, naming the item and the reason, and a front
        // page held back is told as such.
        ASSERT_EQ(dialogs.messages.size(), c.pageTold || folderTold ? 1 : 0);
        const QString message = dialogs.messages.join(u'\n');
        EXPECT_EQ(message.contains(QStringLiteral("\u201cTravel.blog.html\u201d could not be uploaded")), c.pageTold);
        // The folder's answer names what failed in it, and is told as it is.
        EXPECT_EQ(message.startsWith(QStringLiteral("the reason")), folderTold) << message.toStdString();
        EXPECT_EQ(message.endsWith(notSent), folderTold) << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("the reason")), c.pageTold || folderTold);
    }
}

// What the folder and the page left on the server though they arrived (a
// temporary copy the server would not delete) is told in one message, and
// the front page still goes.
TEST_F(Upload, whatItemsThatArrivedLeftOnTheServerIsTold_andTheFrontPageStillGoes)
{
    ReplacedTransfer transfer(QStringLiteral("true"), QStringLiteral("true"), QStringLiteral("the page left this"),
                              QStringLiteral("the folder left this"));
    dialogs.messages.clear();

    chooseMenu("FileUpload");
    flushDeletes();

    EXPECT_EQ(transfer.shownWhileSending,
              QStringList({QStringLiteral("Travel.blog_files"), QStringLiteral("Travel.blog.html")}));
    EXPECT_EQ(dialogs.seen, Seen({"closed showing Travel.blog.html successful.", "message"}));
    EXPECT_EQ(
        dialogs.messages,
        QStringList({QStringLiteral("the folder left this\n\n\u201cTravel.blog.html\u201d was uploaded:\n\nthe page "
                                    "left this")}));
}

TEST_F(Upload, aProgressWindowClosedDuringTheTransferComesBackWithTheOutcome)
{
    ReplacedTransfer transfer(QStringLiteral("true"), QStringLiteral("true"));
    platform::storeScript(kUploadFolderScript, [](const QVariantList &, QString *) {
        // What the close box does while a transfer lets the window system through.
        ProgressWindow::instance()->close();
        flushDeletes();
        return QStringLiteral("true");
    });

    chooseMenu("FileUpload");

    // The window the user closed showed the folder going; a new one shows the
    // front page as it goes and how that ended, until the upload ends.
    EXPECT_EQ(transfer.shownWhileSending, QStringList({QStringLiteral("Travel.blog.html")}));
    EXPECT_EQ(dialogs.seen, Seen({"closed showing Travel.blog_files", "closed showing Travel.blog.html successful."}));
    EXPECT_FALSE(ProgressWindow::isOpen());
}

// An error that ends the upload part-way is told like any other, and the
// window that was showing the item goes first.
TEST_F(Upload, anErrorThatEndsTheUploadClosesTheProgressWindowBeforeItIsTold)
{
    ReplacedTransfer transfer(QStringLiteral("true"), QStringLiteral("true"));
    platform::storeScript(kUploadFolderScript, [](const QVariantList &, QString *) -> QString {
        throw std::runtime_error("the transfer broke");
    });

    chooseMenu("FileUpload");

    EXPECT_EQ(dialogs.seen, Seen({"closed showing Travel.blog_files", "message"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("the transfer broke")))
        << dialogs.messages.first().toStdString();
    EXPECT_TRUE(transfer.shownWhileSending.isEmpty()) << "the front page is not sent";
}

TEST_F(Upload, aPublishedSiteGoesToTheBlogsServerOverOneLogin)
{
    TestFtpServer::Options options;
    options.user = QStringLiteral("me@mail.test");
    options.password = QStringLiteral("p@ss:/#?");
    TestFtpServer server(options);
    ASSERT_TRUE(server.running());
    Main *main = account(server, QStringLiteral("example.test"), options.user, options.password);

    chooseMenu("FileUpload");

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.seen, Seen({"closed showing Travel.blog.html successful."}));
    EXPECT_FALSE(ProgressWindow::isOpen());
    EXPECT_TRUE(QFile::exists(server.home() + QStringLiteral("/Travel.blog.html")));
    EXPECT_TRUE(QFile::exists(server.home() + QStringLiteral("/Travel.blog_files/rss.xml")));
    EXPECT_EQ(server.logins(), 1);
    EXPECT_FALSE(main->dataHasChanged);
}

// While another upload of the same site runs (here held by a session of its
// own, as another program's would be), the window's upload sends nothing,
// shows no progress, and says why.
TEST_F(Upload, anUploadOfASiteAlreadyBeingUploadedSendsNothingAndSaysWhy)
{
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    account(server, QStringLiteral("example.test"), QStringLiteral("tester"), QStringLiteral("secret"));
    UploadSession running({QStringLiteral("tester"), QStringLiteral("secret")});
    QString why;
    ASSERT_TRUE(running.connection().holdSite(ftpUploadUrl(QStringLiteral("example.test")), &why));

    chooseMenu("FileUpload");

    EXPECT_EQ(dialogs.seen, Seen({"message"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().startsWith(QStringLiteral("Another upload of this site")))
        << dialogs.messages.first().toStdString();
    EXPECT_EQ(server.logins(), 0);
    EXPECT_FALSE(QFile::exists(server.home() + QStringLiteral("/Travel.blog_files/rss.xml")));
}

// A refused login is tried once and told once; a blog that has no password is
// told where to type one.
TEST_F(Upload, aRefusedLoginIsTriedOnceAndToldOnce_andAMissingPasswordWithWhereToTypeIt)
{
    for (const QString &password : {QStringLiteral("wrong password"), QString()}) {
        SCOPED_TRACE(password.toStdString());
        dialogs.messages.clear();
        dialogs.seen.clear();
        TestFtpServer server;
        ASSERT_TRUE(server.running());
        account(server, QStringLiteral("example.test"), QStringLiteral("tester"), password);

        chooseMenu("FileUpload");

        EXPECT_EQ(server.logins(), 1);
        EXPECT_EQ(dialogs.seen, Seen({"closed showing Travel.blog_files failed.", "message"}));
        EXPECT_FALSE(ProgressWindow::isOpen());
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString message = dialogs.messages.first();
        // The login is the one thing told: no file of the folder is said to have failed.
        EXPECT_TRUE(message.startsWith(QStringLiteral("The server refused the login"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("530 "))) << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("No FTP password is known for this blog")), password.isEmpty())
            << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("Server pane")), password.isEmpty()) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Travel.blog.html"))) << message.toStdString();
        EXPECT_FALSE(!password.isEmpty() && message.contains(password)) << "the password is never shown";
    }
}

// A host that refuses a file of the site: every other file arrives, the front
// page already on the server stays, and one message names the refused file.
TEST_F(Upload, aFileTheHostRefusesKeepsTheServersFrontPage_andIsNamedInOneMessage)
{
    writeFile(site.filePath(QStringLiteral("Travel.blog_files/.refused.jpg")), "picture");
    writeFile(site.filePath(QStringLiteral("Travel.blog_files/z.html")), "last page");
    TestFtpServer::Options dotless;
    dotless.refusesDotNames = true;
    TestFtpServer server(dotless);
    ASSERT_TRUE(server.running());
    writeFile(server.home() + QStringLiteral("/Travel.blog.html"), "earlier front page");
    account(server, QStringLiteral("example.test"), QStringLiteral("tester"), QStringLiteral("secret"));

    chooseMenu("FileUpload");

    QFile front(server.home() + QStringLiteral("/Travel.blog.html"));
    ASSERT_TRUE(front.open(QIODevice::ReadOnly));
    EXPECT_EQ(front.readAll(), "earlier front page");
    for (const char *name : {"rss.xml", "z.html"})
        EXPECT_TRUE(QFile::exists(server.home() + QStringLiteral("/Travel.blog_files/") + QString::fromUtf8(name)))
            << name;
    EXPECT_FALSE(QFile::exists(server.home() + QStringLiteral("/Travel.blog_files/.refused.jpg")));
    EXPECT_EQ(dialogs.seen, Seen({"closed showing Travel.blog_files failed.", "message"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().toStdString(),
              QStringLiteral("Not everything in \u201cTravel.blog_files\u201d could be uploaded:\n\n"
                             "\u201cTravel.blog_files/.refused.jpg\u201d: The server said: \u201c550 Permission "
                             "denied.\u201d\n\n"
                             "The front page was not sent, so the site on the server keeps the front page it had "
                             "before, if it had one.")
                  .toStdString());
    EXPECT_EQ(server.logins(), 1);
}

// An upload lets go of the site and of its login once it has ended, before
// it tells how it went: while the user reads of a file the host refused, the
// program holds no connection to the server, and an upload of the same site
// from another program goes through.
TEST_F(Upload, whileItsEndIsToldAnUploadHoldsNoLogin_andAnotherUploadOfTheSiteGoesThrough)
{
    // The other program: the same front page, sent to the server the test routes it to.
    if (testPart() == QStringLiteral("other upload")) {
        ftpSettings().connectTo = {qEnvironmentVariable("NUVARI_TEST_ROUTE")};
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        endTestPart(uploadFile({page, ftpUploadUrl(QStringLiteral("example.test"))}) == QStringLiteral("true") ? 0 : 1);
    }
    writeFile(site.filePath(QStringLiteral("Travel.blog_files/.refused.jpg")), "picture");
    TestFtpServer::Options dotless;
    dotless.refusesDotNames = true;
    TestFtpServer server(dotless);
    ASSERT_TRUE(server.running());
    account(server, QStringLiteral("example.test"), QStringLiteral("tester"), QStringLiteral("secret"));
    int connections = -1;
    int otherUpload = -1;
    dialogs.whileShown = [&] {
        connections = connectionsTo(server.port());
        otherUpload
            = runTestPart(QStringLiteral("other upload"), 60,
                          {QStringLiteral("NUVARI_TEST_ROUTE=") + server.route(QStringLiteral("example.test"))});
    };

    chooseMenu("FileUpload");

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("\u201cTravel.blog_files/.refused.jpg\u201d")))
        << dialogs.messages.first().toStdString();
    EXPECT_EQ(connections, 0) << "the login was still open";
    EXPECT_EQ(otherUpload, 0)
        << "1: the other upload was refused or failed; -1: it waited; -2: it crashed; -3: it never ran";
    EXPECT_EQ(server.logins(), 2);
    // The front page came only from the other upload: this one held it back.
    QFile front(server.home() + QStringLiteral("/Travel.blog.html"));
    ASSERT_TRUE(front.open(QIODevice::ReadOnly));
    EXPECT_EQ(front.readAll(), "<html></html>\r");
}

// With no domain, an upload would go to the server "ftp.": it is told where
// to set the domain instead, and nothing is looked up, connected to or sent.
TEST_F(Upload, aBlogWithNoDomainIsToldWhereToSetIt_andNothingIsLookedUpOrSent)
{
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    Main *main = account(server, QString(), QStringLiteral("tester"), QStringLiteral("secret"));

    chooseMenu("FileUpload");

    EXPECT_EQ(dialogs.messages,
              QStringList({QStringLiteral(
                  "No domain is set for this blog, so there is no server to upload to: type it as \u201cDomain Path "
                  "to Blog\u201d in the palette's Server pane (Tools > Inspector), then upload again. Nothing was "
                  "uploaded.")}));
    EXPECT_EQ(dialogs.seen, Seen({"message"})) << "no progress window came and went";
    EXPECT_FALSE(libraryMapped("libcurl")) << "the transfer, which looks names up and connects, was never loaded";
    EXPECT_EQ(server.logins(), 0);
    EXPECT_FALSE(main->dataHasChanged);
}

// A domain that makes no server name, or an address the transfers would
// refuse (a blank about the port), is told as the domain; nothing connects.
TEST_F(Upload, aDomainThatMakesNoServerNameIsToldAndNothingIsSent)
{
    for (const QString &domain :
         {QStringLiteral("my blog.test"), QStringLiteral("example.test:21 "), QStringLiteral("example.test: 21")}) {
        SCOPED_TRACE(domain.toStdString());
        dialogs.messages.clear();
        dialogs.seen.clear();
        TestFtpServer server;
        ASSERT_TRUE(server.running());
        Main *main
            = account(server, QStringLiteral("example.test"), QStringLiteral("tester"), QStringLiteral("secret"));
        main->domainpath = domain;

        chooseMenu("FileUpload");

        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.first().startsWith(
            QStringLiteral("The domain \u201c%1\u201d does not make a server name").arg(domain)))
            << dialogs.messages.first().toStdString();
        EXPECT_TRUE(dialogs.messages.first().endsWith(QStringLiteral("Nothing was uploaded.")));
        EXPECT_EQ(server.commands(), 0);
        EXPECT_TRUE(QDir(server.home()).isEmpty());
        EXPECT_EQ(dialogs.seen, Seen({"message"})) << "no progress window came and went";
        EXPECT_FALSE(ProgressWindow::isOpen());
        EXPECT_FALSE(main->dataHasChanged);
    }
}

// A user name or password with a line break in it would reach the server as
// commands of their own: the upload is refused before anything connects,
// naming the field, and the blog keeps what it holds.
TEST_F(Upload, aLoginHoldingALineBreakIsToldAndNothingIsSent_andTheBlogKeepsIt)
{
    const struct {
        QString user;
        QString password;
        const char *field;
    } cases[] = {
        {QStringLiteral("tester\r\nMKD injected-by-document"), QStringLiteral("secret"), "User Name"},
        {QStringLiteral("tester"), QStringLiteral("secret\rDELE Travel.blog.html"), "User Password"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        dialogs.messages.clear();
        dialogs.seen.clear();
        TestFtpServer server;
        ASSERT_TRUE(server.running());
        Main *main = account(server, QStringLiteral("example.test"), c.user, c.password);

        chooseMenu("FileUpload");

        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.first().startsWith(
            QStringLiteral("The \u201c%1\u201d of this blog holds a line break").arg(QString::fromUtf8(c.field))))
            << dialogs.messages.first().toStdString();
        EXPECT_TRUE(dialogs.messages.first().endsWith(QStringLiteral("Nothing was sent.")));
        EXPECT_EQ(dialogs.seen, Seen({"message"})) << "no progress window came and went";
        EXPECT_EQ(server.commands(), 0);
        EXPECT_TRUE(QDir(server.home()).isEmpty());
        EXPECT_EQ(main->domainuser, c.user);
        EXPECT_EQ(main->domainpass, c.password);
        EXPECT_FALSE(main->dataHasChanged);
    }
}
