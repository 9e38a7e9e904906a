/*
 * Loads the program's pictures from a resources folder and keeps each one in a cache by file name,
 * so every call after the first load returns the same picture. The folder is the one
 * setResourcesFolder names, or else the first of two places beside the program that exists.
 * Pictures asked for as transparent have their white made transparent once, when they are loaded.
 * clearCache drops every picture, so the next call reads its file again.
 */
#include "app/ui/resourcepicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace ResourcePicture {

namespace {

QString g_folderOverride;

QHash<QString, platform::Picture> &cache()
{
    static QHash<QString, platform::Picture> pictures;
    return pictures;
}

platform::Picture load(const char *fileName, bool transparent)
{
    const QString name = QString::fromLatin1(fileName);
    auto &pictures = cache();
    // A cached picture is returned as it stands: the transparent flag counts only on the first
    // load of a name.
    if (const auto it = pictures.constFind(name); it != pictures.constEnd())
        return it.value();
    const QString folder = resourcesFolder();
    // A missing folder or an unreadable file is not cached, so each later call tries again.
    if (folder.isEmpty())
        return nullptr;
    platform::Picture picture = platform::loadPicture(QDir(folder).filePath(name));
    if (!picture)
        return nullptr;
    if (transparent)
        platform::makeWhiteTransparent(*picture);
    pictures.insert(name, picture);
    return picture;
}

} // namespace

QString resourcesFolder()
{
    // A named folder that does not exist gives no folder at all, rather than falling back to the
    // places beside the program.
    if (!g_folderOverride.isEmpty())
        return QFileInfo(g_folderOverride).isDir() ? g_folderOverride : QString();
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {programDir + QStringLiteral("/resources"),
                                     programDir + QStringLiteral("/../share/nuvari/resources")}) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return {};
}

void setResourcesFolder(const QString &folder)
{
    g_folderOverride = folder;
}

void clearCache()
{
    cache().clear();
}

// Qt reads no PICT: the ".pct" pictures are kept as PNG files of the same name.
platform::Picture missingpict() { return load("missingpict.jpg", false); }
platform::Picture emptyimage() { return load("emptyimage.jpg", false); }
platform::Picture inspector() { return load("inspector.png", true); }
platform::Picture saved() { return load("saved.png", true); }
platform::Picture saveme() { return load("saveme.png", true); }
platform::Picture inspectortools() { return load("inspectortools.png", false); }
platform::Picture linkHilited() { return load("linkHilited.png", false); }
platform::Picture pageHilited() { return load("pageHilited.png", false); }
platform::Picture textHilited() { return load("textHilited.png", false); }
platform::Picture serverHilited() { return load("serverHilited.png", false); }
platform::Picture rssHilited() { return load("rssHilited.png", false); }
platform::Picture blogicon64() { return load("blogicon64.png", true); }
platform::Picture bigimagewell() { return load("bigimagewell.jpg", false); }
platform::Picture littleimagewell() { return load("littleimagewell.jpg", false); }

} // namespace ResourcePicture
