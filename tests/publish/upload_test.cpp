#include "publish/sitefiles.h"
#include "publish/upload.h"

#include "platform/files.h"
#include "platform/scripts.h"
#include "tests/support/ftp_server.h"
#include "tests/support/ftps_server.h"
#include "tests/support/scripted_ftp_server.h"
#include "tests/support/boundedchild.h"
#include "tests/support/mapped_libraries.h"
#include "tests/support/own_lock_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kDomain = QStringLiteral("example.test");
const QString kTrue = QStringLiteral("true");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below a folder by its relative path, with its bytes.
std::map<QString, QByteArray> tree(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = readFile(path);
    }
    return files;
}

// A published page beside its folder, as publishing leaves them, with the
// things a transfer gets wrong: blanks and non-ASCII letters in names, a
// picture's every byte value, line ends that a text transfer would change, a
// sub-folder, and links that must not be followed.
struct Site {
    QTemporaryDir dir;
    QString page;
    QString folder;

    Site()
    {
        page = dir.filePath(QStringLiteral("Travel.blog.html"));
        folder = dir.filePath(QStringLiteral("Travel.blog_files"));
        QByteArray picture;
        for (int i = 0; i < 3000; ++i)
            picture.append(static_cast<char>((i * 7 + i / 256) & 0xff));
        writeFile(page, "<html>front\r\npage</html>\r");
        writeFile(folder + QStringLiteral("/Entry one.html"), "<html>entry\r</html>\r");
        writeFile(folder + QStringLiteral("/rss.xml"), "<rss/>\n");
        writeFile(folder + QStringLiteral("/media/Grüße ö.jpg"), picture);
        writeFile(folder + QStringLiteral("/media/deeper/notes.txt"), "a\r\nb\n\rc");
        QDir(folder).mkpath(QStringLiteral("empty"));
        writeFile(dir.filePath(QStringLiteral("outside/private.txt")), "not for the server");
        QFile::link(dir.filePath(QStringLiteral("outside")), folder + QStringLiteral("/linked folder"));
        QFile::link(dir.filePath(QStringLiteral("outside/private.txt")), folder + QStringLiteral("/linked.txt"));
    }
};

// Points the real address at a local server for the length of a test.
struct Route {
    explicit Route(const QString &route, long stallSeconds = 60)
    {
        ftpSettings().connectTo = {route};
        ftpSettings().stallSeconds = stallSeconds;
        ftpSettings().connectTimeoutSeconds = stallSeconds;
    }
    ~Route() { ftpSettings() = FtpSettings(); }
};

// The paths whose bytes differ between two trees, or that only one holds.
QStringList differingFiles(const std::map<QString, QByteArray> &a, const std::map<QString, QByteArray> &b)
{
    QStringList paths;
    for (const auto &[path, bytes] : a)
        if (!b.count(path) || b.at(path) != bytes)
            paths << path;
    for (const auto &[path, bytes] : b)
        if (!a.count(path))
            paths << path;
    return paths;
}

// Names the program's own uploads leave on a server, which must not outlast them.
bool holdsUploadLeftovers(const std::map<QString, QByteArray> &files)
{
    for (const auto &file : files)
        if (file.first.contains(QStringLiteral(".nuvari-upload")))
            return true;
    return false;
}

// The site's files by their relative paths, with their bytes, as the server should hold them.
std::map<QString, QByteArray> siteFiles(const Site &site)
{
    auto files = tree(site.dir.path());
    for (auto it = files.begin(); it != files.end();)
        it = it->first.startsWith(QStringLiteral("outside/")) ? files.erase(it) : std::next(it);
    return files;
}

struct Answer {
    QString text;
    QString reason;
};

// Where a sentence of a message runs into the next without its stop: after
// a closing quotation mark or bracket ("…Forbidden filename” Under…"). ""
// when every sentence ends with its stop.
QString runOnSentence(const QString &message)
{
    static const QRegularExpression runOn(QStringLiteral("[^.!?][\u201d)] [A-Z][^\n]*"));
    return runOn.match(message).captured();
}

Answer sendFile(const QString &path)
{
    Answer a;
    a.text = uploadFile({path, ftpUploadUrl(kDomain)}, &a.reason);
    return a;
}

Answer sendFolder(const QString &path)
{
    Answer a;
    a.text = uploadFolder({path, ftpUploadUrl(kDomain)}, &a.reason);
    return a;
}

} // namespace

TEST(Upload, pageAndFolderArriveByteForByteOverOneLogin_andASecondUploadReplacesThem)
{
    Site site;
    // What a publish stopped part-way left, its own or another's, is no part of the site.
    const QStringList unfinished {QStringLiteral("Travel.blog_files/") + temporaryFileName(::getpid(), 3),
                                  QStringLiteral("Travel.blog_files/media/") + temporaryFileName(999999, 0)};
    for (const QString &file : unfinished)
        writeFile(site.dir.path() + u'/' + file, "unfinished");
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    {
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        EXPECT_EQ(sendFile(site.page).text, kTrue);
        const Answer folder = sendFolder(site.folder);
        EXPECT_EQ(folder.text, kTrue) << folder.reason.toStdString();
    }
    EXPECT_EQ(server.logins(), 1);

    auto expected = tree(site.dir.path());
    expected.erase(QStringLiteral("outside/private.txt"));
    for (const QString &file : unfinished)
        expected.erase(file);
    EXPECT_EQ(tree(server.home()), expected);
    EXPECT_TRUE(QFileInfo(server.home() + QStringLiteral("/Travel.blog_files/empty")).isDir());
    EXPECT_FALSE(QFileInfo::exists(server.home() + QStringLiteral("/Travel.blog_files/linked folder")));
    EXPECT_FALSE(QFileInfo::exists(server.home() + QStringLiteral("/Travel.blog_files/linked.txt")));

    writeFile(site.page, "changed");
    writeFile(site.folder + QStringLiteral("/rss.xml"), "<rss>longer than before</rss>");
    {
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        EXPECT_EQ(sendFile(site.page).text, kTrue);
        EXPECT_EQ(sendFolder(site.folder).text, kTrue);
    }
    EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog.html")), "changed");
    EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/rss.xml")), "<rss>longer than before</rss>");
}

TEST(Upload, anyUserNameAndPasswordLogIn_andThePasswordReachesNoAddressOrLog)
{
    Site site;
    TestFtpServer::Options options;
    options.user = QStringLiteral("me@mail.test");
    options.password = QStringLiteral("x@other.test/:#?pw");
    TestFtpServer server(options);
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));

    UploadSession session({options.user, options.password});
    const Answer page = sendFile(site.page);
    EXPECT_EQ(page.text, kTrue) << page.reason.toStdString();
    EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog.html")), readFile(site.page));
    EXPECT_FALSE(ftpUploadUrl(kDomain).contains(QStringLiteral("pw")));
    EXPECT_TRUE(server.log().contains("USER me@mail.test"));
    EXPECT_FALSE(server.log().contains(options.password.toUtf8()));
}

TEST(Upload, theServerAddressCarriesTheDomainOnly)
{
    const struct {
        const char *domain;
        const char *url;
    } cases[] = {
        {"example.test", "ftp://ftp.example.test/"},
        {"example.test:2121", "ftp://ftp.example.test:2121/"},
        {"example.test/my blog/ä", "ftp://ftp.example.test/my%20blog/%C3%A4/"},
        // The host in the form name servers know.
        {"bücher.example/ä", "ftp://ftp.xn--bcher-kva.example/%C3%A4/"},
        {"BÜCHER.example:2121", "ftp://ftp.xn--bcher-kva.example:2121/"},
        // No domain leads to no server: "ftp." is none.
        {"", ""},
        {"  ", ""},
        {":2121", ""},
        {"/my blog", ""},
        // A domain that makes no server name gives none, and nothing typed as
        // the domain can become a login or end the address early.
        {"me@evil.test", ""},
        {"a#b?c", ""},
        {"my blog.test", ""},
        {"example.test:port", ""},
        {"-bad.example", ""},
        // What the transfers would not read as an address is the domain's fault too.
        {"example.test:21 ", ""},
        {"example.test:21\t", ""},
        {"example.test: 21", ""},
        {"example.test:99999", ""},
        // A folder's name may hold blanks, and dot segments stay as they are typed.
        {"example.test/my blog/../d", "ftp://ftp.example.test/my%20blog/../d/"},
        // No folder's name is sent holding a control character.
        {"example.test/a\nb", ""},
        {"example.test/a\x01"
         "b/c",
         ""},
        {"example.test/a\x7f"
         "b",
         "ftp://ftp.example.test/a%7Fb/"},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_EQ(ftpUploadUrl(QString::fromUtf8(c.domain), &why), QString::fromUtf8(c.url)) << c.domain;
        EXPECT_EQ(why.isEmpty(), *c.url != '\0') << c.domain;
    }
    QString why;
    ftpUploadUrl(QString(), &why);
    EXPECT_EQ(why.toStdString(),
              "No domain is set for this blog, so there is no server to upload to: type it as \u201cDomain Path to "
              "Blog\u201d in the palette's Server pane (Tools > Inspector), then upload again. Nothing was uploaded.");
    ftpUploadUrl(QStringLiteral("example.test:21 "), &why);
    EXPECT_EQ(why.toStdString(),
              "The domain \u201cexample.test:21 \u201d does not make a server name (\u201cftp.example.test:21 \u201d): "
              "correct it in the palette's server pane. Nothing was uploaded.");
    // libcurl is handed the address as a C string, which a NUL would cut
    // short: the upload would go to another folder.
    for (const QString &cut : {QStringLiteral("example.test:21") + QChar(u'\0') + QStringLiteral("/d"),
                               QStringLiteral("example.test/d") + QChar(u'\0') + QStringLiteral("e")})
        EXPECT_EQ(ftpUploadUrl(cut, &why), QString()) << why.toStdString();
    ftpUploadUrl(QStringLiteral("example.test/a\tb/c"), &why);
    EXPECT_EQ(why.toStdString(),
              "The domain \u201cexample.test/a\tb/c\u201d names a folder that no FTP server can be asked for "
              "(\u201ca\tb/c\u201d): correct it in the palette's server pane. Nothing was uploaded.");
}

// An address the transfers would refuse, handed to the upload as it is,
// connects nowhere and is told as an address, never as a server's reply.
TEST(Upload, anAddressTheTransfersWouldRefuseConnectsNowhere)
{
    Site site;
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    for (const QString &url :
         {QStringLiteral("ftp://ftp.example.test:21 /"), QStringLiteral("ftp://ftp.example.test: 21/"),
          QStringLiteral("ftp://ftp.example.test/my blog/")}) {
        SCOPED_TRACE(url.toStdString());
        for (const auto upload : {uploadFile, uploadFolder}) {
            QString reason;
            EXPECT_EQ(upload({upload == uploadFile ? site.page : site.folder, url}, &reason), QStringLiteral("failed"));
            EXPECT_TRUE(
                reason.startsWith(QStringLiteral("\u201c%1\u201d is not the address of a server folder: ").arg(url)))
                << reason.toStdString();
            EXPECT_FALSE(reason.contains(QStringLiteral("server then lost"))) << reason.toStdString();
        }
    }
    EXPECT_EQ(server.commands(), 0);
}

TEST(Upload, aDomainWithLettersOutsideAsciiUploads)
{
    Site site;
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    Route route(server.route(QStringLiteral("xn--bcher-kva.example")));
    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    QString reason;
    EXPECT_EQ(uploadFile({site.page, ftpUploadUrl(QStringLiteral("bücher.example"))}, &reason), kTrue)
        << reason.toStdString();
    EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog.html")), readFile(site.page));
}

