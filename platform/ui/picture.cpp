#include "platform/ui/picture.h"

#include "platform/files.h"

#include <QFile>
#include <QImageReader>

namespace platform {

Picture loadPicture(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    // A pipe or a device named as a picture is no picture, and is never waited on.
    QFile file;
    if (!PlainFileReading(path).handTo(file))
        return nullptr;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    return std::make_shared<QImage>(std::move(image));
}

void makeWhiteTransparent(QImage &image)
{
    if (image.isNull())
        return;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00ffffff) == 0x00ffffff)
                line[x] = 0;
        }
    }
}

} // namespace platform
