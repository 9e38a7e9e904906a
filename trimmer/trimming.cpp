/*
 * Pure helpers for the trimmer: the panning arithmetic and the JPEG naming rule for exports.
 */
#include "trimmer/trimming.h"

#include "platform/filetypes.h"

namespace trimmer {

qint32 panned(qint32 offset, qint32 pressed, qint32 now)
{
    // Unsigned arithmetic wraps modulo 2^32, so the maximum plus 1 becomes the minimum without
    // signed overflow.
    const quint32 moved = quint32(offset) - quint32(pressed) + quint32(now);
    return qint32(moved);
}

QString jpegFileName(const QString &chosen)
{
    FileTypes::Initialize(); // registers once; later calls return at once
    if (chosen.isEmpty() || FileTypes::accepts(QStringLiteral("image/jpeg"), chosen))
        return chosen;
    return chosen + QStringLiteral(".jpg");
}

} // namespace trimmer
