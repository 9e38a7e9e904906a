/*
 * Main's publishing members: publishBlog and previewBlog do nothing, and the two date helpers turn
 * numbers into English abbreviations.
 */
#include "blog/ui/main.h"

// Publishing the blog as a site, the preview offer and the upload.

void Main::publishBlog() {}
void Main::previewBlog(const QString &) {}

QString Main::getTheDay(int weekday) const
{
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // Days count from 1 for Sunday: 1 gives "Sun", 7 gives "Sat", and 0 or 8 give an empty string.
    return weekday >= 1 && weekday <= 7 ? QString::fromLatin1(days[weekday - 1]) : QString();
}

QString Main::getTheMonth(int month) const
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(months[month - 1]) : QString();
}

