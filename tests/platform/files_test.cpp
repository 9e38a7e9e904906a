#include "platform/background.h"
#include "platform/files.h"
#include "tests/support/boundedchild.h"
#include "tests/support/own_lock_folder.h"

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
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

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

struct flock wholeFile()
{
    struct flock whole { };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return whole;
}

// Whether an open file holds a lock on the file at path, as another program finds it.
bool lockedAt(const QByteArray &path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct flock whole = wholeFile();
    const bool locked = descriptor >= 0 && ::fcntl(descriptor, F_OFD_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
    if (descriptor >= 0)
        ::close(descriptor);
    return locked;
}

// Locks the file at path as another program would; the open file that holds it, -1 where it cannot.
int holdAsAnotherProgram(const QByteArray &path)
{
    const int descriptor = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    struct flock whole = wholeFile();
    if (descriptor >= 0 && ::fcntl(descriptor, F_OFD_SETLK, &whole) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool makeSocket(const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool made = socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (socket >= 0)
        ::close(socket);
    return made;
}

// A process of the test's own, killed and reaped with the object, and with
// the test program should that end first.
class ChildProcess {
public:
    // Forks a child that runs `start`, which tells that it started by closing
    // `ready` (as starting another program does) and that it failed by returning.
    explicit ChildProcess(const std::function<void(int ready)> &start)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(ready[0]);
            start(ready[1]);
            const char failed = 1;
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &failed, 1);
            ::_exit(127);
        }
        ::close(ready[1]);
        char failed = 0;
        m_started = m_pid > 0 && ::read(ready[0], &failed, 1) == 0;
        ::close(ready[0]);
    }
    ~ChildProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return m_started; }
    bool running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
    bool m_started = false;
};

// Holds a read lease on the file at path, as a backup or file-sharing program
// may, until the process is killed. The system asks it to let go (SIGIO,
// which it ignores) when an open for writing meets the lease, and makes that
// open wait until it breaks the lease itself: fs.lease-break-time, 45 s as a rule.
void holdLease(const QByteArray &path, int ready)
{
    ::signal(SIGIO, SIG_IGN);
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0 || ::fcntl(file, F_SETLEASE, F_RDLCK) != 0)
        return;
    ::close(ready);
    for (;;)
        ::pause();
}

} // namespace

