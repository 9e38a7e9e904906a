/*
 * Parses and writes the numbers and colours kept in the blog's texts. wholeNumber uses
 * numberLength to find the longest decimal number at the start of a text. It then converts that
 * number with std::from_chars, which ignores locale, and truncates and clamps the result to an
 * int. colorComponent and colorFromText build on wholeNumber, and colorText writes the reverse
 * form.
 */
#include "blog/textvalues.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The length of the decimal number (sign, digits, fraction, exponent) at the start of text.
qsizetype numberLength(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // A sign is taken, but it counts for nothing unless digits follow.
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    // No digits at all, as in "-" or ".", means no number.
    if (digits == 0)
        return 0;
    // The exponent counts only when a digit follows it: "12e" reads as 12, and "12e-x" also as 12.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

int wholeNumber(QStringView text)
{
    qsizetype start = 0;
    // Only spaces are skipped, not tabs, so "\t5" reads as 0.
    while (start < text.size() && text[start] == u' ')
        ++start;
    text = text.mid(start);
    const qsizetype length = numberLength(text);
    if (length == 0)
        return 0;
    // from_chars reads the C form whatever the user's locale, but takes no "+".
    const QByteArray digits = text.left(length).toLatin1();
    const char *first = digits.constData();
    if (*first == '+')
        ++first;
    double value = 0;
    const std::errc error = std::from_chars(first, digits.constData() + digits.size(), value).ec;
    if (error == std::errc::result_out_of_range) {
        // Too large for a double, or too small: a negative exponent makes it 0.
        const bool tiny = digits.contains("e-") || digits.contains("E-");
        // "1e400" becomes +infinity and then clamps to 2147483647; "-1e400" clamps to the int
        // minimum; "1e-400" becomes 0.
        value = tiny ? 0.0 : (*first == '-' ? -HUGE_VAL : HUGE_VAL);
    } else if (error != std::errc() || std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Truncation goes toward zero: "12.9" gives 12 and "-3.7" gives -3. Clamping in double before
    // the cast keeps the conversion in range.
    return int(std::clamp(std::trunc(value), lowest, highest));
}

int colorComponent(QStringView text)
{
    // "300" gives 255, "-5" gives 0 and "abc" gives 0.
    return std::clamp(wholeNumber(text), 0, 255);
}

QString colorText(const RgbColor &color)
{
    return QString::number(color.red) + u',' + QString::number(color.green) + u',' + QString::number(color.blue);
}

RgbColor colorFromText(QStringView text)
{
    RgbColor color;
    int *components[] = {&color.red, &color.green, &color.blue};
    int piece = 0;
    // Pieces past the third are ignored, and missing ones leave their component 0: "10,20" gives
    // 10,20,0.
    for (QStringView part : text.tokenize(u',')) {
        if (piece == 3)
            break;
        *components[piece++] = colorComponent(part);
    }
    return color;
}
