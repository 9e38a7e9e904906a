#pragma once

#include <QImage>

#include <memory>

namespace platform {

// A picture shared by reference, as windows share their artwork: a change made
// through one reference is seen by every control that shows it. Null means none.
using Picture = std::shared_ptr<QImage>;

// Loads a picture file; null when it is missing, not a plain file or not a picture.
Picture loadPicture(const QString &path);

// Transparency: the picture's white pixels are not drawn, so that what lies
// beneath shows through them.
void makeWhiteTransparent(QImage &image);

} // namespace platform
