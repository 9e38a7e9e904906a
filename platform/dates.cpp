/*
 * Reads and writes dates in fixed US English forms. `parseDate` simplifies the text and strips a
 * leading weekday. It then tries the numeric, ISO, month-first and day-first patterns in that
 * order, and the first match decides. Month words go through `monthNumber`, and a two-digit year
 * goes through `fullYear`.
 */
#include "platform/dates.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

const QLocale &usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// 1 to 12 for a month's English name or its first three letters ("Sept" too), else 0.
int monthNumber(const QString &word)
{
    static const QStringList names
        = {QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
           QStringLiteral("april"),   QStringLiteral("may"),      QStringLiteral("june"),
           QStringLiteral("july"),    QStringLiteral("august"),   QStringLiteral("september"),
           QStringLiteral("october"), QStringLiteral("november"), QStringLiteral("december")};
    const QString w = word.toLower();
    for (int m = 0; m < names.size(); ++m) {
        // Lower-casing lets "DEC", "Dec" and "december" all give 12, since each name also matches
        // its first three letters.
        if (w == names.at(m) || w == names.at(m).left(3))
            return m + 1;
    }
    // "sept" is the only longer short form accepted; any other word gives 0, which `parseDate`
    // turns into an invalid date.
    return w == QStringLiteral("sept") ? 9 : 0;
}

int yearOf(const QString &digits, int thisYear)
{
    const int year = digits.toInt();
    // A four-digit year is taken as written; two digits go through `fullYear`.
    return digits.size() == 2 ? fullYear(year, thisYear) : year;
}

} // namespace

QString shortDate(QDate date)
{
    return date.isValid() ? usEnglish().toString(date, QStringLiteral("M/d/yyyy")) : QString();
}

QString longDate(QDate date)
{
    return date.isValid() ? usEnglish().toString(date, QStringLiteral("dddd, MMMM d, yyyy")) : QString();
}

int fullYear(int twoDigitYear, int thisYear)
{
    // Example in 2026: "50" gives 2050, above 2045, so 1950; "40" gives 2040, kept.
    int year = thisYear / 100 * 100 + twoDigitYear;
    if (year > thisYear + 19)
        year -= 100;
    else if (year < thisYear - 80)
        year += 100;
    return year;
}

QDate parseDate(const QString &text, QDate today)
{
    using Re = QRegularExpression;
    static const Re weekday(QStringLiteral("^(?:sunday|monday|tuesday|wednesday|thursday|friday|saturday"
                                           "|sun|mon|tues|tue|wed|thurs|thur|thu|fri|sat)\\.?,?\\s+"),
                            Re::CaseInsensitiveOption);
    static const Re numeric(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})$"));
    static const Re iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const Re monthFirst(QStringLiteral("^([a-z]+)\\.?\\s+(\\d{1,2}),?\\s+(\\d{4}|\\d{2})$"),
                               Re::CaseInsensitiveOption);
    static const Re dayFirst(QStringLiteral("^(\\d{1,2})\\s+([a-z]+)\\.?,?\\s+(\\d{4}|\\d{2})$"),
                             Re::CaseInsensitiveOption);

    QString t = text.simplified();
    // The anchor removes only a leading weekday with its dot, comma and blanks: "Mon., Dec 14,
    // 2026" becomes "Dec 14, 2026".
    t.remove(weekday);
    // An invalid `today` falls back to the machine's current year.
    const int thisYear = today.isValid() ? today.year() : QDate::currentDate().year();

    QRegularExpressionMatch m;
    // Month comes first here, so "14/12/2026" asks for month 14, and `QDate` returns an invalid
    // date.
    if ((m = numeric.match(t)).hasMatch())
        return QDate(yearOf(m.captured(3), thisYear), m.captured(1).toInt(), m.captured(2).toInt());
    if ((m = iso.match(t)).hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if ((m = monthFirst.match(t)).hasMatch()) {
        const int month = monthNumber(m.captured(1));
        return month ? QDate(yearOf(m.captured(3), thisYear), month, m.captured(2).toInt()) : QDate();
    }
    if ((m = dayFirst.match(t)).hasMatch()) {
        const int month = monthNumber(m.captured(2));
        return month ? QDate(yearOf(m.captured(3), thisYear), month, m.captured(1).toInt()) : QDate();
    }
    return {};
}

} // namespace platform
