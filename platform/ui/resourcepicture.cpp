/*
 * Loads the program's fixed artwork from the resources folder and keeps each decoded picture by
 * file name for the rest of the run. Every accessor goes through load, which first takes in any
 * pictures decoded ahead on another thread, then serves the cache or decodes on the spot.
 * loadAhead starts one std::async job; takeAhead waits on it and keeps its pictures only if the
 * resources folder is still the one it was started from. The cache, the folder override and the
 * pending job are touched only by the calling thread; the job works on its own copies of the
 * folder and names.
 */
#include "platform/ui/resourcepicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <future>

namespace ResourcePicture {

namespace {

// Set by setResourcesFolder; empty means the default search.
QString g_folderOverride;

QHash<QString, platform::Picture> &cache()
{
    static QHash<QString, platform::Picture> pictures;
    return pictures;
}

// The icons drawn over other artwork, whose white is see-through.
bool isTransparent(const QString &name)
{
    // Every other picture keeps its white.
    for (const char *icon : {"inspector.png", "saved.png", "saveme.png", "blogicon64.png"}) {
        if (name == QLatin1String(icon))
            return true;
    }
    return false;
}

// Touches nothing shared, so that it may run on another thread.
platform::Picture decode(const QString &folder, const QString &name)
{
    platform::Picture picture = platform::loadPicture(QDir(folder).filePath(name));
    if (picture && isTransparent(name))
        platform::makeWhiteTransparent(*picture);
    return picture;
}

// Pictures being decoded ahead, from the folder they were asked from.
struct Ahead {
    QString folder;
    // Invalid when no job is pending; get() makes it invalid again, so each job's pictures are
    // taken in once.
    std::future<QHash<QString, platform::Picture>> pictures;
};

Ahead &ahead()
{
    static Ahead a;
    return a;
}

// Waits for the pictures decoded ahead and keeps those still wanted.
void takeAhead()
{
    Ahead &a = ahead();
    if (!a.pictures.valid())
        return;
    // Blocks until the thread has finished decoding.
    const QHash<QString, platform::Picture> pictures = a.pictures.get();
    // Pictures from a folder no longer current are dropped, as after setResourcesFolder points
    // elsewhere.
    if (a.folder != resourcesFolder())
        return;
    auto &kept = cache();
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
        // A picture already cached wins, and failed decodes (null) are left out, so load tries
        // them again.
        if (it.value() && !kept.contains(it.key()))
            kept.insert(it.key(), it.value());
    }
}

platform::Picture load(const char *fileName)
{
    takeAhead();
    const QString name = QString::fromLatin1(fileName);
    auto &pictures = cache();
    if (const auto it = pictures.constFind(name); it != pictures.constEnd())
        return it.value();
    const QString folder = resourcesFolder();
    // Nothing is cached without a folder, so each call looks for it again.
    if (folder.isEmpty())
        return nullptr;
    platform::Picture picture = decode(folder, name);
    // Failures are not cached: the next call decodes again.
    if (!picture)
        return nullptr;
    pictures.insert(name, picture);
    return picture;
}

} // namespace

QString resourcesFolder()
{
    // An override that is no folder gives "" rather than falling back to the defaults.
    if (!g_folderOverride.isEmpty())
        return QFileInfo(g_folderOverride).isDir() ? g_folderOverride : QString();
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString &candidate :
         {programDir + QStringLiteral("/resources"), programDir + QStringLiteral("/../share/nuvari/resources")}) {
        // The first existing candidate wins; cleanPath folds the "/.." into a plain path.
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
    // Waits for a pending job so that its thread has finished before its result is thrown away.
    if (ahead().pictures.valid())
        ahead().pictures.wait();
    ahead() = {};
    cache().clear();
}

void loadAhead(const QStringList &fileNames)
{
    // Takes in a pending job first, so its pictures are kept before its future is replaced below.
    takeAhead();
    const QString folder = resourcesFolder();
    if (folder.isEmpty())
        return;
    ahead().folder = folder;
    // The lambda holds copies of the folder and names, so later changes on this thread do not
    // reach it.
    ahead().pictures = std::async(std::launch::async, [folder, fileNames] {
        QHash<QString, platform::Picture> pictures;
        for (const QString &name : fileNames)
            pictures.insert(name, decode(folder, name));
        return pictures;
    });
}

// Qt reads no PICT: the ".pct" pictures are kept as PNG files of the same name.
platform::Picture missingpict()
{
    return load("missingpict.jpg");
}
platform::Picture emptyimage()
{
    return load("emptyimage.jpg");
}
platform::Picture inspector()
{
    return load("inspector.png");
}
platform::Picture saved()
{
    return load("saved.png");
}
platform::Picture saveme()
{
    return load("saveme.png");
}
platform::Picture inspectortools()
{
    return load("inspectortools.png");
}
platform::Picture linkHilited()
{
    return load("linkHilited.png");
}
platform::Picture pageHilited()
{
    return load("pageHilited.png");
}
platform::Picture textHilited()
{
    return load("textHilited.png");
}
platform::Picture serverHilited()
{
    return load("serverHilited.png");
}
platform::Picture rssHilited()
{
    return load("rssHilited.png");
}
platform::Picture blogicon64()
{
    return load("blogicon64.png");
}
platform::Picture bigimagewell()
{
    return load("bigimagewell.jpg");
}
platform::Picture littleimagewell()
{
    return load("littleimagewell.jpg");
}

} // namespace ResourcePicture
