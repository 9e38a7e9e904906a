#include "platform/moviesize.h"

#include "platform/modules.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

std::optional<QSize> movieSize(const QString &path)
{
    // Only a plain file is read: the library would wait forever on a pipe.
    struct stat status { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // libavformat and the hundred libraries it brings come with the module, on the first movie.
    using MovieSizeFunction = int (*)(const char *path, int *width, int *height);
    static const auto function
        = reinterpret_cast<MovieSizeFunction>(moduleFunction(QStringLiteral("nuvari_movies"), "nuvariMovieSize"));
    int width = 0;
    int height = 0;
    if (!function || !function(QFile::encodeName(path).constData(), &width, &height))
        return std::nullopt;
    return QSize(width, height);
}

} // namespace platform
