#pragma once

#include "blog/document.h"
#include "publish/excerpt.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The blog as one publish sees it: a copy taken when the publish starts, so
// that building the pages never reads a window.
struct SiteBlog {
    // The document file's whole name; every file name of the site begins with it.
    QString selectedBlog;
    // Rows, settings, styles and links. The style strings are never empty.
    BlogDocument blog;
    bool useSidebar = false;
    bool showController = false;
};

// A publish of a blog read from a document file: every empty style string
// takes its element's default, as the editor does when it applies the styles.
SiteBlog siteOf(const QString &selectedBlog, BlogDocument blog);

// ---- names of the site's files ----

// The file name of each entry's page, in list order. A title is its own name
// where it is a safe file name; "/" and control characters become "-", blanks
// at its ends go (browsers drop them from an address), an empty name or one
// beginning with "." gets a leading "_", and a name longer than a file name
// may be is cut at a character. Where two entries would share a name, or an
// entry would take a name in `taken`, the later one gets " (2)", " (3)" …
QStringList entryPageNames(const QList<QStringList> &rows, const QStringList &taken = {});

// The name a picture or movie takes in the files folder: its own, but one
// beginning with "." gets a leading "_" as an entry's page does, since hosts
// commonly refuse names beginning with "." (and cut as a page name is, should
// that make it longer than a file name may be).
QString mediaCopyName(const QString &source);

// ---- texts put into pages ----

// Text shown as text: "&", "<" and ">" as character references.
QString htmlText(const QString &text);
// The user's own address inside an attribute: "&", "'", "\"", "<" and ">" as
// character references, nothing else changed.
QString attributeText(const QString &text);

// A file name inside an address, read by every browser as that name: each
// ASCII character a path segment may not hold as it stands, or that would end,
// redirect or be read as markup or a scheme in it ("'", "\"", "#", "?", "%",
// "&", "<", ">", ":", "\\", control characters …) percent-encoded. Blanks are
// encoded at the name's ends, and everywhere when `blanks` says so.
enum class Blanks { Keep, Encode };
QString addressName(const QString &name, Blanks blanks);

// The blog's place on its server, as the domain names it: the host, a port
// after ":" (with the ":"), and the folders after the first "/", each one
// folder name (empty ones left out).
struct DomainPlace {
    QString host;
    QString port;
    QStringList folders;
};
DomainPlace domainPlace(const QString &domain);

// Whether a navigation link leads somewhere relative to the page: it has no
// scheme and does not start with "/", "#" or "?".
bool isRelativeAddress(QStringView url);

// A style string as the page's style sheet writes it: a font size that is a
// bare number gets "px", which browsers need to keep the font at all, and
// every "<" becomes the CSS escape \3c (with its blank), so that no text can
// end the style element.
QString pageStyle(const QString &styleString);

// ---- the feed ----

// Text inside an XML element: "&", "<" and ">" escaped, and the characters
// XML cannot carry at all left out.
QString xmlText(const QString &text);

// Day and month names of feed dates:
// days 1 (Sunday) to 7, months 1 to 12; "" for any other number.
QString rssDayName(int weekday);
QString rssMonthName(int month);
