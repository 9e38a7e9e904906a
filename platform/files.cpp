#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString pathInFolder(const QString &folder, const QString &name)
{
    const QString joined = folder.isEmpty() || folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    return joined.startsWith(u':') ? QStringLiteral("./") + joined : joined;
}

QString absolutePath(const QString &path, const QString &folder)
{
    if (path.isEmpty())
        return {};
    // Cleaning keeps the leading "/", so the result is never taken for a resource.
    return QDir::cleanPath(path.startsWith(u'/') ? path : pathInFolder(folder, path));
}

QString fileFromPath(const QString &path)
{
    const QString file = absolutePath(path, QDir::currentPath());
    if (file.isEmpty() || QFileInfo(file).isDir())
        return {};
    return file;
}

bool fileExists(const QString &path)
{
    const QString file = fileFromPath(path);
    return !file.isEmpty() && QFileInfo::exists(file);
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

PlainFileReading::PlainFileReading(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto refuse = [this] {
        m_plain = false;
        m_reason = notAPlainFile();
    };
    // Checked before opening, as opening a pipe without a writer would wait.
    if (::stat(name.constData(), &m_status) != 0) {
        m_reason = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (!S_ISREG(m_status.st_mode)) {
        refuse();
        return;
    }
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        m_reason = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (::fstat(descriptor, &m_status) != 0 || !S_ISREG(m_status.st_mode)) {
        ::close(descriptor);
        refuse();
        return;
    }
    // Reading goes on as for any file: a plain file never makes a reader wait for a writer.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    m_descriptor = descriptor;
}

PlainFileReading::~PlainFileReading()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool PlainFileReading::handTo(QFile &file, QIODevice::OpenMode mode)
{
    if (m_descriptor < 0 || !file.open(m_descriptor, mode, QFileDevice::AutoCloseHandle))
        return false;
    m_descriptor = -1;
    return true;
}

void ContentDigest::add(QByteArrayView bytes)
{
    m_size += bytes.size();
    if (!m_partial.isEmpty()) {
        const qsizetype taken = qMin(kBlock - m_partial.size(), bytes.size());
        m_partial.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        if (m_partial.size() < kBlock)
            return;
        m_hash = qHashBits(m_partial.constData(), size_t(kBlock), m_hash);
        m_partial.clear();
    }
    while (bytes.size() >= kBlock) {
        m_hash = qHashBits(bytes.data(), size_t(kBlock), m_hash);
        bytes = bytes.sliced(kBlock);
    }
    m_partial.append(bytes);
}

QByteArray ContentDigest::result() const
{
    const size_t last = qHashBits(m_partial.constData(), size_t(m_partial.size()), m_hash);
    QByteArray fingerprint;
    fingerprint.append(reinterpret_cast<const char *>(&last), sizeof last);
    fingerprint.append(reinterpret_cast<const char *>(&m_size), sizeof m_size);
    return fingerprint;
}

QByteArray ContentDigest::ofFile(const QString &path)
{
    PlainFileReading reading(path);
    QFile file;
    if (!reading.handTo(file))
        return {};
    ContentDigest digest;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return {};
        if (got == 0)
            return digest.result();
        digest.add(QByteArrayView(buffer, got));
    }
}

FileReplacement::FileReplacement(const QString &path)
    : m_file(path)
{
    m_ok = m_file.open(QIODevice::WriteOnly);
    if (!m_ok)
        m_reason = m_file.errorString();
}

bool FileReplacement::write(QByteArrayView bytes)
{
    if (m_ok && m_file.write(bytes.data(), bytes.size()) != bytes.size()) {
        m_ok = false;
        m_reason = m_file.errorString();
    }
    return m_ok;
}

bool FileReplacement::commit()
{
    // The explicit flush matters: commit() does not notice a write that fails
    // while it flushes (a full disk), and would put a cut-off file in place.
    if (m_ok && !(m_file.flush() && m_file.commit())) {
        m_ok = false;
        m_reason = m_file.errorString();
    }
    if (!m_ok)
        m_file.cancelWriting();
    return m_ok;
}

bool replaceFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    FileReplacement file(path);
    if (file.write(bytes) && file.commit())
        return true;
    if (reason)
        *reason = file.reason();
    return false;
}

