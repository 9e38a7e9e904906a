#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
        m_reason = QStringLiteral("It is not a plain file.");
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

FileStamp FileStamp::of(const QString &path)
{
    struct stat status { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {true,
            qint64(status.st_dev),
            qint64(status.st_ino),
            qint64(status.st_size),
            {qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec)},
            {qint64(status.st_ctim.tv_sec), qint64(status.st_ctim.tv_nsec)}};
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

} // namespace platform
