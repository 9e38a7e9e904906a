#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

QString fileFromPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (info.isDir())
        return {};
    return QDir::cleanPath(info.absoluteFilePath());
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

bool replaceFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    // The explicit flush matters: commit() does not notice a write that fails
    // while it flushes (a full disk), and would put a cut-off file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || !file.commit()) {
        if (reason)
            *reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace platform