TEST(Upload, theFolderIsTheOnePublishingWroteBesideThePage)
{
    const struct {
        const char *page;
        const char *folder;
    } cases[] = {
        {"/site/Travel.blog.html", "/site/Travel.blog_files"},
        {"/site/MyBlog.txt.html", "/site/MyBlog.txt_files"},
        {"/site/a.b.html", "/site/a.b_files"},
        {"/site/.x.html", "/site/.x_files"},
        {"/site/Travel", "/site/Travel_files"},
        {"/site/:Colon.blog.html", "/site/:Colon.blog_files"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uploadFolderPath(QString::fromUtf8(c.page)), QString::fromUtf8(c.folder)) << c.page;
}

// Each failure answers "failed", never "true", and tells why.
TEST(Upload, failuresAnswerFailedWithTheirReason)
{
    struct Case {
        const char *name;
        TestFtpServer::Options options;
        std::function<Answer(Site &, TestFtpServer &)> run;
        const char *reason;
    };
    TestFtpServer::Options wrongPassword;
    wrongPassword.password = QStringLiteral("other");
    TestFtpServer::Options readOnly;
    readOnly.readOnly = true;
    TestFtpServer::Options stopsAfterTwo;
    stopsAfterTwo.stopAfterFiles = 2;
    TestFtpServer::Options stopsAfterOne;
    stopsAfterOne.stopAfterFiles = 1;
    TestFtpServer::Options deadPassive;
    deadPassive.deadPassive = true;
    const Case cases[] = {
        {"wrong password", wrongPassword, [](Site &s, TestFtpServer &) { return sendFile(s.page); },
         "The server refused the login, so the upload stopped. The server said: \u201c530 Authentication failed."},
        {"nothing listening",
         {},
         [](Site &s, TestFtpServer &server) {
             server.stop();
             return sendFolder(s.folder);
         },
         "Couldn't connect"},
        {"no write permission", readOnly, [](Site &s, TestFtpServer &) { return sendFile(s.page); }, "550"},
        {"no write permission for a folder", readOnly, [](Site &s, TestFtpServer &) { return sendFolder(s.folder); },
         "550"},
        {"a file the server refuses",
         {},
         [](Site &s, TestFtpServer &server) {
             QDir().mkpath(server.home() + QStringLiteral("/Travel.blog_files/rss.xml"));
             return sendFolder(s.folder);
         },
         // What the server holds under the name is a folder, no old copy of the file.
         "\u201cTravel.blog_files/rss.xml\u201d: The server neither gave the new copy the file's name nor took it "
         "under that name. Renaming: The server said: \u201c550 Is a directory.\u201d Under the file's name: The "
         "server said: \u201c550 Is a directory.\u201d"},
        {"missing local folder",
         {},
         [](Site &s, TestFtpServer &) {
             QDir(s.folder).removeRecursively();
             return sendFolder(s.folder);
         },
         "does not exist"},
        {"server stopped in the middle of a folder", stopsAfterTwo,
         [](Site &s, TestFtpServer &) { return sendFolder(s.folder); }, "Travel.blog_files/"},
        {"no data connection after a refused extended passive mode", deadPassive,
         [](Site &s, TestFtpServer &) { return sendFile(s.page); }, "connect"},
        {"server stopped as the first file arrived", stopsAfterOne,
         [](Site &s, TestFtpServer &) { return sendFile(s.page); },
         // libcurl's words where they say what broke, plain ones where they give only an errno.
         "the peer|The connection to the server was lost."},
        {"the program's transfer module missing",
         {},
         [](Site &s, TestFtpServer &) {
             // Gone once the upload's address was made.
             const QString url = ftpUploadUrl(kDomain);
             ftpSettings().module = QStringLiteral("nuvari_gone");
             Answer a;
             a.text = uploadFolder({s.folder, url}, &a.reason);
             return a;
         },
         "The module \u201cnuvari_gone\u201d is not installed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        TestFtpServer server(c.options);
        ASSERT_TRUE(server.running());
        Route route(server.route(kDomain));
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer answer = c.run(site, server);
        EXPECT_EQ(answer.text, QStringLiteral("failed"));
        // A reason may be told in one of several ways, apart by "|".
        const QStringList told = QString::fromUtf8(c.reason).split(u'|');
        EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const QString &t) { return answer.reason.contains(t); }))
            << answer.reason.toStdString();
        // A refusal the upload went on past (this server knows no AUTH, and
        // one refuses EPSV) is no reason for what failed after it.
        EXPECT_FALSE(answer.reason.contains(QStringLiteral("AUTH"))) << answer.reason.toStdString();
        EXPECT_FALSE(answer.reason.contains(QStringLiteral("EPSV"))) << answer.reason.toStdString();
    }
}

TEST(Upload, loadsTheTransferLibraryOnlyWhenTheFirstItemIsSent)
{
    // Each test runs in a process of its own (ctest), so none sent anything before.
    EXPECT_FALSE(libraryMapped("libcurl")) << "the program starts without it";
    Site site;
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    EXPECT_FALSE(libraryMapped("libcurl")) << "a login not yet used loads nothing";
    EXPECT_EQ(sendFile(site.page).text, kTrue);
    EXPECT_TRUE(libraryMapped("libcurl"));
}

TEST(Upload, aServerThatNeverAnswersIsGivenUp)
{
    // Takes the connection but says nothing, as a hung server does.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    Route route(QStringLiteral("ftp.%1:21:127.0.0.1:%2").arg(kDomain).arg(ntohs(address.sin_port)), 1);

    Site site;
    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    const Answer answer = sendFile(site.page);
    ::close(fd);
    EXPECT_EQ(answer.text, QStringLiteral("failed"));
    // Given up by this end after the stall limit, or by libcurl's own limit on a connection, told alike.
    EXPECT_EQ(answer.reason, QStringLiteral("The server did not answer the login within a second."));
}

TEST(Upload, valuesOfTheWrongKindOrNoLoginSendNothing)
{
    Site site;
    const QString url = ftpUploadUrl(kDomain);
    const struct {
        const char *name;
        QVariantList values;
    } cases[] = {
        {"no values", {}},
        {"one value", {site.page}},
        {"three values", {site.page, url, url}},
        {"a number for the path", {168, url}},
        {"a relative path", {QStringLiteral("Travel.blog.html"), url}},
        {"not a server folder", {site.page, QStringLiteral("http://example.test/")}},
    };
    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    for (const auto &c : cases) {
        EXPECT_NE(uploadFile(c.values), kTrue) << c.name;
        EXPECT_NE(uploadFolder(c.values), kTrue) << c.name;
    }
}

TEST(Upload, withoutASessionNothingIsSent)
{
    Site site;
    QString reason;
    EXPECT_EQ(uploadFile({site.page, ftpUploadUrl(kDomain)}, &reason), QStringLiteral("failed"));
    EXPECT_FALSE(reason.isEmpty());
}

// A server that takes part of an upload and then fails: the files it did not
// take keep their old copy there, and what the program sent to a name of its
// own is gone.
TEST(Upload, aFileTheServerCannotTakeKeepsItsOldCopy)
{
    Site site;
    TestFtpServer::Options emptiesAndFails;
    // The first upload stores five files; the second fails on its third, rss.xml.
    emptiesAndFails.failStore = 8;
    TestFtpServer server(emptiesAndFails);
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    {
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        EXPECT_EQ(sendFile(site.page).text, kTrue);
        EXPECT_EQ(sendFolder(site.folder).text, kTrue);
    }
    const auto before = tree(server.home());

    writeFile(site.page, "changed page");
    for (const char *name : {"Entry one.html", "rss.xml", "media/deeper/notes.txt"})
        writeFile(site.folder + u'/' + QString::fromUtf8(name), "changed");
    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    const Answer page = sendFile(site.page);
    const Answer folder = sendFolder(site.folder);
    const auto after = tree(server.home());

    EXPECT_EQ(folder.text, QStringLiteral("failed"));
    // The server's own words lead, not libcurl's "partial file": the server kept none of it.
    EXPECT_EQ(folder.reason.toStdString(),
              QStringLiteral("Not everything in \u201cTravel.blog_files\u201d could be uploaded:\n\n"
                             "\u201cTravel.blog_files/rss.xml\u201d: The server said: \u201c451 Disk full: the "
                             "transfer was stopped.\u201d The old copy on the server stays as it was.")
                  .toStdString());
    EXPECT_FALSE(holdsUploadLeftovers(after));
    const QString rss = QStringLiteral("Travel.blog_files/rss.xml");
    EXPECT_EQ(after.at(rss), before.at(rss));
    for (const auto &[path, bytes] : after)
        EXPECT_FALSE(bytes.isEmpty()) << path.toStdString();
    EXPECT_EQ(page.text, kTrue);
    EXPECT_EQ(after.at(QStringLiteral("Travel.blog.html")), "changed page");
    EXPECT_EQ(after.at(QStringLiteral("Travel.blog_files/Entry one.html")), "changed");
    // The files after the one that failed are sent all the same.
    EXPECT_EQ(after.at(QStringLiteral("Travel.blog_files/media/deeper/notes.txt")), "changed");
}

namespace {

// The site's folder sent over one login to a server that holds an older copy of one of its files.
struct FolderOverOldCopy {
    TestFtpServer server;
    Answer folder;

    FolderOverOldCopy(const Site &site, const TestFtpServer::Options &options, const QString &file,
                      const QByteArray &oldBytes)
        : server(options)
    {
        EXPECT_TRUE(server.running());
        Route route(server.route(kDomain));
        writeFile(server.home() + QStringLiteral("/Travel.blog_files/") + file, oldBytes);
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        folder = sendFolder(site.folder);
    }
};

} // namespace

// A host that refuses some files of the site: every other file arrives, and
// each refused one is named with the server's words. Its old copy is spoken
// of only where the server says it holds one: one host tells the size of the
// old ".a.jpg" and of no ".b.jpg", which is new; the other keeps every name
// beginning with "." from every command, so it tells of neither.
TEST(Upload, aFolderGoesOnPastEveryFileTheServerRefuses_andNamesEachOne)
{
    TestFtpServer::Options dotless;
    dotless.refusesDotNames = true;
    TestFtpServer::Options storesNoDotNames;
    storesNoDotNames.refusesStoring = QStringLiteral("^\\.");
    const struct {
        const char *name;
        TestFtpServer::Options options;
        const char *reply;
        bool tellsOfOldCopy;
    } cases[] = {
        {"stores no dot names", storesNoDotNames, "553 Could not create file.", true},
        {"takes no dot names at all", dotless, "550 Permission denied.", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        writeFile(site.folder + QStringLiteral("/.a.jpg"), "new a");
        writeFile(site.folder + QStringLiteral("/media/.b.jpg"), "new b");
        const FolderOverOldCopy sent(site, c.options, QStringLiteral(".a.jpg"), "old a");

        EXPECT_EQ(sent.folder.text, QStringLiteral("failed"));
        const QString refused = QStringLiteral(": The server said: \u201c%1\u201d").arg(QString::fromUtf8(c.reply));
        const QString oldCopyStays = QStringLiteral(" The old copy on the server stays as it was.");
        EXPECT_EQ(sent.folder.reason.toStdString(),
                  (QStringLiteral("Not everything in \u201cTravel.blog_files\u201d could be uploaded:\n\n"
                                  "\u201cTravel.blog_files/.a.jpg\u201d")
                   + refused + (c.tellsOfOldCopy ? oldCopyStays : QString())
                   + QStringLiteral("\n\n\u201cTravel.blog_files/media/.b.jpg\u201d") + refused)
                      .toStdString());
        auto expected = siteFiles(site);
        expected.erase(QStringLiteral("Travel.blog.html"));
        expected.erase(QStringLiteral("Travel.blog_files/media/.b.jpg"));
        expected[QStringLiteral("Travel.blog_files/.a.jpg")] = "old a";
        EXPECT_EQ(tree(sent.server.home()), expected);
        EXPECT_EQ(sent.server.logins(), 1);
    }
}

// A name goes to the server inside command lines, and the transfers send
// none that holds a control character: a file or folder so named is told as
// such, and the others arrive; however many there are, the upload goes on.
TEST(Upload, filesWhoseNamesHoldControlCharactersAreNamed_andTheOthersArrive)
{
    Site site;
    const QStringList odd {QStringLiteral("a\tb.jpg"), QStringLiteral("bell\x07.jpg"),
                           QStringLiteral("line\nbreak.jpg"), QStringLiteral("x\x1f.jpg")};
    for (const QString &name : odd)
        writeFile(site.folder + u'/' + name, "odd");
    writeFile(site.folder + QStringLiteral("/media/tab\tfolder/c.jpg"), "odd");
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    const Answer folder = sendFolder(site.folder);
    EXPECT_EQ(folder.text, QStringLiteral("failed"));
    for (const QString &name : odd) {
        const bool lineBreak = name.contains(u'\n');
        EXPECT_TRUE(folder.reason.contains(
            QStringLiteral("\u201cTravel.blog_files/%1\u201d: Its name holds %2, which an FTP server cannot be given.")
                .arg(name, lineBreak ? QStringLiteral("a line break") : QStringLiteral("a control character"))))
            << folder.reason.toStdString();
    }
    EXPECT_TRUE(
        folder.reason.contains(QStringLiteral("\u201cTravel.blog_files/media/tab\tfolder\u201d: Its name holds a "
                                              "control character, which an FTP server cannot be given.")))
        << folder.reason.toStdString();
    auto expected = siteFiles(site);
    expected.erase(QStringLiteral("Travel.blog.html"));
    expected.erase(QStringLiteral("Travel.blog_files/media/tab\tfolder/c.jpg"));
    for (const QString &name : odd)
        expected.erase(QStringLiteral("Travel.blog_files/") + name);
    EXPECT_EQ(tree(server.home()), expected);
    EXPECT_EQ(server.logins(), 1);
}

// A server that renames the new copy onto the old one and drops the
// connection before it says so, then refuses the file under its own name:
// asked, it tells that it holds the new copy, which is then sent. One that
// cannot tell sizes leaves the upload unsure of which copy it holds, and so
// it is told, with what it answered, and nothing more is sent over either.
TEST(Upload, aRenameWhoseReplyWasLostIsSettledWithTheServer)
{
    for (const bool knowsSize : {true, false}) {
        SCOPED_TRACE(knowsSize ? "tells sizes" : "tells no sizes");
        Site site;
        TestFtpServer::Options options;
        options.dropsAfterRenamingOnto = QStringLiteral("rss.xml");
        options.refusesStoring = QStringLiteral("^rss\\.xml$");
        options.knowsSize = knowsSize;
        const FolderOverOldCopy sent(site, options, QStringLiteral("rss.xml"), "old");

        // Renamed all the same: the server holds the new site and nothing else.
        auto expected = siteFiles(site);
        expected.erase(QStringLiteral("Travel.blog.html"));
        EXPECT_EQ(tree(sent.server.home()), expected);
        if (knowsSize) {
            EXPECT_EQ(sent.folder.text, kTrue) << sent.folder.reason.toStdString();
            continue;
        }
        EXPECT_EQ(sent.folder.text, QStringLiteral("failed"));
        EXPECT_EQ(sent.folder.reason.toStdString(),
                  QStringLiteral("Not everything in \u201cTravel.blog_files\u201d could be uploaded:\n\n"
                                 "\u201cTravel.blog_files/rss.xml\u201d: The server did not answer whether it gave "
                                 "the new copy the file's name. Asked afterwards for the size of "
                                 "\u201crss.xml.nuvari-upload.part\u201d, it answered \u201c502 Command not "
                                 "implemented.\u201d, and for that of \u201crss.xml\u201d, it answered \u201c502 "
                                 "Command not implemented.\u201d: what it holds under that name is not known.")
                      .toStdString());
    }
}

// A server that renames onto no name in use drops the connection as it
// deletes the old copy, so that its reply never comes, and refuses the file
// under its own name. Asked, it tells that the old copy is gone, and the new
// one takes its place. One that cannot tell may no longer hold the old copy,
// so the whole new copy stays where it is, and is named.
TEST(Upload, anOldCopyWhoseDeletionWasNotAnsweredIsAskedAbout)
{
    for (const bool knowsSize : {true, false}) {
        SCOPED_TRACE(knowsSize ? "tells sizes" : "tells no sizes");
        Site site;
        TestFtpServer::Options options;
        options.renamesOntoExistingNames = false;
        options.dropsAfterDeleting = QStringLiteral("rss.xml");
        options.refusesStoring = QStringLiteral("^rss\\.xml$");
        options.knowsSize = knowsSize;
        const FolderOverOldCopy sent(site, options, QStringLiteral("rss.xml"), "old");
        const TestFtpServer &server = sent.server;
        const Answer &folder = sent.folder;
        // The files after it arrived.
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/media/deeper/notes.txt")),
                  readFile(site.folder + QStringLiteral("/media/deeper/notes.txt")));
        const QString temporary = temporaryUploadName(QStringLiteral("rss.xml"));
        if (knowsSize) {
            EXPECT_EQ(folder.text, kTrue) << folder.reason.toStdString();
            EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/rss.xml")), "<rss/>\n");
            EXPECT_FALSE(holdsUploadLeftovers(tree(server.home())));
            continue;
        }
        EXPECT_EQ(folder.text, QStringLiteral("failed"));
        EXPECT_TRUE(
            folder.reason.contains(QStringLiteral("\n\n\u201cTravel.blog_files/rss.xml\u201d: The server neither "
                                                  "gave the new copy the file's name nor took it under that "
                                                  "name; what the server held under that name may be gone, and "
                                                  "the whole new copy is on the server only as \u201c%1\u201d.")
                                       .arg(temporary)))
            << folder.reason.toStdString();
        EXPECT_FALSE(folder.reason.contains(QStringLiteral("stays as it was"))) << folder.reason.toStdString();
        EXPECT_EQ(tree(server.home()).count(QStringLiteral("Travel.blog_files/rss.xml")), 0u);
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/") + temporary),
                  readFile(site.folder + QStringLiteral("/rss.xml")));
    }
}

