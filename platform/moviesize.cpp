#include "platform/moviesize.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QStringList>

namespace platform {

namespace {

using MovieSizeFunction = int (*)(const char *path, int *width, int *height);

// The installed module beside the program's libraries, else the one the build made.
QStringList moduleCandidates()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/../" NUVARI_MODULE_INSTALL_DIR "/");
    candidates << QStringLiteral(NUVARI_MODULE_BUILD_DIR "/");
    for (QString &folder : candidates)
        folder += QStringLiteral("nuvari_movies.so");
    return candidates;
}

// Loaded on the first use and kept for the run; nothing when the module is missing.
MovieSizeFunction movieSizeFunction()
{
    static const MovieSizeFunction function = [] {
        for (const QString &candidate : moduleCandidates()) {
            if (!QFile::exists(candidate))
                continue;
            auto *module = new QLibrary(candidate);
            if (auto f = reinterpret_cast<MovieSizeFunction>(module->resolve("nuvariMovieSize")))
                return f;
            delete module;
        }
        return MovieSizeFunction(nullptr);
    }();
    return function;
}

} // namespace

std::optional<QSize> movieSize(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const MovieSizeFunction function = movieSizeFunction();
    int width = 0;
    int height = 0;
    if (!function || !function(QFile::encodeName(path).constData(), &width, &height))
        return std::nullopt;
    return QSize(width, height);
}

} // namespace platform
