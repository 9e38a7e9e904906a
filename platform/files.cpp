#include "platform/files.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace platform