// A login goes to the server inside command lines: a user name or password
// holding a line break would send what follows it as commands of their own.
// Such a login, or one holding any other control character, is refused before
// anything connects, naming the field; "@", ":" and letters outside ASCII log in.
TEST(Upload, aLoginHoldingALineBreakOrAControlCharacterConnectsNowhere_andAnyOtherLogsIn)
{
    const QString user = QStringLiteral("r\u00e9@mail.test:\u00fc");
    const QString password = QStringLiteral("p:w@\u00df");
    const QString nul(QChar(u'\0'));
    const struct {
        const char *name;
        QString user;
        QString password;
        const char *refused; // the field named, or nothing where it logs in
        const char *character;
    } cases[] = {
        {"CR LF in the user name", user + QStringLiteral("\r\nMKD injected"), password, "User Name", "line break"},
        {"LF in the user name", user + QStringLiteral("\nMKD injected"), password, "User Name", "line break"},
        {"CR in the user name", user + QStringLiteral("\rMKD injected"), password, "User Name", "line break"},
        {"a tab in the user name", user + QStringLiteral("\tMKD injected"), password, "User Name", "(U+0009)"},
        {"NUL in the user name", user + nul + QStringLiteral("MKD injected"), password, "User Name", "(U+0000)"},
        {"DEL in the user name", user + QStringLiteral("\x7fMKD injected"), password, "User Name", "(U+007F)"},
        {"CR LF in the password", user, password + QStringLiteral("\r\nDELE injected"), "User Password", "line break"},
        {"CR in the password", user, password + QStringLiteral("\rDELE injected"), "User Password", "line break"},
        {"a tab in the password", user, QStringLiteral("\t") + password, "User Password", "(U+0009)"},
        {"NUL in the password", user, password + nul + QStringLiteral("DELE injected"), "User Password", "(U+0000)"},
        {"DEL in the password", user, password + QStringLiteral("\x7f"), "User Password", "(U+007F)"},
        {"\"@\", \":\" and letters outside ASCII", user, password, nullptr, nullptr},
    };
    Site site;
    TestFtpServer::Options options;
    options.user = user;
    options.password = password;
    TestFtpServer server(options);
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int commandsBefore = server.commands();
        UploadSession session({c.user, c.password});
        const Answer page = sendFile(site.page);
        const Answer folder = sendFolder(site.folder);
        if (!c.refused) {
            EXPECT_EQ(page.text, kTrue) << page.reason.toStdString();
            EXPECT_EQ(folder.text, kTrue) << folder.reason.toStdString();
            EXPECT_TRUE(session.connection().loginRefusal().isEmpty());
            continue;
        }
        const QString refusal = session.connection().loginRefusal();
        EXPECT_TRUE(refusal.startsWith(
            QStringLiteral("The \u201c%1\u201d of this blog holds ").arg(QString::fromUtf8(c.refused))))
            << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.character))) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(QStringLiteral(" in the palette's Server pane (Tools > Inspector), then upload "
                                                    "again. Nothing was sent.")))
            << refusal.toStdString();
        EXPECT_EQ(page.text, QStringLiteral("failed"));
        EXPECT_EQ(page.reason, refusal);
        EXPECT_EQ(folder.text, QStringLiteral("failed"));
        EXPECT_EQ(folder.reason, refusal);
        EXPECT_EQ(server.commands(), commandsBefore) << "nothing reached the server";
    }
    EXPECT_EQ(server.logins(), 1);
    EXPECT_FALSE(server.log().contains("injected"));
    EXPECT_EQ(differingFiles(tree(server.home()), siteFiles(site)), QStringList());
    EXPECT_EQ(UploadSession({QStringLiteral("me\nMKD x"), {}}).connection().loginRefusal().toStdString(),
              "The \u201cUser Name\u201d of this blog holds a line break, which no FTP login can hold: the server "
              "would read what follows it as a command of its own. Correct it in the palette's Server pane (Tools > "
              "Inspector), then upload again. Nothing was sent.");
}

// A refused login ends a folder at its first request and is told once, with
// where to type a password the blog does not have.
TEST(Upload, aRefusedLoginIsTriedOnce_andAMissingPasswordIsToldWithWhereToTypeIt)
{
    const QString whereToType = QStringLiteral("No FTP password is known for this blog: type it as \u201cUser "
                                               "Password\u201d in the palette's Server pane");
    for (const QString &password : {QStringLiteral("wrong"), QString()}) {
        SCOPED_TRACE(password.toStdString());
        Site site;
        TestFtpServer server;
        ASSERT_TRUE(server.running());
        Route route(server.route(kDomain));
        UploadSession session({QStringLiteral("tester"), password});
        const Answer folder = sendFolder(site.folder);
        EXPECT_EQ(folder.text, QStringLiteral("failed"));
        EXPECT_TRUE(folder.reason.startsWith(QStringLiteral("The server refused the login, so the upload stopped. The "
                                                            "server said: \u201c530 ")))
            << folder.reason.toStdString();
        EXPECT_EQ(folder.reason.contains(whereToType), password.isEmpty()) << folder.reason.toStdString();
        EXPECT_FALSE(folder.reason.contains(QStringLiteral("Travel.blog_files/"))) << "no file's own failure";
        EXPECT_EQ(server.logins(), 1);
        EXPECT_TRUE(QDir(server.home()).isEmpty());
    }
}

// A pipe or a device where a page or a file of the site should be is never
// waited on: a page is told as no file, and the site's folder is sent without them.
TEST(Upload, pipesAndDevicesAreNeverWaitedOn)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("Travel.html"));
    const QString folder = dir.filePath(QStringLiteral("Travel_files"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/a.html"), "a"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(page).constData(), 0644), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.jpg")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.jpg")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("Zero.html"))));
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));

    const int status = boundedChild(
        [&] {
            UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
            const Answer pipe = sendFile(page);
            const bool pageTold
                = pipe.text == QStringLiteral("failed") && pipe.reason == platform::PlainFileReading::notAPlainFile();
            const bool zeroTold = sendFile(dir.filePath(QStringLiteral("Zero.html"))).text == QStringLiteral("failed");
            const bool folderSent = sendFolder(folder).text == kTrue;
            return pageTold && zeroTold && folderSent ? 0 : 1;
        },
        20);
    EXPECT_EQ(status, 0) << "142: it waited; 1: a page or the folder was told wrongly";
    EXPECT_EQ(tree(server.home()), (std::map<QString, QByteArray> {{QStringLiteral("Travel_files/a.html"), "a"}}));
}

TEST(Upload, temporaryNamesAreTheSameInEveryUpload_beginAsTheNameDoes_andFitAServer)
{
    const QString ending = QStringLiteral(".nuvari-upload.part");
    EXPECT_EQ(temporaryUploadName(QStringLiteral("index.html")), QStringLiteral("index.html") + ending);
    EXPECT_EQ(temporaryUploadName(QStringLiteral(".htaccess")), QStringLiteral(".htaccess") + ending);
    // Names near the longest a server takes, in letters of one to four bytes.
    const QString longNames[]
        = {QString(250, u'a'), QString(125, u'\u00e9') + QStringLiteral("x.jpg"),
           QString(62, QChar(0xD83D)).replace(QString(1, QChar(0xD83D)), QStringLiteral("\U0001F600"))
               + QStringLiteral(".jpg")};
    for (const QString &name : longNames) {
        const QString temporary = temporaryUploadName(name);
        EXPECT_LE(temporary.toUtf8().size(), 255) << name.toStdString();
        EXPECT_EQ(temporary, temporaryUploadName(name));
        EXPECT_EQ(temporary.at(0), name.at(0));
        EXPECT_TRUE(temporary.endsWith(ending));
        EXPECT_EQ(temporary.toUtf8(), QString::fromUtf8(temporary.toUtf8()).toUtf8()) << "no letter is cut in two";
        // Long names that begin alike still get temporary names of their own.
        EXPECT_NE(temporary, temporaryUploadName(name + u'2'));
    }
    // A name that another file of the site bears is not taken.
    const QString taken = QStringLiteral("a.html") + ending;
    const QString temporary
        = temporaryUploadName(QStringLiteral("a.html"), [&](const QString &name) { return name == taken; });
    EXPECT_NE(temporary, taken);
    EXPECT_TRUE(temporary.startsWith(QStringLiteral("a.html")));
}

