#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

ExclusiveLock::ExclusiveLock(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray path = QFile::encodeName(pathInFolder(folder, name));
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return;
    int locked;
    do
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        m_heldElsewhere = errno == EWOULDBLOCK;
        ::close(descriptor);
        return;
    }
    m_descriptor = descriptor;
}

ExclusiveLock::~ExclusiveLock()
{
    // The file stays: removing it could let two holders lock two files of one name.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace platform
