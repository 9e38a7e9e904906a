#pragma once

#include <QString>
#include <QStringView>

// Numbers and colours as the blog's texts hold them.

// The number at the start of a text (blanks before it are skipped), made a whole
// number by dropping its fraction and kept within the 32-bit range; 0 when the
// text does not start with a number. Never fails.
int wholeNumber(QStringView text);

// A colour component from its text: as wholeNumber, kept within 0 to 255.
int colorComponent(QStringView text);

// A 24-bit colour, its components 0 to 255.
struct RgbColor {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const RgbColor &) const = default;
};

// The components as decimal numbers joined by ",", as files and style sheets write them.
QString colorText(const RgbColor &color);

// Pieces 1, 2 and 3 of a text split at "," as red, green and blue.
RgbColor colorFromText(QStringView text);