// Hosts that differ from the common server in what they take. Each starts
// from an older site on the server and ends with every file of the newer one
// byte for byte, or, where the files cannot be taken whole, with the older one
// as it was; and with no other file.
TEST(Upload, hostsThatTakeFilesTheirOwnWayEndWithTheNewSiteOrKeepTheOld_andNoStrayFile)
{
    struct Case {
        const char *name;
        TestFtpServer::Options options;
        const char *refusal; // "" when the site arrives
    };
    TestFtpServer::Options dotless;
    dotless.refusesDotNames = true;
    TestFtpServer::Options windows;
    windows.renamesOntoExistingNames = false;
    TestFtpServer::Options noRename;
    noRename.knowsRename = false;
    TestFtpServer::Options renameRefused;
    renameRefused.mayRename = false;
    TestFtpServer::Options noSize;
    noSize.knowsSize = false;
    TestFtpServer::Options cuts;
    cuts.keepsWholeFiles = false;
    TestFtpServer::Options cutsAndRenamesNothing = cuts;
    cutsAndRenamesNothing.knowsRename = false;
    const Case cases[] = {
        {"refuses names beginning with a dot", dotless, ""},
        {"renames onto no name in use", windows, ""},
        {"renames nothing (502)", noRename, ""},
        {"renames nothing (550)", renameRefused, ""},
        {"knows no SIZE", noSize, ""},
        {"keeps part of each file and answers 226", cuts,
         "\u201cTravel.blog.html\u201d: The server kept only 27 of its 54 bytes. The old copy on the server stays as "
         "it was."},
        {"keeps part of each file and renames nothing", cutsAndRenamesNothing,
         "The server kept only 27 of its 54 bytes."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        TestFtpServer server(c.options);
        ASSERT_TRUE(server.running());
        Route route(server.route(kDomain));
        for (const auto &[path, bytes] : siteFiles(site))
            writeFile(server.home() + u'/' + path, bytes);
        const auto older = tree(server.home());
        // The newer site: every file changed in length and bytes, and names
        // that press on the temporary names: one as long as a server takes,
        // one that is another's temporary name.
        for (const auto &[path, bytes] : siteFiles(site))
            writeFile(site.dir.path() + u'/' + path, "newer " + bytes + " newer " + path.toUtf8());
        writeFile(site.folder + QStringLiteral("/media/") + QString(125, u'\u00e9') + QStringLiteral("x.jpg"), "long");
        writeFile(site.folder + QStringLiteral("/a.html"), "a");
        writeFile(site.folder + u'/' + temporaryUploadName(QStringLiteral("a.html")), "a file of the site");

        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer page = sendFile(site.page);
        const Answer folder = sendFolder(site.folder);
        const QString refusal = QString::fromUtf8(c.refusal);
        const QString pageReason = QStringLiteral("\u201cTravel.blog.html\u201d: ") + page.reason;
        if (refusal.isEmpty()) {
            EXPECT_EQ(page.text, kTrue) << page.reason.toStdString();
            EXPECT_EQ(folder.text, kTrue) << folder.reason.toStdString();
            EXPECT_EQ(differingFiles(tree(server.home()), siteFiles(site)), QStringList());
        } else {
            EXPECT_EQ(page.text, QStringLiteral("failed"));
            EXPECT_EQ(folder.text, QStringLiteral("failed"));
            EXPECT_TRUE(pageReason.contains(refusal)) << page.reason.toStdString();
            EXPECT_EQ(differingFiles(tree(server.home()), older), QStringList());
        }
    }
}

// Uploads killed part-way (the program ended, the connection gone) leave what
// they were sending on the server; the next whole upload takes it away.
TEST(Upload, afterUploadsKilledPartWayOneWholeUploadLeavesExactlyTheSite)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("Travel.html"));
    const QString folder = dir.filePath(QStringLiteral("Travel_files"));
    // The files go in this order: the page, a.html, b.html, media/c.jpg.
    for (const QString &path : {page, folder + QStringLiteral("/a.html"), folder + QStringLiteral("/b.html"),
                                folder + QStringLiteral("/media/c.jpg")})
        writeFile(path, QByteArray(30000, 'x') + path.toUtf8());
    TestFtpServer::Options slow;
    slow.bytesPerSecond = 100000;
    TestFtpServer server(slow);
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    auto upload = [&] {
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer sentPage = sendFile(page);
        const Answer sentFolder = sendFolder(folder);
        EXPECT_EQ(sentPage.text, kTrue) << sentPage.reason.toStdString();
        EXPECT_EQ(sentFolder.text, kTrue) << sentFolder.reason.toStdString();
    };

    // Killed while the first, the second and the last file is on its way.
    for (const int file : {1, 2, 4}) {
        SCOPED_TRACE(file);
        const qsizetype storedBefore = server.log().count("<- STOR ");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            upload();
            ::_exit(0);
        }
        for (int wait = 0; wait < 400 && server.log().count("<- STOR ") < storedBefore + file; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // Killed once part of the file is on the server, however long the machine took to get there.
        const QString sending
            = QStringList {QStringLiteral("Travel.html"), QStringLiteral("Travel_files/a.html"),
                           QStringLiteral("Travel_files/b.html"), QStringLiteral("Travel_files/media/c.jpg")}
                  .at(file - 1);
        const auto partArrived
            = [&] { return QFileInfo(server.home() + u'/' + temporaryUploadName(sending)).size() > 0; };
        for (int wait = 0; wait < 400 && !partArrived(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(holdsUploadLeftovers(tree(server.home()))) << "the uploads were killed too late";

    upload();
    EXPECT_EQ(differingFiles(tree(server.home()), tree(dir.path())), QStringList());
}

// Two uploads of one site at once would share each file's temporary name
// and mix their copies of a file on the server. While one runs, another of
// the same site, from another program, sends nothing and says why; the one
// running arrives whole. An upload killed part-way holds none back.
TEST(Upload, aSecondUploadOfASiteWhileOneRunsSendsNothing_andAKilledOneHoldsNoneBack)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("Travel.html"));
    const QString folder = dir.filePath(QStringLiteral("Travel_files"));
    for (const QString &path : {page, folder + QStringLiteral("/a.html"), folder + QStringLiteral("/b.jpg")})
        writeFile(path, QByteArray(200000, 'x') + path.toUtf8());
    TestFtpServer::Options slow;
    slow.bytesPerSecond = 200000;
    TestFtpServer server(slow);
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    const auto upload = [&] {
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer sentFolder = sendFolder(folder);
        const Answer sentPage = sentFolder.text == kTrue ? sendFile(page) : sentFolder;
        return std::pair(sentFolder, sentPage);
    };
    const auto waitForStore = [&](qsizetype stores) {
        for (int wait = 0; wait < 400 && server.log().count("<- STOR ") < stores; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    };

    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const auto [sentFolder, sentPage] = upload();
        ::_exit(sentFolder.text == kTrue && sentPage.text == kTrue ? 0 : 1);
    }
    waitForStore(1);
    const int loginsBefore = server.logins();
    const auto [refusedFolder, refusedPage] = upload();
    EXPECT_EQ(server.logins(), loginsBefore) << "the second upload logged in";
    EXPECT_EQ(refusedFolder.text, QStringLiteral("failed"));
    EXPECT_TRUE(refusedFolder.reason.startsWith(QStringLiteral(
        "Another upload of this site (to \u201cftp://ftp.example.test/\u201d) is running on this computer")))
        << refusedFolder.reason.toStdString();
    int status = -1;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first upload failed";
    EXPECT_EQ(differingFiles(tree(server.home()), tree(dir.path())), QStringList());

    // Killed while its first file is on its way, it leaves its lock to the system, which lets it go.
    QDir(server.home()).removeRecursively();
    QDir().mkpath(server.home());
    const qsizetype storesBefore = server.log().count("<- STOR ");
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        upload();
        ::_exit(0);
    }
    waitForStore(storesBefore + 1);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    const auto [sentFolder, sentPage] = upload();
    EXPECT_EQ(sentFolder.text, kTrue) << sentFolder.reason.toStdString();
    EXPECT_EQ(sentPage.text, kTrue) << sentPage.reason.toStdString();
    EXPECT_EQ(differingFiles(tree(server.home()), tree(dir.path())), QStringList());
}

// One upload of a site at a time goes by the site, however its address is
// spelled: the port 21 written out, the host in capitals, a port with a
// leading zero, a host that ends with a dot, a path with "." and ".."
// segments that lead to the same folder on the server. While the site is
// being uploaded, none of them sends a file or a folder, nor logs in. Another
// folder on the same server is another site.
TEST(Upload, whileASiteIsBeingUploadedNoSpellingOfItsAddressSendsAnything)
{
    Site site;
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    UploadSession running({QStringLiteral("tester"), QStringLiteral("secret")});
    QString why;
    ASSERT_TRUE(running.connection().holdSite(ftpUploadUrl(QStringLiteral("example.test/d/b")), &why))
        << why.toStdString();

    const struct {
        const char *domain;
        bool refused;
    } cases[] = {
        {"example.test:21/d/b", true},   {"EXAMPLE.test:021/d/b", true}, {"example.test./d/b", true},
        {"example.test/d/a/../b", true}, {"example.test/d/./b", true},   {"example.test/d/b/.", true},
        {"example.test/d/b/../b", true}, {"example.test/d/c", false},    {"example.test/d/b/../elsewhere", false},
    };
    using Upload = QString (*)(const QVariantList &, QString *);
    const std::pair<QString, Upload> items[] = {{site.page, uploadFile}, {site.folder, uploadFolder}};
    for (const auto &c : cases) {
        for (const auto &[item, upload] : items) {
            SCOPED_TRACE(std::string(c.domain) + ": " + QFileInfo(item).fileName().toStdString());
            const int loginsBefore = server.logins();
            UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
            QString reason;
            const QString answer = upload({item, ftpUploadUrl(QString::fromUtf8(c.domain))}, &reason);
            if (!c.refused) {
                EXPECT_EQ(answer, kTrue) << reason.toStdString();
                continue;
            }
            EXPECT_EQ(answer, QStringLiteral("failed"));
            EXPECT_TRUE(reason.startsWith(QStringLiteral("Another upload of this site"))) << reason.toStdString();
            EXPECT_EQ(server.logins(), loginsBefore);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(server.home() + QStringLiteral("/d/b"))) << "nothing went to the folder held";
    EXPECT_EQ(readFile(server.home() + QStringLiteral("/d/c/Travel.blog.html")), readFile(site.page));
    EXPECT_EQ(readFile(server.home() + QStringLiteral("/d/elsewhere/Travel.blog.html")), readFile(site.page));
    EXPECT_EQ(readFile(server.home() + QStringLiteral("/d/elsewhere/Travel.blog_files/rss.xml")), "<rss/>\n");
}

// A lock file where the program keeps its locks that is not the user's own
// (another user's, open to all and held by that user's program) holds no
// upload back: the upload holds a file of the user's own beside it, against
// every other upload of the user's, and leaves the other user's file as it was.
TEST(Upload, aLockFileThatIsNotTheUsersOwnHoldsNoUploadBack)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file another user's takes the rights of root";
    const LocksBelowOwnHome lockHome;
    Site site;
    TestFtpServer server;
    ASSERT_TRUE(server.running());
    Route route(server.route(kDomain));
    QString lockFile;
    {
        UploadSession earlier({QStringLiteral("tester"), QStringLiteral("secret")});
        QString why;
        ASSERT_TRUE(earlier.connection().holdSite(ftpUploadUrl(kDomain), &why)) << why.toStdString();
        const QDir folder(platform::lockFolder());
        const QStringList locks = folder.entryList({QStringLiteral("*.lock")}, QDir::Files);
        ASSERT_EQ(locks.size(), 1) << locks.join(u' ').toStdString();
        lockFile = folder.filePath(locks.first());
    }
    const QByteArray path = QFile::encodeName(lockFile);
    ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.constData(), 0666), 0);
    const int othersHold = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(othersHold, 0);
    struct flock whole { };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(othersHold, F_OFD_SETLK, &whole), 0);

    {
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer folder = sendFolder(site.folder);
        const Answer page = sendFile(site.page);
        EXPECT_EQ(folder.text, kTrue) << folder.reason.toStdString();
        EXPECT_EQ(page.text, kTrue) << page.reason.toStdString();
        UploadSession second({QStringLiteral("tester"), QStringLiteral("secret")});
        EXPECT_NE(uploadFile({site.page, ftpUploadUrl(kDomain)}), kTrue);
    }
    ::close(othersHold);
    struct stat lock { };
    ASSERT_EQ(::lstat(path.constData(), &lock), 0);
    EXPECT_EQ(lock.st_uid, 65534u) << "the other user's file was left as it was";
    EXPECT_EQ(lock.st_mode & 0777, 0666u);
    ASSERT_EQ(::lstat((path + ".1").constData(), &lock), 0);
    EXPECT_EQ(lock.st_uid, ::geteuid()) << "the upload's own lock file is beside it";
    EXPECT_EQ(lock.st_mode & 0777, 0600u);
    EXPECT_EQ(differingFiles(tree(server.home()), siteFiles(site)), QStringList());
}

namespace {

// Trusts the test server's own certificate authority for the length of a test.
struct FtpsRoute : Route {
    template <class Server>
    explicit FtpsRoute(const Server &server, long stallSeconds = 60)
        : Route(server.route(), stallSeconds)
    {
        ftpSettings().certificateAuthorities = server.authorityFile();
    }
};

// Uploads a page and a folder of files again and again, from nothing to
// several buffers long, each run's bytes its own, and compares every file on
// the server with the one sent.
// Each file i holds i * i * 97 bytes, and `more` on top.
void uploadRepeatedly(const TestFtpsServer &server, int runs, int files, qsizetype more = 0)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("Travel.html"));
    const QString folder = dir.filePath(QStringLiteral("Travel_files"));
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        writeFile(page, "<html>front page, run " + QByteArray::number(run) + "</html>");
        for (int i = 0; i < files; ++i) {
            QByteArray bytes(i * i * 97 + more, '\0');
            for (qsizetype b = 0; b < bytes.size(); ++b)
                bytes[b] = static_cast<char>((b * 31 + i + run * 7) & 0xff);
            writeFile(folder + QStringLiteral("/file %1.jpg").arg(i), bytes);
        }
        UploadSession session({server.user(), server.password()});
        const Answer sentPage = sendFile(page);
        EXPECT_EQ(sentPage.text, kTrue) << sentPage.reason.toStdString();
        const Answer sentFolder = sendFolder(folder);
        EXPECT_EQ(sentFolder.text, kTrue) << sentFolder.reason.toStdString();
        EXPECT_EQ(differingFiles(tree(server.home()), tree(dir.path())), QStringList());
    }
}

} // namespace

// A server with encryption as servers ship it: the login and the data
// encrypted, each data connection resuming the control connection's session.
TEST(Ftps, aPageAndAFolderOf30FilesArriveWholeInRepeatedUploads_withThePasswordNeverInTheClear)
{
    TestFtpsServer server;
    if (!server.whyNotRunning().isEmpty())
        GTEST_SKIP() << "vsftpd cannot be started: " << server.whyNotRunning().toStdString();
    FtpsRoute route(server);
    uploadRepeatedly(server, 5, 30);

    const QByteArray log = server.log();
    const qsizetype encrypted = log.indexOf("\"234 ");
    ASSERT_GE(encrypted, 0) << "no encryption was agreed";
    EXPECT_LT(log.indexOf("\"AUTH "), encrypted);
    EXPECT_GT(log.indexOf("\"USER "), encrypted);
    EXPECT_GT(log.indexOf("\"PASS "), encrypted);
    EXPECT_FALSE(log.contains(server.password().toUtf8()));
}

