#pragma once

#include "blog/textvalues.h"
#include "platform/textencoding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The blog as its document file holds it: the masthead, the entries and every
// blog-level setting.
struct BlogDocument {
    QString blogmasthead;
    // One row an entry, six cells: title, date text, picture path, body text,
    // entry masthead path, movie path.
    QList<QStringList> rows;
    QString domainpath;
    QString domainuser;
    QString domainpass;
    int articleLength = 0;
    int articleCount = 0;
    QString timeZone;
    RgbColor thebgColor;
    QString mastStyleString;
    QString bodyStyleString;
    QString titleStyleString;
    QString dateStyleString;
    QString smallStyleString;
    QString linkStyleString;
    QString linkColorString;
    QString sidebarStyleString;
    QString sidebarSetting;
    // Fill colours of masthead, title, date, small text and links.
    QStringList fontBgColor = QStringList(5, QString());
    // Navigation links, "label,URL"; an empty first element, or none, means no links.
    QStringList linkString = QStringList(1, QString());

    bool hasLinks() const { return !linkString.isEmpty() && !linkString.first().isEmpty(); }
    bool operator==(const BlogDocument &) const = default;
};

// The document text: records, each ended by character 15, their fields split
// by TAB. First the masthead path, then one record an entry, "BLOG PREFS",
// one "key TAB value" record a setting, and "stop". A TAB inside a value is
// written as a blank and a character 15 is dropped, so that every record reads
// back with its own fields.
QString writeBlogDocument(const BlogDocument &blog);

struct BlogDocumentReading {
    // The first record, when the text has one.
    std::optional<QString> masthead;
    // Whether a "BLOG PREFS" record followed it.
    bool prefsRecord = false;
};

// Reads the records of a document text into blog, in one pass from start to
// end: a non-empty masthead record replaces the masthead, each entry record
// adds a row after those blog holds, and each key record after "BLOG PREFS"
// sets its value (a key met twice: the later record wins; a further
// "linkString" record adds its links after those read). A missing field reads
// as empty text, extra fields are ignored, and text after the last terminator
// is not read.
BlogDocumentReading readBlogDocument(QStringView text, BlogDocument &blog);

// Whether a text is a blog document: a "BLOG PREFS" record follows its first record.
bool isBlogDocumentText(QStringView text);

// The document file. It carries no mark of its encoding: it is read and
// written in the one given, UTF-8 when none is.

// Reads the whole file and decodes it; false, with the reason, when it cannot be read.
// exact, when given, tells whether every byte was valid in the encoding: a byte
// that is not reads as a replacement character, and a save would keep that.
bool readDocumentFile(const QString &path, const TextEncoding &encoding, QString *text, QString *reason,
    bool *exact = nullptr);

enum class DocumentWrite { Written, Unrepresentable, Failed };

// Encodes the text and replaces the file with it in one write. When a
// character has no code in the encoding nothing is written; when the write
// fails (reason tells why) the old file stays as it was.
DocumentWrite writeDocumentFile(
    const QString &path, const QString &text, const TextEncoding &encoding, QString *reason = nullptr);
