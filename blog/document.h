#pragma once

#include "blog/textvalues.h"
#include "platform/textencoding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The cells of an entry's row, in order: title, date text, picture path, body
// text, entry masthead path, movie path. EntryCells is how many there are.
enum EntryCell { TitleCell, DateCell, PictureCell, BodyCell, MastheadCell, MovieCell, EntryCells };

// The blog as its document file holds it: the masthead, the entries and every
// blog-level setting.
struct BlogDocument {
    QString blogmasthead;
    // One row an entry, its cells in EntryCell order.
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

// Whether a value can hold c and read back with it: false for TAB and
// character 15, which the writer changes or drops.
bool documentCarries(QChar c);

struct BlogDocumentReading {
    // The first record, when the text has one.
    std::optional<QString> masthead;
    // Whether a "BLOG PREFS" record followed it: only then is the text a blog document.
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

// Reads a document's records as its text arrives, piece by piece, and keeps
// what they say (never the text itself) until it is put into a blog.
class BlogDocumentReader {
public:
    // Reads the records that end in text; a piece after its last terminator is not read.
    void read(QStringView text);
    const BlogDocumentReading &reading() const { return m_reading; }
    // Puts what was read into blog as readBlogDocument does; the rows move over.
    void putInto(BlogDocument &blog);

private:
    BlogDocumentReading m_reading;
    QList<QStringList> m_rows;
    // The key records read after "BLOG PREFS", in order: which key, and its value.
    QList<std::pair<int, QString>> m_settings;
};

// The document file. It carries no mark of its encoding: it is read and
// written in the one given, UTF-8 when none is.

enum class DocumentRead { Read, NotText, Failed };

struct DocumentFileReading {
    // Given: pictures, movies and sound hold a zero byte near their start, which
    // no text does; with textOnly such a file is NotText, and is read no further.
    bool textOnly = false;
    // Whether every byte was valid in the encoding: a byte that is not reads as
    // a replacement character, and a save would keep that.
    bool exact = true;
    qint64 bytesRead = 0;
    // The fingerprint of every byte read, once the whole file is.
    QByteArray digest;
    // Why the file could not be read.
    QString reason;
};

// Reads the file into reader a piece at a time: never more of its bytes and
// text is held than a piece of the file, besides what reader keeps.
DocumentRead readDocumentFile(const QString &path, const TextEncoding &encoding, BlogDocumentReader &reader,
                              DocumentFileReading &reading);

enum class DocumentWrite { Written, Unrepresentable, Failed };

// Writes the blog's document text into the file, encoding it record by record
// into a small buffer and writing that as it fills: the old file is replaced
// only once the new one is whole on disk. When a character has no code in the
// encoding, or a write fails (reason tells why), the old file stays as it was.
// digest, when given, takes the fingerprint of the bytes written.
DocumentWrite writeDocumentFile(const QString &path, const BlogDocument &blog, const TextEncoding &encoding,
                                QString *reason = nullptr, QByteArray *digest = nullptr);
