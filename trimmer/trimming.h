#pragma once

#include <QString>
#include <QtGlobal>

// What the image trimmer works out without a picture in sight: where a panned
// picture stands and what an exported file is called.
namespace trimmer {

// One coordinate of a picture's top-left corner after the pointer that
// pressed at `pressed` has moved to `now`: the picture follows the pointer
// pixel for pixel. Offsets have no bounds; at the ends of the 32-bit range
// they wrap round instead of overflowing.
qint32 panned(qint32 offset, qint32 pressed, qint32 now);

// The file an export writes for the name chosen in the save dialog: the
// program knows pictures by their extension, so a name without a JPEG one
// gets ".jpg".
QString jpegFileName(const QString &chosen);

} // namespace trimmer