TEST(Ftps, aCertificateThatIsNotTrustedForTheHostIsRefusedBeforeTheLogin)
{
    using Certificate = TestFtpsServer::Options::Certificate;
    const struct {
        const char *name;
        Certificate certificate;
        bool trustTestAuthority;
    } cases[] = {
        {"for another host", Certificate::ForOtherHost, true},
        {"self-signed", Certificate::SelfSigned, true},
        // The program itself trusts the system's authorities alone.
        {"from an authority the system does not know", Certificate::SignedForHost, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestFtpsServer::Options options;
        options.certificate = c.certificate;
        TestFtpsServer server(options);
        if (!server.whyNotRunning().isEmpty())
            GTEST_SKIP() << "vsftpd cannot be started: " << server.whyNotRunning().toStdString();
        FtpsRoute route(server);
        if (!c.trustTestAuthority)
            ftpSettings().certificateAuthorities.clear();
        Site site;

        UploadSession session({server.user(), server.password()});
        const Answer page = sendFile(site.page);
        const Answer folder = sendFolder(site.folder);

        EXPECT_EQ(page.text, QStringLiteral("failed"));
        EXPECT_EQ(folder.text, QStringLiteral("failed"));
        EXPECT_TRUE(page.reason.contains(QStringLiteral("certificate"))) << page.reason.toStdString();
        EXPECT_FALSE(server.log().contains("\"USER ")) << server.log().toStdString();
        EXPECT_FALSE(server.log().contains("\"PASS "));
        EXPECT_TRUE(tree(server.home()).empty());
        EXPECT_TRUE(QDir(server.home()).isEmpty());
    }
}

// Hosts with encryption set their own way: one refusing every name that
// begins with "." (to keep .htaccess away), one speaking TLS 1.3 and nothing
// older. Each takes a site, and a newer one over it, whole: pictures of a few
// megabytes too, which a server still reads when the data connection is closed.
TEST(Ftps, hostsThatRefuseDotNamesOrSpeakOnlyTls13TakeRepeatedUploadsWhole)
{
    TestFtpsServer::Options dotless;
    dotless.denyFile = QStringLiteral("{.*}");
    TestFtpsServer::Options tls13;
    tls13.tls13Only = true;
    TestFtpsServer::Options slowTls13 = tls13;
    slowTls13.bytesPerSecond = 8 << 20;
    const struct {
        const char *name;
        TestFtpsServer::Options options;
        qsizetype more;
    } cases[] = {{"refuses names beginning with a dot", dotless, 0},
                 {"speaks TLS 1.3 only", tls13, 0},
                 {"speaks TLS 1.3 only and reads large files slowly", slowTls13, 2 << 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestFtpsServer server(c.options);
        if (!server.whyNotRunning().isEmpty())
            GTEST_SKIP() << "vsftpd cannot be started: " << server.whyNotRunning().toStdString();
        FtpsRoute route(server);
        uploadRepeatedly(server, 2, 6, c.more);
    }
}

// A host's server that resets the data connection of a file it refuses while
// the client is still making its TLS handshake on it, and answers the store
// command only after: one host refuses every name beginning with ".", one
// only the final name ".htaccess" (so the temporary copy is stored, and its
// renaming, the deletion of an old copy and the send under its own name are
// refused). Every other file arrives whole, the refused one alone is named
// with the server's own words, and nothing of it is left on the server.
TEST(Ftps, aFileRefusedWhileItsDataConnectionIsStillBeingSecuredIsNamedAlone_andTheOthersArrive)
{
    const struct {
        const char *name;
        const char *refuses;
        const char *reply;
    } cases[] = {
        {"every name beginning with a dot", "^\\.", "550 .htaccess.nuvari-upload.part: Forbidden filename"},
        {"the final name only", "^\\.htaccess$", "550 .htaccess: Forbidden filename"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer::Options options;
        options.refuses = QString::fromUtf8(c.refuses);
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        FtpsRoute route(server);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Travel.blog_files"));
        writeFile(folder + QStringLiteral("/.htaccess"), "Options -Indexes\n");
        writeFile(folder + QStringLiteral("/Big picture day.html"), "<html>entry</html>");
        writeFile(folder + QStringLiteral("/rss.xml"), "<rss/>");

        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer sent = sendFolder(folder);

        EXPECT_EQ(sent.text, QStringLiteral("failed"));
        const QStringList told = sent.reason.split(QStringLiteral("\n\n"));
        ASSERT_EQ(told.size(), 2) << sent.reason.toStdString();
        EXPECT_EQ(told[0], QStringLiteral("Not everything in \u201cTravel.blog_files\u201d could be uploaded:"));
        EXPECT_TRUE(told[1].startsWith(QStringLiteral("\u201cTravel.blog_files/.htaccess\u201d: ")))
            << told[1].toStdString();
        EXPECT_TRUE(told[1].contains(QString::fromUtf8(c.reply))) << told[1].toStdString();
        // The server never held a .htaccess: nothing is said of an old copy.
        EXPECT_FALSE(told[1].contains(QStringLiteral("old copy"))) << told[1].toStdString();
        EXPECT_EQ(runOnSentence(sent.reason), QString());
        auto expected = tree(dir.path());
        expected.erase(QStringLiteral("Travel.blog_files/.htaccess"));
        EXPECT_EQ(tree(server.home()), expected) << server.log().toStdString();
    }
}

namespace {

using Fault = TestScriptedFtpServer::Fault;

// A pattern of bytes of its own for each seed, so that two copies of a file tell apart byte for byte.
QByteArray patterned(qsizetype size, int seed)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 509 + seed * 31) & 0xff);
    return bytes;
}

Fault fault(const char *command, const char *name, Fault::Action action, int times, qint64 bytes = 0)
{
    return {QString::fromLatin1(command), QString::fromLatin1(name), action, times, bytes};
}

// A plain FTP server whose failures a test chooses.
TestScriptedFtpServer::Options plainServer(const QList<Fault> &faults = {})
{
    TestScriptedFtpServer::Options options;
    options.tls = false;
    options.refuses.clear();
    options.faults = faults;
    return options;
}

// What the server was told after the last reply of the given beginning, but a goodbye.
QByteArray sentAfterLast(const QByteArray &log, const QByteArray &reply)
{
    const qsizetype at = log.lastIndexOf("-> " + reply);
    QByteArray after;
    for (const QByteArray &line : log.mid(at < 0 ? log.size() : at).split('\n'))
        if (line.startsWith("<- ") && !line.startsWith("<- QUIT"))
            after += line + '\n';
    return after;
}

// A files folder with a picture, and a page after it that must arrive whatever becomes of the picture.
struct PictureFolder {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Travel.blog_files"));

    explicit PictureFolder(const QByteArray &picture)
    {
        writeFile(folder + QStringLiteral("/Big.jpg"), picture);
        writeFile(folder + QStringLiteral("/after.html"), "<html>after</html>");
    }
};

// A folder of ten files, f01.html to f10.html, and an old copy of each on
// the server, every copy with bytes and a length of its own.
struct TenFilesOverOldCopies {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Travel_files"));
    std::map<QString, QByteArray> oldCopies;
    std::map<QString, QByteArray> newCopies;

    explicit TenFilesOverOldCopies(const QString &serverHome)
    {
        for (int i = 1; i <= 10; ++i) {
            const QString name = QStringLiteral("f%1.html").arg(i, 2, 10, QChar(u'0'));
            oldCopies[name] = patterned(1000 + i, 2 * i);
            newCopies[name] = patterned(2000 + i, 2 * i + 1);
            writeFile(serverHome + QStringLiteral("/Travel_files/") + name, oldCopies[name]);
            writeFile(folder + u'/' + name, newCopies[name]);
        }
    }

    // Every file on the server is whole: its old copy where it was to be
    // kept, its new one where it came before the given name, and either
    // after it.
    void expectOnServer(const QString &serverHome, const QString &newBefore, const QStringList &keptOld = {}) const
    {
        for (const auto &[name, bytes] : newCopies) {
            const QByteArray held = readFile(serverHome + QStringLiteral("/Travel_files/") + name);
            const QByteArray &old = oldCopies.at(name);
            if (keptOld.contains(name))
                EXPECT_EQ(held, old) << name.toStdString();
            else if (name < newBefore)
                EXPECT_EQ(held, bytes) << name.toStdString();
            else
                EXPECT_TRUE(held == bytes || held == old) << name.toStdString();
        }
    }
};

// Uploads a folder through a login of its own, and how long it took, the
// closing of its connections included.
Answer sendFolderTimed(const QString &folder, qint64 *waited)
{
    QElapsedTimer clock;
    clock.start();
    Answer sent;
    {
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        sent = sendFolder(folder);
    }
    *waited = clock.elapsed();
    return sent;
}

} // namespace

