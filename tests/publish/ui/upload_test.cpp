#include "blog/ui/main.h"
#include "platform/scripts.h"
#include "platform/ui/dialogs.h"
#include "publish/upload.h"
#include "publish/ui/progresswindow.h"
#include "support/ftp_server.h"
#include "support/ui_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

namespace {

struct RecordedDialogs : platform::Dialogs {
    QString page;
    QStringList messages;
    QString openFile(const QString &) override { return page; }
    void message(const QString &text) override { messages << text; }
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
        platform::setDialogs(&dialogs);
    }
    void TearDown() override
    {
        platform::setDialogs(nullptr);
        ftpSettings() = FtpSettings();
        RunningApp::TearDown();
    }

    QTemporaryDir site;
    QString page;
    RecordedDialogs dialogs;
};

// Stands in for the transfer: each script answers as told and notes the text
// its item had in the progress window while it ran.
struct ReplacedTransfer {
    QStringList shownWhileSending;
    platform::Script fileBefore;
    platform::Script folderBefore;

    ReplacedTransfer(const QString &fileAnswer, const QString &folderAnswer)
    {
        auto answer = [this](QString text) {
            return [this, text](const QVariantList &parameters, QString *reason) {
                EXPECT_EQ(parameters.size(), 2);
                shownWhileSending << ProgressWindow::instance()->StaticText2->text();
                *reason = QStringLiteral("the reason");
                return text;
            };
        };
        fileBefore = platform::storeScript(kUploadFileScript, answer(fileAnswer));
        folderBefore = platform::storeScript(kUploadFolderScript, answer(folderAnswer));
    }
    ~ReplacedTransfer()
    {
        platform::storeScript(kUploadFileScript, fileBefore);
        platform::storeScript(kUploadFolderScript, folderBefore);
    }
};

} // namespace

TEST_F(Upload, progressShowsEachItemThenItsOutcome_andTheLastOutcomeStays)
{
    const struct {
        const char *file;
        const char *folder;
        const char *folderOutcome;
        bool pageTold;
        bool folderTold;
    } cases[] = {
        {"true", "true", "Travel.blog_files successful.", false, false},
        {"true", "", "Travel.blog_files failed.", false, true},
        {"failed", "true", "Travel.blog_files successful.", true, false},
        {"false", "failed", "Travel.blog_files failed.", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folderOutcome);
        ReplacedTransfer transfer(QString::fromUtf8(c.file), QString::fromUtf8(c.folder));
        dialogs.messages.clear();
        QPointer<ProgressWindow> earlier = ProgressWindow::openInstance();

        chooseMenu("FileUpload");
        flushDeletes();

        EXPECT_EQ(ProgressWindow::instance()->StaticText2->text(), QString::fromUtf8(c.folderOutcome));
        EXPECT_EQ(transfer.shownWhileSending,
                  QStringList({QStringLiteral("Travel.blog.html"), QStringLiteral("Travel.blog_files")}));
        // Each upload has a window of its own, which stays until the user closes it.
        EXPECT_TRUE(earlier.isNull());
        ASSERT_TRUE(ProgressWindow::isOpen());
        EXPECT_TRUE(ProgressWindow::instance()->isVisible());
        EXPECT_EQ(ProgressWindow::instance()->StaticText1->text(), QStringLiteral("Uploading..."));
        // A failure is also told, naming the item and the reason.
        const QString message = dialogs.messages.join(u'\n');
        EXPECT_EQ(dialogs.messages.size(), c.pageTold || c.folderTold ? 1 : 0);
        EXPECT_EQ(message.contains(QStringLiteral("Travel.blog.html")), c.pageTold);
        EXPECT_EQ(message.contains(QStringLiteral("Travel.blog_files")), c.folderTold);
        EXPECT_EQ(message.contains(QStringLiteral("the reason")), c.pageTold || c.folderTold);
    }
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

    ASSERT_TRUE(ProgressWindow::isOpen());
    EXPECT_EQ(ProgressWindow::instance()->StaticText2->text(), QStringLiteral("Travel.blog_files successful."));
}

TEST_F(Upload, aPublishedSiteGoesToTheBlogsServerOverOneLogin)
{
    TestFtpServer::Options options;
    options.user = QStringLiteral("me@mail.test");
    options.password = QStringLiteral("p@ss:/#?");
    TestFtpServer server(options);
    ASSERT_TRUE(server.running());
    ftpSettings().connectTo = {server.route(QStringLiteral("example.test"))};
    Main *main = Main::instance();
    main->domainpath = QStringLiteral("example.test");
    main->domainuser = options.user;
    main->domainpass = options.password;

    chooseMenu("FileUpload");

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(ProgressWindow::instance()->StaticText2->text(), QStringLiteral("Travel.blog_files successful."));
    EXPECT_TRUE(QFile::exists(server.home() + QStringLiteral("/Travel.blog.html")));
    EXPECT_TRUE(QFile::exists(server.home() + QStringLiteral("/Travel.blog_files/rss.xml")));
    EXPECT_EQ(server.logins(), 1);
    EXPECT_FALSE(main->dataHasChanged);
}

TEST_F(Upload, aRefusedLoginIsToldForBothItemsWithItsReason)
{
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    ftpSettings().connectTo = {server.route(QStringLiteral("example.test"))};
    Main *main = Main::instance();
    main->domainpath = QStringLiteral("example.test");
    main->domainuser = QStringLiteral("tester");
    main->domainpass = QStringLiteral("wrong password");

    chooseMenu("FileUpload");

    EXPECT_EQ(ProgressWindow::instance()->StaticText2->text(), QStringLiteral("Travel.blog_files failed."));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString message = dialogs.messages.first();
    EXPECT_TRUE(message.contains(QStringLiteral("Travel.blog.html"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Travel.blog_files"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Login denied"))) << message.toStdString();
    EXPECT_FALSE(message.contains(main->domainpass));
}

TEST_F(Upload, aDomainThatMakesNoServerNameIsToldAndNothingIsSent)
{
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    ftpSettings().connectTo = {server.route(QStringLiteral("my blog.test"))};
    Main *main = Main::instance();
    main->domainpath = QStringLiteral("my blog.test");
    main->domainuser = QStringLiteral("tester");
    main->domainpass = QStringLiteral("secret");

    chooseMenu("FileUpload");

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages.first().contains(QStringLiteral("\u201cmy blog.test\u201d does not make a server name")))
        << dialogs.messages.first().toStdString();
    EXPECT_EQ(server.logins(), 0);
    EXPECT_TRUE(QDir(server.home()).isEmpty());
    EXPECT_FALSE(ProgressWindow::isOpen());
    EXPECT_FALSE(main->dataHasChanged);
}
