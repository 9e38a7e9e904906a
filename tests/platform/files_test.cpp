#include "platform/background.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

TEST(PathTexts, anEmptyPathOrAFolderGivesNoFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("entry picture.jpg"));
    QFile(file).open(QIODevice::WriteOnly);

    EXPECT_EQ(platform::fileFromPath(QString()), QString());
    EXPECT_EQ(platform::fileFromPath(dir.path()), QString());
    EXPECT_EQ(platform::fileFromPath(file), file);
    EXPECT_EQ(platform::fileFromPath(dir.path() + QStringLiteral("/./entry picture.jpg")), file);
    EXPECT_TRUE(platform::fileExists(file));
    EXPECT_FALSE(platform::fileExists(dir.filePath(QStringLiteral("gone.jpg"))));
    EXPECT_FALSE(platform::fileExists(dir.path()));
    EXPECT_FALSE(platform::fileExists(QString()));
    EXPECT_EQ(platform::fileName(file), QStringLiteral("entry picture.jpg"));
}

TEST(PathTexts, aNameTheUserMadeStaysInsideItsFolder)
{
    // Qt takes a relative path beginning with ":" for a resource; a joined name never stands alone.
    const struct {
        const char *folder, *name, *joined;
    } cases[] = {
        {"/site", ":) Happy day.html", "/site/:) Happy day.html"},
        {"/site/", ":Colon.blog_files", "/site/:Colon.blog_files"},
        {"/", ":pic.jpg", "/:pic.jpg"},
        {"/site", "Rome.html", "/site/Rome.html"},
        {"", ":pic.jpg", "./:pic.jpg"},
        {":", "x", "./:/x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::pathInFolder(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.joined))
            << c.folder << " + " << c.name;

    // A path the user gave: one from "/" stays, any other is inside the folder it was given in.
    EXPECT_EQ(platform::absolutePath(QStringLiteral(":Colon.blog"), QStringLiteral("/home/me")),
              QStringLiteral("/home/me/:Colon.blog"));
    EXPECT_EQ(platform::absolutePath(QStringLiteral("./:Colon.blog"), QStringLiteral("/home/me")),
              QStringLiteral("/home/me/:Colon.blog"));
    EXPECT_EQ(platform::absolutePath(QStringLiteral("/site/./:x/../:Colon.blog"), QStringLiteral("/home/me")),
              QStringLiteral("/site/:Colon.blog"));
    EXPECT_EQ(platform::absolutePath(QString(), QStringLiteral("/home/me")), QString());

    // A document named on the command line, relative to the working folder.
    QTemporaryDir dir;
    const QString document = dir.path() + QStringLiteral("/:Colon.blog");
    QFile(document).open(QIODevice::WriteOnly);
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString found = platform::fileFromPath(QStringLiteral(":Colon.blog"));
    QDir::setCurrent(working);
    EXPECT_EQ(found, document);
    EXPECT_TRUE(platform::fileExists(document));
}

TEST(BackgroundTask, letsPostedWorkRunOnlyEveryFewTensOfMilliseconds)
{
    // Passes until the hook has just let posted work run, so that what follows
    // starts with the hook's whole interval ahead, however long ago the
    // process started or the hook last ran.
    const auto yieldNow = [] {
        bool yielded = false;
        QTimer::singleShot(0, [&] { yielded = true; });
        QElapsedTimer clock;
        clock.start();
        while (!yielded && clock.elapsed() < 10000)
            platform::backgroundTask();
        return yielded;
    };
    // A quick burst of passes runs nothing: the hook yields by time, not by
    // pass. On a loaded machine a burst may be descheduled past the hook's
    // interval; then it was not quick and proves nothing, and is made again.
    bool quickBurst = false;
    for (int attempt = 0; attempt < 50 && !quickBurst; ++attempt) {
        ASSERT_TRUE(yieldNow());
        QElapsedTimer sinceYield;
        sinceYield.start();
        int ran = 0;
        QTimer::singleShot(0, [&] { ++ran; });
        for (int i = 0; i < 1000; ++i)
            platform::backgroundTask();
        // Well within the interval, as the hook's coarse clock reads it.
        quickBurst = sinceYield.elapsed() < 15;
        if (quickBurst) {
            EXPECT_EQ(ran, 0);
        }
        // The work posted runs at the hook's next turn.
        QElapsedTimer clock;
        clock.start();
        while (ran == 0 && clock.elapsed() < 10000)
            platform::backgroundTask();
        EXPECT_EQ(ran, 1);
    }
    EXPECT_TRUE(quickBurst) << "no burst of passes was quick enough to prove anything";
}

TEST(BackgroundTask, aSlowLoopAfterAFastOneYieldsFromItsFirstPass)
{
    // A fast loop lets the hook read the clock seldom.
    for (int i = 0; i < 200'000; ++i)
        platform::backgroundTask();
    // The command ends and the program waits for the next one.
    QEventLoop idle;
    QTimer::singleShot(20, &idle, &QEventLoop::quit);
    idle.exec();

    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    int passes = 0;
    while (ran == 0 && passes < 300) {
        QThread::msleep(40); // a pass that copies a large movie
        platform::backgroundTask();
        ++passes;
    }
    EXPECT_EQ(passes, 1);
}

TEST(ContentDigest, tellsBytesApartHoweverTheyWereCutIntoPieces)
{
    // Longer than two blocks, so that pieces cross the blocks' edges.
    QByteArray bytes(150 * 1024, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);
    const auto digestOf = [](const QByteArray &whole, qsizetype piece) {
        platform::ContentDigest digest;
        for (qsizetype at = 0; at < whole.size(); at += piece)
            digest.add(QByteArrayView(whole).sliced(at, qMin(piece, whole.size() - at)));
        return digest.result();
    };
    const QByteArray whole = digestOf(bytes, bytes.size());
    for (const qsizetype piece : {qsizetype(1) << 12, qsizetype(4093), qsizetype(65536), qsizetype(70000)})
        EXPECT_EQ(digestOf(bytes, piece), whole) << piece;
    // One byte changed anywhere, or one more at the end, is another version.
    for (const qsizetype at : {qsizetype(0), qsizetype(65535), qsizetype(65536), bytes.size() - 1}) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 1);
        EXPECT_NE(digestOf(changed, 4096), whole) << at;
    }
    EXPECT_NE(digestOf(bytes + '\0', 4096), whole);
    EXPECT_NE(platform::ContentDigest().result(), digestOf(QByteArray(1, '\0'), 1));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("blog"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    EXPECT_EQ(platform::ContentDigest::ofFile(file), whole);
    EXPECT_TRUE(platform::ContentDigest::ofFile(folder.filePath(QStringLiteral("none"))).isEmpty());
}

namespace {

// Keeps the locks in a folder of the test's own while it lives.
struct LocksIn {
    const QString before = platform::lockFolder();
    explicit LocksIn(const QString &folder) { platform::setLockFolder(folder); }
    ~LocksIn() { platform::setLockFolder(before); }
};

} // namespace

// A lock is taken at once or not at all: while another holder has it, it is
// not held, and says why; it is let go with its holder. What lies under its
// name that is not a file of the user's own (another user's file, held by
// that user's program; a link to a file held elsewhere; a pipe) is never
// taken as held, nor waited on: a file of the user's takes its place.
TEST(ExclusiveLock, isHeldByOneHolderAtATime_andNeverHeldBackByWhatIsNotTheUsersOwnFile)
{
    QTemporaryDir folder;
    const LocksIn locks(folder.path());
    {
        platform::ExclusiveLock first(QStringLiteral("site.lock"));
        platform::ExclusiveLock second(QStringLiteral("site.lock"));
        EXPECT_TRUE(first.isHeld());
        EXPECT_FALSE(second.isHeld());
        EXPECT_TRUE(second.heldElsewhere());
        EXPECT_TRUE(platform::ExclusiveLock(QStringLiteral("other.lock")).isHeld());
    }
    EXPECT_TRUE(platform::ExclusiveLock(QStringLiteral("site.lock")).isHeld());

    QTemporaryDir elsewhere;
    const QByteArray outside = QFile::encodeName(elsewhere.filePath(QStringLiteral("held")));
    QFile(QFile::decodeName(outside)).open(QIODevice::WriteOnly);
    const struct {
        const char *name;
        bool needsRoot;
        std::function<bool(const QByteArray &)> put;
    } cases[] = {
        {"another user's file, open to all", true,
         [](const QByteArray &path) {
             QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly);
             return ::chown(path.constData(), 65534, 65534) == 0 && ::chmod(path.constData(), 0666) == 0;
         }},
        {"a link to a file held elsewhere", false,
         [&](const QByteArray &path) { return ::symlink(outside.constData(), path.constData()) == 0; }},
        {"a pipe", false, [](const QByteArray &path) { return ::mkfifo(path.constData(), 0600) == 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const QString name = QString::fromLatin1(c.name).replace(u' ', u'-') + QStringLiteral(".lock");
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        ASSERT_TRUE(c.put(path));
        // Its owner's program holds whatever the name leads to.
        const int othersHold = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (othersHold >= 0)
            ::flock(othersHold, LOCK_EX | LOCK_NB);

        const platform::ExclusiveLock lock(name);

        EXPECT_TRUE(lock.isHeld());
        struct stat now { };
        ASSERT_EQ(::lstat(path.constData(), &now), 0);
        EXPECT_TRUE(S_ISREG(now.st_mode));
        EXPECT_EQ(now.st_uid, ::geteuid());
        EXPECT_FALSE(platform::ExclusiveLock(name).isHeld()) << "the user's own file holds it now";
        if (othersHold >= 0)
            ::close(othersHold);
    }
    EXPECT_TRUE(QFileInfo(QFile::decodeName(outside)).isFile()) << "what a link led to is left alone";
}

// Every program of the user finds the same lock folder, whatever its
// environment says, and only the user may write there; a folder that is not
// the user's own keeps no locks, and holds none back.
TEST(ExclusiveLock, theLockFolderIsTheUsersOwnWhateverTheEnvironmentSays)
{
    const QString folder = platform::usersLockFolderPath();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/.cache/nuvari/locks"))) << folder.toStdString();
    const QByteArray home = qgetenv("HOME");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    qputenv("HOME", "/nowhere");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", "/elsewhere");
    EXPECT_EQ(platform::usersLockFolderPath(), folder);
    qputenv("HOME", home);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_CACHE_HOME", cache);

    QTemporaryDir open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
    const LocksIn locks(open.path());
    EXPECT_EQ(platform::lockFolder(), open.path());
    EXPECT_EQ(QFileInfo(open.path()).permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::chown(QFile::encodeName(open.path()).constData(), 65534, 65534), 0);
    EXPECT_EQ(platform::lockFolder(), QString());
    const platform::ExclusiveLock lock(QStringLiteral("site.lock"));
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(lock.heldElsewhere());
}