// The line drops while the new copy of a picture is renamed onto the live
// one, at either of the two commands. The server is asked on a new connection:
// while it holds the whole new copy under its temporary name the rename is
// made again; the file counts as sent only where the server told the new
// copy's size after storing it, holds it no longer under the temporary name,
// and holds the new length under the picture's name. Nothing is ever sent
// straight over the live picture, which stays byte for byte as it was
// wherever the rename was not made.
TEST(UploadFaults, aRenameThatGotNoReplyIsAskedAbout_andNothingIsSentOverTheLiveCopy)
{
    const QByteArray newBytes = patterned(200'000, 1);
    const struct {
        const char *name;
        QList<Fault> faults;
        QString refusesSize;
        bool oldOfTheSameLength;
        bool sent;
        const char *told = ""; // what is told of the picture when it was not sent
        bool stops = false; // the upload stops at the picture, its new copy left under the temporary name
        bool renamedUntold = false; // the server made the rename, though what it told could not show it
    } cases[] = {
        {"the line drops after RNFR, once",
         {fault("RNFR", "^Big\\.jpg\\.nuvari", Fault::DropsBefore, 1)},
         {},
         false,
         true},
        {"the line drops after RNTO, once", {fault("RNTO", "^Big\\.jpg$", Fault::DropsBefore, 1)}, {}, false, true},
        {"RNTO is done and its reply lost", {fault("RNTO", "^Big\\.jpg$", Fault::DropsAfter, 1)}, {}, false, true},
        // The second lost reply, with no file arriving since the first, ends the upload.
        {"the line drops after every RNFR",
         {fault("RNFR", "^Big\\.jpg\\.nuvari", Fault::DropsBefore, 0)},
         {},
         false,
         false,
         "The whole new copy is on the server, but was not given the file's name. Its whole new copy may stay on the "
         "server as \u201cBig.jpg.nuvari-upload.part\u201d. The server then lost its reply to a further request as "
         "well: Failure when receiving data from the peer (Recv failure: Connection reset by peer). With two replies "
         "lost and no file arriving between them, the server is taken to deliver no more "
         "files. The upload stopped there: nothing after it was sent.",
         true},
        // The server's word that the new copy is gone is no evidence that it took the file's name.
        {"RNTO takes the new copy away unrenamed and its reply is lost, over an old copy of another length",
         {fault("RNTO", "^Big\\.jpg$", Fault::FileGoneThenDrops, 1)},
         {},
         false,
         false,
         "The server did not answer whether it gave the new copy the file's name. Asked afterwards for the size of "
         "\u201cBig.jpg.nuvari-upload.part\u201d, it answered \u201c550 Big.jpg.nuvari-upload.part: No such file or "
         "directory\u201d, and for that of \u201cBig.jpg\u201d, it answered \u201c213 150000\u201d: the file under "
         "that name is not the new copy, so the old copy stays as it was."},
        {"RNTO lost, and the temporary name given no size, over an old copy as long as the new",
         {fault("RNTO", "^Big\\.jpg$", Fault::DropsBefore, 1)},
         QStringLiteral("\\.part$"),
         true,
         false,
         "The server did not answer whether it gave the new copy the file's name. Asked afterwards for the size of "
         "\u201cBig.jpg.nuvari-upload.part\u201d, it answered \u201c550 Big.jpg.nuvari-upload.part: Operation not "
         "permitted\u201d, and for that of \u201cBig.jpg\u201d, it answered \u201c213 200000\u201d: the file under "
         "that name is either the new copy or an old one of the same length."},
        // A server that forbids SIZE refuses it for every name, also right
        // after the store, and tells nothing by the refusal: not that it
        // holds no file under the picture's name.
        {"RNTO is done and its reply lost, on a server that gives no size for any name",
         {fault("RNTO", "^Big\\.jpg$", Fault::DropsAfter, 1)},
         QStringLiteral(".*"),
         false,
         false,
         "The server did not answer whether it gave the new copy the file's name. Asked afterwards for the size of "
         "\u201cBig.jpg.nuvari-upload.part\u201d, it answered \u201c550 Big.jpg.nuvari-upload.part: No such file or "
         "directory\u201d, and for that of \u201cBig.jpg\u201d, it answered \u201c550 Big.jpg: Operation not "
         "permitted\u201d: what it holds under that name is not known.",
         false,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer::Options options = plainServer(c.faults);
        options.refusesSize = c.refusesSize;
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        Route route(server.route());
        const QByteArray oldBytes = patterned(c.oldOfTheSameLength ? newBytes.size() : 150'000, 2);
        const QString live = server.home() + QStringLiteral("/Travel.blog_files/Big.jpg");
        writeFile(live, oldBytes);
        const PictureFolder site(newBytes);
        const QString &folder = site.folder;

        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer sent = sendFolder(folder);

        EXPECT_EQ(sent.text == kTrue, c.sent) << sent.reason.toStdString();
        EXPECT_EQ(readFile(live), c.sent || c.renamedUntold ? newBytes : oldBytes) << "the live picture";
        EXPECT_EQ(server.sent("STOR Big.jpg\n"), 0) << server.log().toStdString();
        EXPECT_EQ(QFile::exists(server.home() + QStringLiteral("/Travel.blog_files/after.html")), !c.stops);
        EXPECT_EQ(holdsUploadLeftovers(tree(server.home())), c.stops);
        if (!c.sent) {
            EXPECT_EQ(sent.reason.toStdString(),
                      (QStringLiteral("Not everything in \u201cTravel.blog_files\u201d could be uploaded:\n\n"
                                      "\u201cTravel.blog_files/Big.jpg\u201d: ")
                       + QString::fromUtf8(c.told))
                          .toStdString());
        }
    }
}

// The line drops while a file is stored or renamed, or closes once a file
// sent under its own name (on a server that renames nothing) has arrived, and
// the server then refuses the new login (a host that still counts the dead
// session, an account locked meanwhile). The refused password is sent no
// more, not even for an item sent later through the same login: the upload
// stops, tells the refusal once with the server's words, and names the
// temporary copy that may stay on the server, with what is known of it.
TEST(UploadFaults, aLoginRefusedAfterTheLineDroppedEndsTheUpload_andIsToldOnce)
{
    const struct {
        const char *command;
        const char *name;
        Fault::Action action;
        bool renamesNothing;
        const char *told; // what is told of the file
        const char *copy; // and of its temporary copy
    } drops[] = {
        {"STOR", "^a\\.html", Fault::DropsAfter, false,
         "Failure when receiving data from the peer (Recv failure: Connection reset by peer).",
         "new copy, whole or in part,"},
        // The rename was made; its reply never came, so it is told as maybe made.
        {"RNTO", "^a\\.html", Fault::DropsAfter, false,
         "The server did not answer whether it gave the new copy the file's name, and could not be asked "
         "afterwards.",
         "whole new copy"},
        {"SIZE", "^a\\.html$", Fault::ClosesAfter, true,
         "It arrived under its own name, but its temporary copy could not be deleted.", "whole new copy"},
    };
    for (const auto &drop : drops) {
        for (const bool folder : {true, false}) {
            SCOPED_TRACE(drop.command);
            SCOPED_TRACE(folder ? "a folder" : "the front page alone");
            TestScriptedFtpServer::Options options = plainServer({fault(drop.command, drop.name, drop.action, 1)});
            options.loginsTaken = 1;
            options.renamesNothing = drop.renamesNothing;
            TestScriptedFtpServer server(options);
            ASSERT_EQ(server.whyNotRunning(), QString());
            Route route(server.route());
            QTemporaryDir dir;
            const QString files = dir.filePath(QStringLiteral("Travel_files"));
            const QString page = dir.filePath(QStringLiteral("a.html"));
            writeFile(files + QStringLiteral("/a.html"), "a");
            writeFile(files + QStringLiteral("/b.html"), "b");
            writeFile(page, "page");

            UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
            const Answer sent = folder ? sendFolder(files) : sendFile(page);
            const Answer sentLater = folder ? sendFile(page) : sendFolder(files);

            EXPECT_EQ(sent.text, QStringLiteral("failed"));
            EXPECT_EQ(server.sent("PASS"), 2);
            EXPECT_EQ(sentAfterLast(server.log(), "530 "), QByteArray()) << server.log().toStdString();
            // What became of the file first, then the refusal, once.
            EXPECT_EQ(sent.reason.toStdString(),
                      ((folder ? QStringLiteral("Not everything in \u201cTravel_files\u201d could be uploaded:\n\n"
                                                "\u201cTravel_files/a.html\u201d: ")
                               : QString())
                       + QString::fromUtf8(drop.told)
                       + QStringLiteral(" Its %1 may stay on the server as \u201ca.html.nuvari-upload.part\u201d.\n\n"
                                        "The server refused the login, so the upload stopped. The server said: "
                                        "\u201c530 Login incorrect.\u201d")
                             .arg(QString::fromUtf8(drop.copy)))
                          .toStdString());
            EXPECT_EQ(sentLater.text, QStringLiteral("failed"));
            EXPECT_TRUE(sentLater.reason.startsWith(QStringLiteral("The server refused the login")))
                << sentLater.reason.toStdString();
        }
    }
}

// A large picture is stopped part-way: the server's data connection is
// reset, by a host's limit (with a reply of one line or of several, or with
// none) or by the line dropping altogether. What is told is what this end
// can know: the server's own words where they could be read, and where its
// replies come encrypted, never that no reply came. A host's limit refuses
// the file, and is no server that stopped answering: a second picture over
// it right after the first fails alike, and the files after them and the
// front page arrive. Nothing is left of either picture.
TEST(UploadFaults, aFileStoppedPartWayIsToldForWhatItIs)
{
    const QString limitReached = QStringLiteral(" Servers do this when a file is too large for them, a quota is "
                                                "reached or their disk is full.");
    const QString lost = QStringLiteral("The connection to the server was lost while it was being sent.");
    const QString notKnown = QStringLiteral("The server stopped taking it part-way. Whether it replied to say why is "
                                            "not known: its replies come encrypted, and the connection was closed "
                                            "before one could be read.")
        + limitReached;
    const QString unreadable = QStringLiteral("The server stopped taking it part-way and replied on the encrypted "
                                              "connection, which was closed before its reply could be read.")
        + limitReached;
    const QString fiveFiftyTwo = QStringLiteral("552 Transfer aborted: file size limit of the account exceeded");
    const struct {
        const char *name;
        bool tls;
        QString reply; // the host's reply to a file over its limit; "" for none
        bool dropsLine; // the line drops part-way instead
        QStringList told; // what may be told of the picture, each of them true
    } cases[] = {
        {"plain, a reply of one line",
         false,
         fiveFiftyTwo,
         false,
         {QStringLiteral("The server said: \u201c%1\u201d.").arg(fiveFiftyTwo)}},
        {"plain, a reply of several lines",
         false,
         QStringLiteral("451-Error during write to file\n451-Transfer aborted\n451 0.301 seconds (measured here), "
                        "13.15 Mbytes per second"),
         false,
         {QStringLiteral("The server said: \u201c451 Error during write to file / Transfer aborted / 0.301 seconds "
                         "(measured here), 13.15 Mbytes per second\u201d.")}},
        {"plain, no reply",
         false,
         {},
         false,
         {QStringLiteral("The connection that carried it was cut part-way, and no reply came to say why.")
          + limitReached}},
        {"plain, the line drops", false, {}, true, {lost}},
        // libcurl may read and drop an encrypted reply as it closes the
        // connection, before this end can look for one.
        {"TLS, a reply", true, fiveFiftyTwo, false, {unreadable, notKnown}},
        {"TLS, no reply", true, {}, false, {notKnown}},
        {"TLS, the line drops", true, {}, true, {lost}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer::Options options = plainServer();
        options.tls = c.tls;
        if (c.dropsLine)
            options.faults = {fault("STOR", "^Big\\.jpg", Fault::DropsDuring, 1, 1 << 20)};
        else
            options.storeLimit = 1 << 20;
        options.storeLimitReply = c.reply;
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        FtpsRoute route(server);
        const PictureFolder site(patterned(24 << 20, 3));
        const QString &folder = site.folder;
        // Over the limit as well, or, where the line drops, taken whole.
        const QByteArray bigger = patterned(24 << 20, 4);
        writeFile(folder + QStringLiteral("/Bigger.jpg"), bigger);
        const QString page = site.dir.filePath(QStringLiteral("Travel.blog.html"));
        writeFile(page, "<html>front</html>");

        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer sent = sendFolder(folder);
        const Answer sentPage = sendFile(page);

        EXPECT_EQ(sent.text, QStringLiteral("failed"));
        const QStringList pictures = c.dropsLine
            ? QStringList {QStringLiteral("Big.jpg")}
            : QStringList {QStringLiteral("Big.jpg"), QStringLiteral("Bigger.jpg")};
        for (const QString &picture : pictures) {
            const QString prefix = QStringLiteral("\u201cTravel.blog_files/%1\u201d: ").arg(picture);
            const qsizetype at = sent.reason.indexOf(prefix);
            ASSERT_GE(at, 0) << sent.reason.toStdString();
            const QString told = sent.reason.mid(at + prefix.size()).section(u'\n', 0, 0);
            EXPECT_TRUE(std::any_of(c.told.begin(), c.told.end(), [&](const QString &t) { return told.startsWith(t); }))
                << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("no reply came")) && c.tls) << told.toStdString();
        }
        EXPECT_FALSE(sent.reason.contains(QStringLiteral("deliver no more files"))) << sent.reason.toStdString();
        EXPECT_EQ(runOnSentence(sent.reason), QString());
        EXPECT_FALSE(sent.reason.contains(QStringLiteral("old copy"))) << sent.reason.toStdString();
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/after.html")), "<html>after</html>");
        EXPECT_EQ(sentPage.text, kTrue) << sentPage.reason.toStdString();
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog.html")), "<html>front</html>");
        if (c.dropsLine) {
            EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/Bigger.jpg")), bigger);
        }
        EXPECT_FALSE(holdsUploadLeftovers(tree(server.home())));
    }
}

// A sub-folder the server refuses to make is named with the server's words for the refusal.
TEST(UploadFaults, aFolderTheServerWillNotMakeIsToldWithItsOwnWords)
{
    TestScriptedFtpServer::Options options = plainServer();
    options.refusesMakingFolder = QStringLiteral("^media$");
    TestScriptedFtpServer server(options);
    ASSERT_EQ(server.whyNotRunning(), QString());
    Route route(server.route());
    Site site;

    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    const Answer sent = sendFolder(site.folder);

    EXPECT_EQ(sent.text, QStringLiteral("failed"));
    EXPECT_EQ(sent.reason.toStdString(),
              QStringLiteral("Not everything in \u201cTravel.blog_files\u201d could be uploaded:\n\n"
                             "\u201cTravel.blog_files/media\u201d: The server said: \u201c550 media: Quota of folders "
                             "reached\u201d.")
                  .toStdString());
    EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/rss.xml")), "<rss/>\n");
}

// The line is lost for good while the third of ten files is stored: the
// upload stops there, tries no other file and asks nothing more of a server
// it cannot reach, and names the temporary copy that may stay there.
TEST(UploadFaults, aLineLostForGoodEndsTheUploadAtOnce)
{
    TestScriptedFtpServer::Options options = plainServer({fault("STOR", "^f3\\.html", Fault::DropsBefore, 1)});
    options.goneAfterDrop = true;
    TestScriptedFtpServer server(options);
    ASSERT_EQ(server.whyNotRunning(), QString());
    Route route(server.route());
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Travel_files"));
    for (int i = 1; i <= 10; ++i)
        writeFile(folder + QStringLiteral("/f%1.html").arg(i), QByteArray::number(i));

    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    const Answer sent = sendFolder(folder);

    EXPECT_EQ(sent.text, QStringLiteral("failed"));
    // The one that was on its way, and after it a single attempt to reach the server again.
    EXPECT_EQ(server.connections(), 2) << sent.reason.toStdString();
    const QStringList told = sent.reason.split(QStringLiteral("\n\n"));
    ASSERT_EQ(told.size(), 2) << sent.reason.toStdString();
    EXPECT_TRUE(told[1].startsWith(QStringLiteral("\u201cTravel_files/f3.html\u201d: "))) << told[1].toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral("\u201cf3.html.nuvari-upload.part\u201d"))) << told[1].toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral(" The server could not be reached again: "))) << told[1].toStdString();
    EXPECT_TRUE(told[1].endsWith(QStringLiteral("The upload stopped there: nothing after it was sent.")))
        << told[1].toStdString();
    EXPECT_EQ(runOnSentence(sent.reason), QString());
}

// A server that stops answering a command is given up once it has been
// silent for the stall limit, not waited for again as the connections go,
// even where it keeps its end of every connection open as a hung process
// does, over TLS 1.3 (whose connections this end otherwise reads until the
// server closes them, and where closing them reads what the server sent long
// before): hung at the store command, once it took the file's data
// connection, or part-way through the file. A rename it left unanswered is
// asked about, and made, on a new connection. One that falls silent at the
// goodbye, once everything arrived, is waited for as long, no longer.
TEST(UploadFaults, aServerThatFallsSilentCostsOneStallLimit)
{
    constexpr long kStall = 4;
    const struct {
        const char *command;
        Fault::Action action;
        bool tls13;
        qint64 bytes = 0; // for HangsDuring
        qsizetype size = 1; // of the file the server falls silent at
        const char *name = "^a\\.html"; // what the command names
    } cases[] = {
        {"RNFR", Fault::Silent, false},
        {"RNTO", Fault::Silent, false},
        {"SIZE", Fault::Silent, false},
        {"STOR", Fault::Hangs, true},
        {"STOR", Fault::HangsOpening, true},
        // Larger than what the connection holds on its way, so that the transfer never ends of itself.
        {"STOR", Fault::HangsDuring, true, 1 << 20, 24 << 20},
        {"QUIT", Fault::Silent, false, 0, 1, ".*"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << ", action " << c.action);
        TestScriptedFtpServer::Options options = plainServer({fault(c.command, c.name, c.action, 1, c.bytes)});
        options.tls = c.tls13;
        options.tls13Only = c.tls13;
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        FtpsRoute route(server, kStall);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Travel_files"));
        writeFile(folder + QStringLiteral("/a.html"), c.size > 1 ? patterned(c.size, 1) : QByteArray("a"));
        writeFile(folder + QStringLiteral("/b.html"), "b");

        qint64 waited = 0;
        const Answer sent = sendFolderTimed(folder, &waited);

        // Twice the stall limit, less a second: the silence is waited out once.
        EXPECT_LT(waited, (2 * kStall - 1) * 1000) << sent.reason.toStdString();
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel_files/b.html")), "b");
        if (QByteArray(c.command).startsWith("RN") || QByteArray(c.command) == "QUIT") {
            EXPECT_EQ(sent.text, kTrue) << sent.reason.toStdString();
            EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel_files/a.html")), "a");
        }
        EXPECT_FALSE(holdsUploadLeftovers(tree(server.home())));
    }
}

namespace {

// A server that reads every file at a quarter of a megabyte a second, as a
// slow line or a server's rate limit lets it through.
constexpr qint64 kSlowRate = 256 << 10;

struct SlowServerCase {
    const char *name;
    bool tls;
    bool tls13;
};
const SlowServerCase kSlowServers[] = {
    {"plain", false, false},
    {"TLS 1.2", true, false},
    {"TLS 1.3", true, true},
};

TestScriptedFtpServer::Options slowServer(const SlowServerCase &c, const QList<Fault> &faults = {})
{
    TestScriptedFtpServer::Options options = plainServer(faults);
    options.tls = c.tls;
    options.tls13Only = c.tls13;
    options.storeBytesPerSecond = kSlowRate;
    return options;
}

} // namespace

