/*
 * Tests the platform date helpers: shortDate and longDate write a day, parseDate reads typed text
 * against a given today, and fullYear widens a two-digit year. The fixed kToday of 9 March 2026
 * makes two-digit results independent of when the tests run. The cases cover round trips, accepted
 * spellings and texts that must give an invalid QDate.
 */
#include "platform/dates.h"

#include <gtest/gtest.h>

using platform::fullYear;
using platform::longDate;
using platform::parseDate;
using platform::shortDate;

namespace {
// Fixed reference day; its year decides the century of two-digit years.
const QDate kToday(2026, 3, 9);
}

TEST(Dates, whatTheProgramWritesReadsBackToTheSameDay)
{
    // Includes a leap day and years from 1931 to 2050, each read back from both written forms.
    const QDate days[] = {QDate(2026, 12, 14), QDate(2026, 1, 1), QDate(1999, 2, 28),
                          QDate(2024, 2, 29),  QDate(2050, 7, 4), QDate(1931, 10, 31)};
    for (const QDate &day : days) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(parseDate(shortDate(day), kToday), day);
        EXPECT_EQ(parseDate(longDate(day), kToday), day);
    }
}

TEST(Dates, writesAShortDateWithAFourDigitYearAndAnEnglishLongDate)
{
    EXPECT_EQ(shortDate(QDate(2026, 12, 14)), QStringLiteral("12/14/2026"));
    EXPECT_EQ(shortDate(QDate(2026, 3, 9)), QStringLiteral("3/9/2026"));
    EXPECT_EQ(longDate(QDate(2026, 12, 14)), QStringLiteral("Monday, December 14, 2026"));
    // An invalid date writes as an empty string.
    EXPECT_EQ(shortDate(QDate()), QString());
    EXPECT_EQ(longDate(QDate()), QString());
}

TEST(Dates, readsTheFormsAPersonTypes)
{
    const QDate day(2026, 12, 14);
    const char *forms[] = {
        "12/14/2026",
        "12/14/26",
        "2026-12-14",
        "December 14, 2026",
        "Dec 14, 2026",
        "dec. 14 2026",
        "14 December 2026",
        "14 Dec 2026",
        "14 dec, 2026",
        "  December   14,  2026 ",
        "Monday, December 14, 2026",
        "Mon, 14 Dec 2026",
        "Mon 12/14/2026",
        "DECEMBER 14, 2026",
    };
    for (const char *form : forms) {
        SCOPED_TRACE(form);
        EXPECT_EQ(parseDate(QString::fromLatin1(form), kToday), day);
    }
    // A four-letter Sept, a single-digit month or day and a leading zero also read.
    EXPECT_EQ(parseDate(QStringLiteral("Sept 3, 2026"), kToday), QDate(2026, 9, 3));
    EXPECT_EQ(parseDate(QStringLiteral("2026-1-5"), kToday), QDate(2026, 1, 5));
    EXPECT_EQ(parseDate(QStringLiteral("01/05/2026"), kToday), QDate(2026, 1, 5));
}

TEST(Dates, twoDigitYearsFallWithinEightyYearsBackAndNineteenAhead)
{
    // Qt's own short-date parsing would put "12/14/25" in 1925.
    EXPECT_EQ(parseDate(QStringLiteral("12/14/25"), kToday), QDate(2025, 12, 14));
    // With today in 2026, 76 lies 50 years back, within the eighty.
    EXPECT_EQ(parseDate(QStringLiteral("7/4/76"), kToday), QDate(1976, 7, 4));
    // With 2026 the window is 1946 to 2045, so 45 gives 2045 and 46 gives 1946; with 2090 it is
    // 2010 to 2109, so 9 gives 2109 and 10 gives 2010.
    struct Case {
        int twoDigits, thisYear, expected;
    } const cases[] = {
        {26, 2026, 2026}, {45, 2026, 2045}, {46, 2026, 1946}, {0, 2026, 2000},
        {99, 2026, 1999}, {5, 2090, 2105},  {10, 2090, 2010}, {9, 2090, 2109},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.twoDigits);
        EXPECT_EQ(fullYear(c.twoDigits, c.thisYear), c.expected);
    }
}

TEST(Dates, textsThatNameNoDayGiveAnInvalidDate)
{
    // Impossible days (2/30, month 13), missing or three-digit years, misspelt months, trailing
    // text and a weekday alone.
    const char *texts[] = {"",
                           "   ",
                           "someday",
                           "2/30/2026",
                           "13/1/2026",
                           "12/14",
                           "12/14/202",
                           "Smarch 14, 2026",
                           "14 Decembre 2026",
                           "2026-13-01",
                           "12-14-2026x",
                           "Friday"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseDate(QString::fromLatin1(text), kToday).isValid());
    }
}
