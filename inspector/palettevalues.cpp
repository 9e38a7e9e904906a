/*
 * Turns typed text into numbers, pushes numbers up or down within range, and names pictures for
 * the palette.
 */
#include "inspector/palettevalues.h"

#include "platform/files.h"

#include <QFileInfo>

#include <limits>

namespace palette {

const QStringList &timeZones()
{
    static const QStringList zones = {QStringLiteral("GMT"), QStringLiteral("EST"), QStringLiteral("CST"),
                                      QStringLiteral("MST"), QStringLiteral("PST")};
    return zones;
}

std::optional<int> readWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // Only one leading sign is taken: "-" makes the number negative and "+" is skipped.
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    // Empty text or a lone sign is no number.
    if (i == t.size())
        return std::nullopt;
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    constexpr qint64 kMin = std::numeric_limits<int>::min();
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Past the range the value only needs to stay past it.
        if (value <= kMax + 1)
            value = value * 10 + (c.unicode() - '0');
    }
    // The value is clamped to the range at the end. "-2147483648" gives 2147483648, and its
    // negation is exactly kMin. "99999999999" stops growing once it passes kMax+1 and comes out as
    // 2147483647.
    if (negative)
        return int(std::max(-value, kMin));
    return int(std::min(value, kMax));
}

int steppedNumber(int n, int step, std::optional<int> floor)
{
    // The sum is formed in 64 bits, so n=2147483647 with step=1 clamps to 2147483647 instead of
    // wrapping. The floor is applied after the clamp.
    qint64 result = qint64(n) + step;
    result = std::clamp<qint64>(result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (floor && result < *floor)
        result = *floor;
    return int(result);
}

QString pictureName(const QString &path)
{
    const QString file = platform::fileFromPath(path);
    // An empty path, or one that gives no file reference, is shown as no name.
    if (file.isEmpty())
        return {};
    return QFileInfo::exists(file) ? platform::fileName(file) : QStringLiteral("-image not found-");
}

} // namespace palette