// A slow line, or a server's limit on its rate, takes a large file in slowly:
// the last megabytes of it wait to leave long after the transfer handed them
// to the system, and the server's reply comes only once they are through.
// Data still leaving for the server is the server taking it, on plain FTP
// and FTPS alike: the file arrives however many stall limits its tail takes,
// over the one login, though the server replies only a moment after the last
// of it arrived, as one that writes the file out first does.
TEST(UploadFaults, aFileTheServerTakesSlowlyArrivesWhateverItsTailTakesToLeave)
{
    constexpr long kStall = 3;
    for (const SlowServerCase &c : kSlowServers) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer::Options options = slowServer(c);
        options.storeReplyDelayMs = 1000;
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        FtpsRoute route(server, kStall);
        // The system takes it all at once, and at that rate it takes more than two stall limits to leave.
        const QByteArray picture = patterned(2 << 20, 5);
        const PictureFolder site(picture);

        qint64 waited = 0;
        const Answer sent = sendFolderTimed(site.folder, &waited);

        EXPECT_EQ(sent.text, kTrue) << sent.reason.toStdString();
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/Big.jpg")), picture);
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/after.html")), "<html>after</html>");
        EXPECT_EQ(server.sent("PASS"), 1) << server.log().toStdString();
    }
}

// A server that stops taking a file part-way, so that nothing more leaves
// for it, is given up once, one stall limit after it stopped, and the other
// files arrive.
TEST(UploadFaults, aFileTheServerStopsTakingPartWayIsGivenUpAfterOneStallLimit)
{
    constexpr long kStall = 3;
    constexpr qint64 kTaken = 64 << 10;
    for (const SlowServerCase &c : kSlowServers) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer server(slowServer(c, {fault("STOR", "^Big\\.jpg", Fault::HangsDuring, 1, kTaken)}));
        ASSERT_EQ(server.whyNotRunning(), QString());
        FtpsRoute route(server, kStall);
        const PictureFolder site(patterned(1 << 20, 5));

        qint64 waited = 0;
        const Answer sent = sendFolderTimed(site.folder, &waited);

        EXPECT_EQ(sent.text, QStringLiteral("failed"));
        EXPECT_TRUE(sent.reason.contains(QStringLiteral("The server was silent for %1 seconds.").arg(kStall)))
            << sent.reason.toStdString();
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/after.html")), "<html>after</html>");
        // One stall limit after it stopped taking, and one to spare for a slow machine.
        EXPECT_LT(waited, 2 * kStall * 1000 + kTaken * 1000 / kSlowRate) << sent.reason.toStdString();
    }
}