// A lock is taken at once or not at all: while another holder has it, it is
// not held, and says why; it is let go with its holder. Its file is opened for
// writing, as an exclusive lock over NFS needs.
TEST(ExclusiveLock, isHeldByOneHolderAtATime)
{
    const LocksBelowOwnHome locks;
    {
        platform::ExclusiveLock first(QStringLiteral("site.lock"));
        platform::ExclusiveLock second(QStringLiteral("site.lock"));
        EXPECT_TRUE(first.isHeld());
        EXPECT_FALSE(second.isHeld());
        EXPECT_TRUE(second.heldElsewhere());
        EXPECT_TRUE(lockedAt(locks.path("site.lock")));
        EXPECT_TRUE(platform::ExclusiveLock(QStringLiteral("other.lock")).isHeld());
    }
    EXPECT_FALSE(lockedAt(locks.path("site.lock")));
    EXPECT_TRUE(platform::ExclusiveLock(QStringLiteral("site.lock")).isHeld());
    struct stat file { };
    ASSERT_EQ(::lstat(locks.path("site.lock").constData(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u) << "the lock file is the user's alone";
}

// What lies under a lock's name that is not a file of the user's own (left
// from a time others could write to the folder), leased or not, is never
// opened as the lock, followed, waited on or replaced: every holder passes it
// over for the next name, so one holds the lock at a time, however two meet.
// Run as root, the test plays a user who is not: root's files are then
// another user's, and one of them a file that user may not open.
TEST(ExclusiveLock, whatIsNotTheUsersOwnFileIsPassedOverByEveryHolder_andTheLockNeverHeldTwice)
{
    const LocksBelowOwnHome locks;
    ASSERT_FALSE(platform::lockFolder().isEmpty());
    const bool asRoot = ::geteuid() == 0;
    const QByteArray held = QFile::encodeName(locks.home.filePath(QStringLiteral("held")));
    const auto openToAll = [](const QByteArray &path) {
        return QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly) && ::chmod(path.constData(), 0666) == 0;
    };
    std::unique_ptr<ChildProcess> leaseHolder;
    const struct {
        const char *name;
        bool anotherUsers;
        std::function<bool(const QByteArray &)> put;
    } cases[] = {
        {"another user's file, open to all", true, openToAll},
        {"another user's file, open to all, that a program holds a lease on", true,
         [&](const QByteArray &path) {
             if (!openToAll(path))
                 return false;
             leaseHolder = std::make_unique<ChildProcess>([&](int ready) { holdLease(path, ready); });
             return leaseHolder->started();
         }},
        {"another user's file, closed to others", true,
         [](const QByteArray &path) {
             return QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly) && ::chmod(path.constData(), 0600) == 0;
         }},
        {"a link to a file held elsewhere", false,
         [&](const QByteArray &path) { return ::symlink(held.constData(), path.constData()) == 0; }},
        {"a link to nowhere", false,
         [](const QByteArray &path) { return ::symlink("/nowhere/at-all", path.constData()) == 0; }},
        {"a pipe", false, [](const QByteArray &path) { return ::mkfifo(path.constData(), 0600) == 0; }},
        {"a folder", false, [](const QByteArray &path) { return ::mkdir(path.constData(), 0700) == 0; }},
        {"a socket", false, makeSocket},
    };
    const auto lockName
        = [](const char *name) { return QByteArray(name).replace(' ', '-').replace('\'', '-') + ".lock"; };
    // Another user's files are root's, put before the test becomes that user.
    if (asRoot) {
        for (const auto &c : cases) {
            if (c.anotherUsers) {
                ASSERT_TRUE(c.put(locks.path(lockName(c.name)))) << c.name;
            }
        }
        for (const QString &folder : {QStringLiteral("/.cache"), QStringLiteral("/.cache/nuvari"),
                                      QStringLiteral("/.cache/nuvari/locks"), QString()})
            ASSERT_EQ(::chown(QFile::encodeName(locks.home.path() + folder).constData(), 65534, 65534), 0);
    }
    const auto passOver = [&] {
        if (asRoot && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 1;
        QFile(QFile::decodeName(held)).open(QIODevice::WriteOnly);
        const int othersHold = holdAsAnotherProgram(held);
        EXPECT_GE(othersHold, 0);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            if (c.anotherUsers && !asRoot)
                continue;
            const QString name = QString::fromLatin1(lockName(c.name));
            const QByteArray path = locks.path(lockName(c.name));
            if (!c.anotherUsers) {
                EXPECT_TRUE(c.put(path));
            }
            struct stat before { };
            EXPECT_EQ(::lstat(path.constData(), &before), 0);
            {
                const platform::ExclusiveLock first(name);
                const platform::ExclusiveLock second(name);
                EXPECT_TRUE(first.isHeld());
                EXPECT_TRUE(lockedAt(path + ".1")) << "the next name holds the lock";
                EXPECT_FALSE(second.isHeld());
                EXPECT_TRUE(second.heldElsewhere());
            }
            // A second holder that comes while the first is about to lock.
            std::unique_ptr<platform::ExclusiveLock> second;
            bool met = false;
            platform::detail::setBeforeLocking([&] {
                if (!std::exchange(met, true))
                    second = std::make_unique<platform::ExclusiveLock>(name);
            });
            {
                const platform::ExclusiveLock first(name);
                EXPECT_TRUE(second && second->isHeld());
                EXPECT_FALSE(first.isHeld()) << "two held the lock at once";
                EXPECT_TRUE(first.heldElsewhere());
            }
            platform::detail::setBeforeLocking({});
            struct stat after { };
            EXPECT_EQ(::lstat(path.constData(), &after), 0);
            EXPECT_TRUE(after.st_ino == before.st_ino && after.st_mode == before.st_mode
                        && after.st_uid == before.st_uid)
                << "what lay under the name was left as it was";
        }
        EXPECT_TRUE(QFileInfo(QFile::decodeName(held)).isFile()) << "what a link led to is left alone";
        ::close(othersHold);
        std::fflush(stdout);
        return ::testing::Test::HasFailure() ? 1 : 0;
    };
    if (!asRoot) {
        passOver();
        return;
    }
    // Pipes and leased files are never waited on: a holder that waited would
    // be stopped, long before the system breaks a lease.
    EXPECT_EQ(boundedChild(passOver, 20), 0) << "1: a case failed, as printed above; 142: it waited";
}

