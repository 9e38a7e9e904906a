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
#include <sys/file.h>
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

QString g_lockFolder;

// Whether path is a folder of the user's own that no one else may write to;
// one of the user's that others may is made the user's alone.
bool ownFolder(const QByteArray &path)
{
    struct stat seen { };
    if (::lstat(path.constData(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != ::geteuid())
        return false;
    return (seen.st_mode & (S_IWGRP | S_IWOTH)) == 0 || ::chmod(path.constData(), 0700) == 0;
}

// Whether the name still leads to the file that was opened: one put in its
// place meanwhile is the one every other holder will lock.
bool stillNamed(const QByteArray &path, const struct stat &opened)
{
    struct stat named { };
    return ::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Puts an empty file of the user's own in place of what the name holds, in one step.
bool replaceWithOwn(const QByteArray &path)
{
    QByteArray temporary = path + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    if (::rename(temporary.constData(), path.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

// The user's home folder as the system knows it, not as $HOME says.
QByteArray usersHome()
{
    const passwd *user = ::getpwuid(::geteuid());
    return user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
}

const char kLockFolderInHome[] = "/.cache/nuvari/locks";

} // namespace

QString usersLockFolderPath()
{
    const QByteArray home = usersHome();
    return home.isEmpty() ? QString() : QFile::decodeName(home + kLockFolderInHome);
}

QString lockFolder()
{
    if (!g_lockFolder.isEmpty())
        return ownFolder(QFile::encodeName(g_lockFolder)) ? g_lockFolder : QString();
    const QByteArray home = usersHome();
    if (home.isEmpty())
        return {};
    // Each folder on the way from the home that is missing is made the user's alone.
    const QByteArray path = home + kLockFolderInHome;
    for (qsizetype slash = path.indexOf('/', home.size() + 1); slash >= 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0700);
    ::mkdir(path.constData(), 0700);
    return ownFolder(path) ? QFile::decodeName(path) : QString();
}

void setLockFolder(const QString &folder)
{
    g_lockFolder = folder;
}

ExclusiveLock::ExclusiveLock(const QString &name)
{
    const QString folder = lockFolder();
    if (folder.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(pathInFolder(folder, name));
    // A few rounds at most: each ends with a file of the user's own under the
    // name, unless another holder replaced it meanwhile.
    for (int round = 0; round < 4; ++round) {
        // Read only: a lock needs no more, and no file of another's is written;
        // a pipe put there is not waited on.
        const int descriptor = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat opened { };
        if (descriptor >= 0 && ::fstat(descriptor, &opened) != 0) {
            ::close(descriptor);
            return;
        }
        // A file that is not the user's own (another user's, made while the
        // folder was open to others, or a link) is never taken as held.
        const bool own = descriptor >= 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid();
        if (!own) {
            const bool foreign = descriptor >= 0 || errno == ELOOP || errno == EACCES;
            if (descriptor >= 0)
                ::close(descriptor);
            if (!foreign || !replaceWithOwn(path))
                return;
            continue;
        }
        int locked;
        do
            locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        const bool busy = locked != 0 && errno == EWOULDBLOCK;
        if (locked == 0 && stillNamed(path, opened)) {
            m_descriptor = descriptor;
            return;
        }
        ::close(descriptor);
        if (busy && stillNamed(path, opened)) {
            m_heldElsewhere = true;
            return;
        }
        if (locked != 0 && !busy)
            return;
    }
}

ExclusiveLock::~ExclusiveLock()
{
    // The file stays: removing it could let two holders lock two files of one name.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace platform