// A DELE of the live copy, on a host that renames onto no name in use, whose
// reply never came ends the upload when it is the second reply lost with no
// file arriving between them; the server may have deleted the live copy, and
// the message says so, and where the whole new copy is.
TEST(UploadFaults, aLiveCopyDeletedWithNoReplyIsToldAsMaybeGone)
{
    constexpr long kStall = 2;
    TestScriptedFtpServer::Options options = plainServer(
        {fault("STOR", "^A\\.html", Fault::SilentAfter, 1), fault("DELE", "^Big\\.jpg$", Fault::SilentAfter, 1)});
    options.refusesRenamingOnto = QStringLiteral("^Big\\.jpg$");
    TestScriptedFtpServer server(options);
    ASSERT_EQ(server.whyNotRunning(), QString());
    Route route(server.route(), kStall);
    const QString live = server.home() + QStringLiteral("/Travel.blog_files/Big.jpg");
    writeFile(live, patterned(150'000, 2));
    const QByteArray newBytes = patterned(200'000, 1);
    const PictureFolder site(newBytes);
    writeFile(site.folder + QStringLiteral("/A.html"), "<html>a</html>");

    UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
    const Answer sent = sendFolder(site.folder);

    EXPECT_FALSE(QFile::exists(live)) << "the server deleted it";
    EXPECT_EQ(readFile(live + QStringLiteral(".nuvari-upload.part")), newBytes);
    EXPECT_FALSE(QFile::exists(server.home() + QStringLiteral("/Travel.blog_files/after.html")));
    const QString told = sent.reason.split(QStringLiteral("\n\n")).constLast();
    EXPECT_EQ(told.toStdString(),
              QStringLiteral("\u201cTravel.blog_files/Big.jpg\u201d: The whole new copy is on the server, but was not "
                             "given the file's name; what the server held under that name may be gone, and the whole "
                             "new copy is on the server only as \u201cBig.jpg.nuvari-upload.part\u201d. No reply came "
                             "to its last request: The server was silent for 2 seconds. The server had already lost "
                             "its reply to a request made before this file. With two replies lost and no file "
                             "arriving between them, the server is taken to deliver no more files. The upload "
                             "stopped there: nothing after it was sent.")
                  .toStdString());
}

// A server that renames onto no name in use, and deletes the live copy of
// each file but never answers the deletion, costs a stall limit and a login
// for each file: asked on a new login, it tells that the old copy is gone,
// and the file then arrives on a rename it answers. The upload goes on to the
// end, rather than stop where a live file is deleted and its new copy is on
// the server only under its temporary name.
TEST(UploadFaults, aServerThatNeverAnswersTheDeletionOfALiveCopyCostsAStallLimitAndALoginForEachFile)
{
    constexpr long kStall = 2;
    TestScriptedFtpServer::Options options = plainServer({fault("DELE", "^f0[1-3]\\.html$", Fault::SilentAfter, 0)});
    options.refusesRenamingOnto = QStringLiteral("^f0[1-3]\\.html$");
    TestScriptedFtpServer server(options);
    ASSERT_EQ(server.whyNotRunning(), QString());
    Route route(server.route(), kStall);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Travel_files"));
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("/f0%1.html").arg(i);
        writeFile(server.home() + QStringLiteral("/Travel_files") + name, patterned(1000 + i, 2 * i));
        writeFile(folder + name, patterned(2000 + i, 2 * i + 1));
    }

    qint64 waited = 0;
    const Answer sent = sendFolderTimed(folder, &waited);

    EXPECT_EQ(sent.text, kTrue) << sent.reason.toStdString();
    EXPECT_EQ(differingFiles(tree(server.home() + QStringLiteral("/Travel_files")), tree(folder)), QStringList());
    EXPECT_EQ(server.sent("PASS"), 4) << server.log().toStdString();
    // A stall limit for each file, and two to spare for a slow machine.
    EXPECT_LT(waited, 5 * kStall * 1000);
}

// A server that greets and then never answers a command of the login is told
// so in plain words, after the limit that gave it up: this end's stall limit,
// or the limit on making a connection, which takes in the login.
TEST(UploadFaults, aServerThatNeverAnswersTheLoginIsToldSo)
{
    const struct {
        const char *name;
        const char *command;
        bool tls;
        long stallSeconds;
        long connectSeconds;
    } cases[] = {
        {"USER, given up at the stall limit", "USER", false, 2, 60},
        {"PASS, given up at the limit on a connection", "PASS", false, 60, 2},
        {"PASS over TLS, given up at the limit on a connection", "PASS", true, 60, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer::Options options = plainServer({fault(c.command, ".*", Fault::Silent, 0)});
        options.tls = c.tls;
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        FtpsRoute route(server, c.stallSeconds);
        ftpSettings().connectTimeoutSeconds = c.connectSeconds;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Travel_files"));
        writeFile(folder + QStringLiteral("/a.html"), "a");

        qint64 waited = 0;
        const Answer sent = sendFolderTimed(folder, &waited);

        EXPECT_EQ(sent.text, QStringLiteral("failed"));
        EXPECT_EQ(sent.reason.toStdString(),
                  "\u201cTravel_files\u201d could not be uploaded: The server did not "
                  "answer the login within 2 seconds.");
        EXPECT_EQ(server.sent(c.command), 1) << server.log().toStdString();
        EXPECT_LT(waited, 10'000);
    }
}

// A server that takes every login after the first and then serves nothing
// (its storage hangs, or it cuts each session at once), met when the line is
// lost or falls silent while a file of a ten-file folder is stored: the
// upload logs in once more to settle that file, and when that login is
// served nothing either, it stops there and says so, naming the temporary
// copy that may stay. It ends within about two stall limits of the first
// lost reply, and every file on the server is its old copy or its new one, whole.
TEST(UploadFaults, aServerThatTakesLoginsButServesNothingEndsTheUploadSoon)
{
    constexpr long kStall = 3;
    const struct {
        const char *name;
        Fault::Action first; // what meets the third file's store
        Fault::Action later; // what meets every later login
    } cases[] = {
        {"the line drops, then every later login is left unanswered", Fault::DropsBefore, Fault::Silent},
        {"the line drops, then every later login is cut", Fault::DropsBefore, Fault::DropsBefore},
        {"the line drops, then every later session is closed at its first command", Fault::DropsBefore,
         Fault::ClosesBefore},
        {"the server falls silent, then every later login is left unanswered", Fault::Silent, Fault::Silent},
        {"the server hangs, then every later login is left unanswered", Fault::Hangs, Fault::Hangs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer::Options options = plainServer({fault("STOR", "^f03\\.html", c.first, 1)});
        options.loginsServed = 1;
        options.unservedLogin = c.later;
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        Route route(server.route(), kStall);
        const TenFilesOverOldCopies site(server.home());
        const QString &folder = site.folder;

        qint64 waited = 0;
        const Answer sent = sendFolderTimed(folder, &waited);

        EXPECT_EQ(sent.text, QStringLiteral("failed"));
        EXPECT_EQ(server.sent("PASS"), 2) << server.log().toStdString();
        // Two stall limits at most, and a stall limit to spare for a slow machine.
        EXPECT_LT(waited, 3 * kStall * 1000) << sent.reason.toStdString();
        site.expectOnServer(server.home(), QStringLiteral("f03"));
        const QStringList told = sent.reason.split(QStringLiteral("\n\n"));
        if (told.size() != 2) {
            ADD_FAILURE() << sent.reason.toStdString();
            continue;
        }
        EXPECT_TRUE(told[1].startsWith(QStringLiteral("\u201cTravel_files/f03.html\u201d: "))) << told[1].toStdString();
        EXPECT_TRUE(
            told[1].contains(QStringLiteral("may stay on the server as \u201cf03.html.nuvari-upload.part\u201d.")))
            << told[1].toStdString();
        EXPECT_TRUE(told[1].contains(QStringLiteral(" The server then lost its reply to a further request as well: ")))
            << told[1].toStdString();
        // A connection lost is told so, never by an errno that says nothing.
        EXPECT_FALSE(told[1].contains(QStringLiteral("errno"))) << told[1].toStdString();
        EXPECT_TRUE(told[1].endsWith(QStringLiteral("The upload stopped there: nothing after it was sent.")))
            << told[1].toStdString();
        EXPECT_EQ(runOnSentence(sent.reason), QString());
    }
}

// A server that, in every session, never answers one kind of command (its
// writes or renames hang, a middlebox swallows its passive mode or the
// replies to commands it carried out) ends the upload of a ten-file folder
// once two requests lost their replies with no file arriving between them:
// within about two stall limits of the first, with at most two more logins,
// every file on the server its old copy or its new one, whole, and the file
// it stopped on named with its temporary copy. A file the server holds only
// by what it tells after losing its rename's reply is no file arriving.
// Replies lost now and then, with files arriving between them, end nothing.
TEST(UploadFaults, aServerThatNeverAnswersOneCommandEndsTheUploadWithinTwoStallLimits)
{
    constexpr long kStall = 3;
    const QString bothOwn = QStringLiteral(" The server then lost its reply to a further request as well: ");
    const QString firstBefore
        = QStringLiteral(" The server had already lost its reply to a request made before this file. ");
    const struct {
        const char *name;
        QList<Fault> faults;
        bool tls = false;
        const char *stoppedOn = ""; // the file the upload stopped on; "" where it went on to the end
        QStringList keptOld {}; // the files that kept their old copies
        const char *copyLeft = ""; // what is told of the temporary copy of the file it stopped on
        QStringList told {}; // more that is told of it
        QStringList notTold {}; // and what must not be
    } cases[] = {
        {"STOR never answered",
         {fault("STOR", ".*", Fault::Silent, 0)},
         false,
         "f02.html",
         {QStringLiteral("f01.html"), QStringLiteral("f02.html")},
         "Its new copy, whole or in part, may stay on the server as \u201cf02.html.nuvari-upload.part\u201d.",
         {firstBefore},
         {bothOwn}},
        {"STOR carried out, never answered",
         {fault("STOR", ".*", Fault::SilentAfter, 0)},
         false,
         "f02.html",
         {QStringLiteral("f01.html"), QStringLiteral("f02.html")},
         "Its new copy, whole or in part, may stay on the server as \u201cf02.html.nuvari-upload.part\u201d.",
         {firstBefore},
         {bothOwn}},
        {"EPSV never answered",
         {fault("EPSV", ".*", Fault::Silent, 0)},
         false,
         "f02.html",
         {QStringLiteral("f01.html"), QStringLiteral("f02.html")}},
        {"RNFR never answered",
         {fault("RNFR", ".*", Fault::Silent, 0)},
         false,
         "f01.html",
         {QStringLiteral("f01.html")},
         "Its whole new copy may stay on the server as \u201cf01.html.nuvari-upload.part\u201d.",
         {bothOwn},
         {firstBefore}},
        {"RNTO never answered",
         {fault("RNTO", ".*", Fault::Silent, 0)},
         false,
         "f01.html",
         {QStringLiteral("f01.html")},
         "Its whole new copy may stay on the server as \u201cf01.html.nuvari-upload.part\u201d.",
         {QStringLiteral("The server did not answer whether it gave the new copy the file's name."), bothOwn}},
        // The first file arrived by the server's evidence only; the second's rename may have been made.
        {"RNTO carried out, never answered",
         {fault("RNTO", ".*", Fault::SilentAfter, 0)},
         false,
         "f02.html",
         {},
         "Its whole new copy may stay on the server as \u201cf02.html.nuvari-upload.part\u201d.",
         {QStringLiteral("\u201d: The server did not answer whether it gave the new copy the file's name."),
          firstBefore},
         {QStringLiteral("was not given the file's name"), bothOwn}},
        {"RNFR never answered, over TLS",
         {fault("RNFR", ".*", Fault::Silent, 0)},
         true,
         "f01.html",
         {QStringLiteral("f01.html")},
         "Its whole new copy may stay on the server as \u201cf01.html.nuvari-upload.part\u201d."},
        {"RNTO unanswered twice, files arriving between",
         {fault("RNTO", "^f01", Fault::Silent, 1), fault("RNTO", "^f04", Fault::Silent, 1)}},
        {"RNTO carried out and unanswered twice, files arriving between",
         {fault("RNTO", "^f01", Fault::SilentAfter, 1), fault("RNTO", "^f04", Fault::SilentAfter, 1)}},
        {"STOR unanswered twice, files arriving between",
         {fault("STOR", "^f0[15]", Fault::Silent, 2)},
         false,
         "",
         {QStringLiteral("f01.html"), QStringLiteral("f05.html")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer::Options options = plainServer(c.faults);
        options.tls = c.tls;
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        FtpsRoute route(server, kStall);
        const TenFilesOverOldCopies site(server.home());
        const QString &folder = site.folder;

        qint64 waited = 0;
        const Answer sent = sendFolderTimed(folder, &waited);

        const bool stops = *c.stoppedOn != '\0';
        EXPECT_EQ(sent.text, !stops && c.keptOld.isEmpty() ? kTrue : QStringLiteral("failed"))
            << sent.reason.toStdString();
        EXPECT_LE(server.sent("PASS"), 3) << server.log().toStdString();
        // Two stall limits, and one to spare for a slow machine.
        EXPECT_LT(waited, 3 * kStall * 1000) << sent.reason.toStdString();
        site.expectOnServer(server.home(), stops ? QString::fromLatin1(c.stoppedOn) : QStringLiteral("~"), c.keptOld);
        EXPECT_EQ(runOnSentence(sent.reason), QString());
        if (!stops)
            continue;
        const QString told = sent.reason.split(QStringLiteral("\n\n")).constLast();
        EXPECT_TRUE(
            told.startsWith(QStringLiteral("\u201cTravel_files/%1\u201d: ").arg(QString::fromLatin1(c.stoppedOn))))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.copyLeft))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("The server was silent for %1 seconds.").arg(kStall)))
            << told.toStdString();
        for (const QString &sentence : c.told)
            EXPECT_TRUE(told.contains(sentence)) << sentence.toStdString() << " in " << told.toStdString();
        for (const QString &sentence : c.notTold)
            EXPECT_FALSE(told.contains(sentence)) << sentence.toStdString() << " in " << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("With two replies lost and no file arriving between them, the server "
                                                 "is taken to deliver no more files. The upload stopped there: "
                                                 "nothing after it was sent.")))
            << told.toStdString();
    }
}

// Another upload of the same site (the blog open in two windows, or on two
// machines) shares each file's temporary name and may rename the new copy
// away first. A refused rename then leads to nothing under the file's own
// name: the server is asked for the temporary copy first, and where it no
// longer holds it whole, the file fails, the live copy is left as it is, and
// the upload goes on; so too where it holds a copy of another length, as
// while the other upload still writes it. A temporary copy gone by the time
// it is deleted is no copy to name. A server that refuses SIZE for every
// name, and so gave none after the store either, tells nothing by refusing
// it for the temporary copy: the file goes on its way.
TEST(UploadFaults, aTemporaryCopyGoneBeforeItsRenameLeavesTheLiveCopyAlone)
{
    const QByteArray newBytes = patterned(200'000, 1);
    const QByteArray oldBytes = patterned(150'000, 2);
    const QString gone = QStringLiteral(
        "\u201cTravel.blog_files/Big.jpg\u201d: The server did not give the new copy the file's name, and no longer "
        "holds it whole as \u201cBig.jpg.nuvari-upload.part\u201d: asked for its size, it answered \u201c550 "
        "Big.jpg.nuvari-upload.part: No such file or directory\u201d. So nothing was sent under the file's own name. "
        "What the server holds under that name (150000 bytes) was left as it was. Renaming: The server said: ");
    const struct {
        const char *name;
        Fault fault;
        bool renamesNothing;
        QString refusesRenamingOnto;
        QString told; // "" where the picture arrived
        QString refusesSize {};
        qsizetype copyLeft = 0; // the length of the temporary copy that stays, cut by the other upload
    } cases[] = {
        {"taken away before RNFR",
         fault("RNFR", "^Big\\.jpg\\.nuvari", Fault::FileGone, 1),
         false,
         {},
         gone + QStringLiteral("\u201c550 Big.jpg.nuvari-upload.part: No such file or directory\u201d.")},
        {"taken away before an RNTO refused onto a name in use", fault("RNTO", "^Big\\.jpg$", Fault::FileGone, 1),
         false, QStringLiteral("^Big\\.jpg$"), gone + QStringLiteral("\u201c550 Big.jpg: Rename not permitted\u201d.")},
        {"gone before its deletion, on a server that renames nothing",
         fault("DELE", "^Big\\.jpg\\.nuvari", Fault::FileGone, 1),
         true,
         {},
         {}},
        {"cut short before an RNTO refused onto a name in use",
         fault("RNTO", "^Big\\.jpg$", Fault::FileCut, 1),
         false,
         QStringLiteral("^Big\\.jpg$"),
         QStringLiteral(
             "\u201cTravel.blog_files/Big.jpg\u201d: The server did not give the new copy the file's name, and no "
             "longer holds it whole as \u201cBig.jpg.nuvari-upload.part\u201d: asked for its size, it answered "
             "\u201c213 100000\u201d. So nothing was sent under the file's own name. What the server holds under that "
             "name (150000 bytes) was left as it was. Renaming: The server said: \u201c550 Big.jpg: Rename not "
             "permitted\u201d."),
         {},
         100'000},
        {"no size for any name, and a rename refused onto a name in use",
         Fault {},
         false,
         QStringLiteral("^Big\\.jpg$"),
         {},
         QStringLiteral(".*")},
        {"no size for any name, on a server that renames nothing", Fault {}, true, {}, {}, QStringLiteral(".*")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer::Options options = plainServer({c.fault});
        options.renamesNothing = c.renamesNothing;
        options.refusesRenamingOnto = c.refusesRenamingOnto;
        options.refusesSize = c.refusesSize;
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        Route route(server.route());
        const QString live = server.home() + QStringLiteral("/Travel.blog_files/Big.jpg");
        writeFile(live, oldBytes);
        const PictureFolder site(newBytes);

        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer sent = sendFolder(site.folder);

        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/after.html")), "<html>after</html>");
        const QString copy = server.home() + QStringLiteral("/Travel.blog_files/Big.jpg.nuvari-upload.part");
        if (c.copyLeft) {
            EXPECT_EQ(readFile(copy), newBytes.first(c.copyLeft));
        } else {
            EXPECT_FALSE(holdsUploadLeftovers(tree(server.home())));
        }
        if (c.told.isEmpty()) {
            EXPECT_EQ(sent.text, kTrue);
            EXPECT_EQ(sent.reason, QString());
            EXPECT_EQ(readFile(live), newBytes);
            continue;
        }
        EXPECT_EQ(readFile(live), oldBytes);
        EXPECT_EQ(server.sent("STOR Big.jpg\n") + server.sent("DELE Big.jpg\n"), 0) << server.log().toStdString();
        EXPECT_EQ(sent.reason.toStdString(),
                  (QStringLiteral("Not everything in \u201cTravel.blog_files\u201d could be uploaded:\n\n") + c.told)
                      .toStdString());
    }
}

// A host that refuses every rename onto a picture's name takes the picture
// by a plain send under that name, after the old copy went; when the line
// drops part-way through that send, the name holds a cut piece, and the
// message says so, and where the whole new copy is. Where an earlier reply
// was lost for the same picture, the cut send is the second lost reply with
// no file arriving between them, and the upload stops there.
TEST(UploadFaults, aPlainSendCutPartWayIsToldAsLeavingTheNameCut)
{
    const QString told = QStringLiteral(
        "Not everything in \u201cTravel.blog_files\u201d could be uploaded:\n\n"
        "\u201cTravel.blog_files/Big.jpg\u201d: The server neither gave the new copy the file's name nor took it "
        "under that name; the file under that name may now be cut short, and the whole new copy is on the server as "
        "\u201cBig.jpg.nuvari-upload.part\u201d. Renaming: The server said: \u201c550 Big.jpg: Rename not "
        "permitted\u201d. Under the file's name: The connection to the server was lost while it was being sent.");
    for (const bool lostBefore : {false, true}) {
        SCOPED_TRACE(lostBefore ? "after a lost reply to its rename" : "alone");
        QList<Fault> faults {fault("STOR", "^Big\\.jpg$", Fault::DropsDuring, 1, 1 << 20)};
        if (lostBefore)
            faults << fault("RNFR", "^Big\\.jpg\\.nuvari", Fault::DropsBefore, 1);
        TestScriptedFtpServer::Options options = plainServer(faults);
        options.refusesRenamingOnto = QStringLiteral("^Big\\.jpg$");
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        Route route(server.route());
        const QByteArray newBytes = patterned(4 << 20, 1);
        writeFile(server.home() + QStringLiteral("/Travel.blog_files/Big.jpg"), patterned(150'000, 2));
        const PictureFolder site(newBytes);
        const QString &folder = site.folder;

        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer sent = sendFolder(folder);

        EXPECT_EQ(sent.text, QStringLiteral("failed"));
        const QByteArray live = readFile(server.home() + QStringLiteral("/Travel.blog_files/Big.jpg"));
        EXPECT_EQ(live, newBytes.first(1 << 20)) << "the picture under its own name is cut";
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel.blog_files/Big.jpg.nuvari-upload.part")), newBytes);
        EXPECT_EQ(QFile::exists(server.home() + QStringLiteral("/Travel.blog_files/after.html")), !lostBefore);
        EXPECT_EQ(sent.reason.toStdString(),
                  (told
                   + (lostBefore ? QStringLiteral(" With two replies lost and no file arriving between them, the "
                                                  "server is taken to deliver no more files. The upload stopped "
                                                  "there: nothing after it was sent.")
                                 : QString()))
                      .toStdString());
    }
}

// On a server that renames nothing, a file goes by a plain send after its
// temporary copy, which is then deleted. A server that will not delete it
// leaves the file sent, and the copy is named beside it, also where the
// server forbids SIZE and so cannot tell whether the copy is still there.
// Where a login refused while the server is asked about that copy ends the
// upload, the upload ends on that file, told with it, and the next file is
// not sent.
TEST(UploadFaults, aTemporaryCopyTheServerWillNotDeleteIsNamedBesideTheFileThatArrived)
{
    const QString cannotDelete = QStringLiteral(
        "\u201cTravel_files/a.html\u201d: It arrived under its own name, but its temporary copy could not be deleted: "
        "The server said: \u201c550 a.html.nuvari-upload.part: Permission denied\u201d. ");
    const QString left = cannotDelete
        + QStringLiteral("Its whole new copy may stay on the server as \u201ca.html.nuvari-upload.part\u201d.");
    const QString leftUntold = QStringLiteral("Everything in \u201cTravel_files\u201d was uploaded, but the server "
                                              "kept what some files left behind:\n\n");
    const struct {
        const char *name;
        bool loginRefusedAfter;
        QString refusesSize;
        QString told;
    } cases[] = {
        {"alone", false, {}, leftUntold + left},
        {"the line closes after it, and the new login is refused",
         true,
         {},
         QStringLiteral("Not everything in \u201cTravel_files\u201d could be uploaded:\n\n") + left
             + QStringLiteral("\n\nThe server refused the login, so the upload stopped. The server said: "
                              "\u201c530 Login incorrect.\u201d")},
        {"on a server that gives no size for any name", false, QStringLiteral(".*"),
         leftUntold + cannotDelete
             + QStringLiteral("Its new copy, which the server said it took whole, may stay on the server as "
                              "\u201ca.html.nuvari-upload.part\u201d.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestScriptedFtpServer::Options options = plainServer();
        if (c.loginRefusedAfter)
            options.faults = {fault("DELE", "^a\\.html", Fault::ClosesAfter, 1)};
        options.renamesNothing = true;
        options.refusesDeleting = QStringLiteral("\\.part$");
        options.refusesSize = c.refusesSize;
        options.loginsTaken = 1;
        TestScriptedFtpServer server(options);
        ASSERT_EQ(server.whyNotRunning(), QString());
        Route route(server.route());
        QTemporaryDir dir;
        const QString files = dir.filePath(QStringLiteral("Travel_files"));
        writeFile(files + QStringLiteral("/a.html"), "a");
        if (c.loginRefusedAfter)
            writeFile(files + QStringLiteral("/b.html"), "b");

        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        const Answer sent = sendFolder(files);

        EXPECT_EQ(sent.text, c.loginRefusedAfter ? QStringLiteral("failed") : kTrue);
        EXPECT_EQ(sent.reason.toStdString(), c.told.toStdString());
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel_files/a.html")), "a");
        EXPECT_EQ(readFile(server.home() + QStringLiteral("/Travel_files/a.html.nuvari-upload.part")), "a");
        EXPECT_FALSE(QFile::exists(server.home() + QStringLiteral("/Travel_files/b.html")));
    }
}