namespace {

QByteArray g_lockHome;
std::function<void()> g_beforeLocking;

// The user's home folder as the system knows it, not as $HOME says.
QByteArray usersHome()
{
    const passwd *user = ::getpwuid(::geteuid());
    return user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
}

QByteArray lockHome()
{
    return g_lockHome.isEmpty() ? usersHome() : g_lockHome;
}

const char *const kLockFolderInHome[] = {".cache", "nuvari", "locks"};

QByteArray lockFolderBelow(const QByteArray &home)
{
    QByteArray path = home;
    for (const char *folder : kLockFolderInHome)
        path += '/' + QByteArray(folder);
    return path;
}

// Opens the folder `name` in the open folder `parent`, made where missing for
// the user alone. -1 unless it is a folder of the user's own, not a link, that
// no one else may write to: another user who could rename what it holds could
// put a lock folder of their own in the way, and so end every lock.
int openOwnFolder(int parent, const char *name)
{
    ::mkdirat(parent, name, 0700);
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat seen { };
    if (folder >= 0
        && (::fstat(folder, &seen) != 0 || seen.st_uid != ::geteuid() || (seen.st_mode & (S_IWGRP | S_IWOTH)))) {
        ::close(folder);
        return -1;
    }
    return folder;
}

// The lock folder, opened; -1 where there is none of the user's own. Every
// step is taken from the folder opened before it, so that nothing renamed
// on the way meanwhile leads elsewhere.
int openLockFolder()
{
    const QByteArray home = lockHome();
    if (home.isEmpty())
        return -1;
    int folder = ::open(home.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const char *name : kLockFolderInHome) {
        if (folder < 0)
            return -1;
        const int next = openOwnFolder(folder, name);
        ::close(folder);
        folder = next;
    }
    return folder;
}

bool ownPlainFile(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// Whether the name still leads to the file that was opened: one that a
// cleaner removed meanwhile makes way for a new file, which the next holder
// will lock.
bool stillNamed(int folder, const QByteArray &name, const struct stat &opened)
{
    struct stat named { };
    return ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev
        && named.st_ino == opened.st_ino;
}

enum class NameTaken { Held, HeldElsewhere, PassedOver, Failed };

// Locks the file of the user's own under `name` in `folder`, made where
// missing. Anything else there is passed over.
NameTaken lockName(int folder, const QByteArray &name, int *held)
{
    // A few looks at most: each is over unless a cleaner removed the file meanwhile.
    for (int look = 0; look < 4; ++look) {
        // Open for writing, though nothing is written: over NFS an exclusive
        // lock is taken only on a file so opened. Opened so, a pipe never
        // waits for the other end; opened without blocking, a file another
        // program holds a lease on is refused at once, rather than after the
        // system breaks the lease (fs.lease-break-time, 45 s as a rule).
        // Closed on exec, so that a program started meanwhile (a browser
        // opened on a page) never keeps the lock.
        const int descriptor
            = ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            // A link, a folder, a socket, a file the user may not write to,
            // or a leased one.
            const bool passed = errno == ELOOP || errno == EISDIR || errno == ENXIO || errno == EACCES
                || errno == EAGAIN || errno == EWOULDBLOCK;
            return passed ? NameTaken::PassedOver : NameTaken::Failed;
        }
        struct stat opened { };
        if (::fstat(descriptor, &opened) != 0 || !ownPlainFile(opened)) {
            // Another user's file, or a pipe: never locked, nothing written.
            ::close(descriptor);
            return NameTaken::PassedOver;
        }
        if (g_beforeLocking)
            g_beforeLocking();
        struct flock whole { };
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        int locked;
        do
            locked = ::fcntl(descriptor, F_OFD_SETLK, &whole);
        while (locked != 0 && errno == EINTR);
        const bool busy = locked != 0 && (errno == EAGAIN || errno == EACCES);
        if (!stillNamed(folder, name, opened)) {
            ::close(descriptor);
            continue;
        }
        if (locked == 0) {
            *held = descriptor;
            return NameTaken::Held;
        }
        ::close(descriptor);
        return busy ? NameTaken::HeldElsewhere : NameTaken::Failed;
    }
    return NameTaken::Failed;
}

// Lock names taken in turn before giving up: more than anyone left behind.
constexpr int kLockNames = 1000;

} // namespace

QString usersLockFolderPath()
{
    const QByteArray home = usersHome();
    return home.isEmpty() ? QString() : QFile::decodeName(lockFolderBelow(home));
}

QString lockFolder()
{
    const int folder = openLockFolder();
    if (folder < 0)
        return {};
    ::close(folder);
    return QFile::decodeName(lockFolderBelow(lockHome()));
}

void setLockHome(const QString &home)
{
    g_lockHome = QFile::encodeName(home);
}

namespace detail {
void setBeforeLocking(std::function<void()> step)
{
    g_beforeLocking = std::move(step);
}
} // namespace detail

ExclusiveLock::ExclusiveLock(const QString &name)
{
    const int folder = openLockFolder();
    if (folder < 0)
        return;
    const QByteArray first = QFile::encodeName(name);
    for (int index = 0; index < kLockNames; ++index) {
        const QByteArray candidate = index == 0 ? first : first + '.' + QByteArray::number(index);
        const NameTaken taken = lockName(folder, candidate, &m_descriptor);
        if (taken != NameTaken::PassedOver) {
            m_heldElsewhere = taken == NameTaken::HeldElsewhere;
            break;
        }
    }
    ::close(folder);
}

ExclusiveLock::~ExclusiveLock()
{
    // The file stays: removing it could let two holders lock two files of one name.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace platform