// A program started while the lock is held (a browser opened on a page)
// keeps none of the holder's open files: once the holder lets the lock go, it
// is free while the program runs.
TEST(ExclusiveLock, aProgramStartedWhileItIsHeldDoesNotKeepIt)
{
    const LocksBelowOwnHome locks;
    std::unique_ptr<ChildProcess> program;
    {
        const platform::ExclusiveLock lock(QStringLiteral("site.lock"));
        ASSERT_TRUE(lock.isHeld());
        program = std::make_unique<ChildProcess>(
            [](int) { ::execl("/bin/sleep", "sleep", "60", static_cast<char *>(nullptr)); });
        ASSERT_TRUE(program->started());
    }
    const platform::ExclusiveLock again(QStringLiteral("site.lock"));
    EXPECT_TRUE(again.isHeld());
    EXPECT_FALSE(again.heldElsewhere()) << "the program kept the lock";
    EXPECT_TRUE(program->running()) << "the program ended before the lock was looked at";
}

// A lock's file that a cleaner removes between its opening and its locking
// makes way for the file that takes the name: the holder that locked the
// removed one looks again, so two never hold the lock.
TEST(ExclusiveLock, aFileRemovedBeforeItIsLockedIsLookedAtAgain_andTheLockNeverHeldTwice)
{
    const LocksBelowOwnHome locks;
    std::unique_ptr<platform::ExclusiveLock> second;
    bool met = false;
    platform::detail::setBeforeLocking([&] {
        if (std::exchange(met, true))
            return;
        ::unlink(locks.path("site.lock").constData());
        second = std::make_unique<platform::ExclusiveLock>(QStringLiteral("site.lock"));
    });
    const platform::ExclusiveLock first(QStringLiteral("site.lock"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isHeld());
    EXPECT_FALSE(first.isHeld()) << "two held the lock at once";
    EXPECT_TRUE(first.heldElsewhere());
}

// Every program of the user finds the same lock folder, whatever its
// environment says. The folders on the way below the home are made for the
// user alone; where one is a link, another user's, or open to others' writing,
// there are no locks, nothing is held back, and no folder's rights are changed.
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

    const char *const onTheWay[] = {"/.cache", "/.cache/nuvari", "/.cache/nuvari/locks"};
    {
        const LocksBelowOwnHome locks;
        EXPECT_EQ(platform::lockFolder(), QFile::decodeName(locks.folder()));
        for (const char *made : onTheWay) {
            struct stat status { };
            EXPECT_EQ(::stat((QFile::encodeName(locks.home.path()) + made).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0700u) << made << ": made for the user alone";
        }
        EXPECT_TRUE(platform::ExclusiveLock(QStringLiteral("site.lock")).isHeld());
    }
    const struct {
        const char *name;
        bool needsRoot;
        std::function<bool(const QByteArray &)> spoil;
    } cases[] = {
        {"a link to a folder of the user's own", false,
         [](const QByteArray &path) {
             return ::rename(path.constData(), (path + ".real").constData()) == 0
                 && ::symlink(
                        (QFileInfo(QFile::decodeName(path)).fileName() + QStringLiteral(".real")).toUtf8().constData(),
                        path.constData())
                 == 0;
         }},
        {"another user's", true, [](const QByteArray &path) { return ::chown(path.constData(), 65534, 65534) == 0; }},
        {"open to others", false, [](const QByteArray &path) { return ::chmod(path.constData(), 0777) == 0; }},
        {"open to its group", false, [](const QByteArray &path) { return ::chmod(path.constData(), 0770) == 0; }},
    };
    for (const auto &c : cases) {
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        for (const char *spoilt : onTheWay) {
            SCOPED_TRACE(std::string(spoilt) + ": " + c.name);
            const LocksBelowOwnHome locks;
            ASSERT_FALSE(platform::lockFolder().isEmpty());
            const QByteArray path = QFile::encodeName(locks.home.path()) + spoilt;
            ASSERT_TRUE(c.spoil(path));
            struct stat before { };
            ASSERT_EQ(::stat(path.constData(), &before), 0);

            EXPECT_EQ(platform::lockFolder(), QString());
            const platform::ExclusiveLock lock(QStringLiteral("site.lock"));
            EXPECT_FALSE(lock.isHeld());
            EXPECT_FALSE(lock.heldElsewhere());
            struct stat after { };
            ASSERT_EQ(::stat(path.constData(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode) << "no folder's rights were changed";
        }
    }
}
