#pragma once

#include <QDate>
#include <QString>

namespace platform {

// Date texts. An entry keeps its date exactly as typed; these read a day out
// of such a text and write a day as text. The forms are US English whatever
// the machine's language, so a blog reads back the same on every machine.

// "12/14/2026": month, day and a four-digit year.
QString shortDate(QDate date);

// "Monday, December 14, 2026".
QString longDate(QDate date);

// The day a date text names, or an invalid date when it names none. Reads
// every form written above and the common typed ones: "12/14/2026",
// "12/14/26", "2026-12-14", "December 14, 2026", "Dec 14, 2026",
// "14 December 2026", each also after a weekday ("Mon, …"). Letter case and
// extra blanks do not matter. A two-digit year is read by fullYear() around
// the year of `today`.
QDate parseDate(const QString &text, QDate today = QDate::currentDate());

// The year a two-digit year stands for: the one from 80 years before `thisYear`
// to 19 years after it ("26" in 2026 is 2026, "50" is 1950, "40" is 2040).
int fullYear(int twoDigitYear, int thisYear);

} // namespace platform
