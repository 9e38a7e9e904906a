#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How the inspector palette reads what is typed into it and names pictures.
namespace palette {

// A whole decimal number, blanks around it allowed, a sign before it allowed;
// one beyond the 32-bit range gives the nearest end of the range. Any other
// text (a fraction, letters, nothing) is no number.
std::optional<int> readWholeNumber(const QString &text);

// n moved by step, kept within the 32-bit range; with a floor, a result
// below it becomes the floor.
int steppedNumber(int n, int step, std::optional<int> floor = std::nullopt);

// The time zones the palette offers for the feed's dates, in the order it lists them.
const QStringList &timeZones();

// What a palette field shows for a picture path: "" for an empty path or a
// folder, the file's name when it exists, else "-image not found-".
QString pictureName(const QString &path);

} // namespace palette
