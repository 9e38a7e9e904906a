#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace platform {

// The frame width and height in pixels of a movie or audio file. A file with
// sound only (cover art is no frame) gives 0 by 0; a file that cannot be read
// as a movie, or has neither picture nor sound, gives nothing.
std::optional<QSize> movieSize(const QString &path);

} // namespace platform
