#include "blog/document.h"

#include "platform/background.h"
#include "platform/files.h"

#include <QFile>

namespace {

constexpr QChar kTerminator(15);
constexpr QChar kTab(9);
constexpr qsizetype kCells = 6;
constexpr QStringView kPrefs = u"BLOG PREFS";

// Appends a value so that it stays one field: TAB becomes a blank, the terminator is dropped.
void appendValue(QString &out, const QString &value)
{
    if (!value.contains(kTab) && !value.contains(kTerminator)) {
        out += value;
        return;
    }
    for (QChar c : value) {
        if (c == kTab)
            out += u' ';
        else if (c != kTerminator)
            out += c;
    }
}

void appendJoined(QString &out, const QStringList &values, QChar separator)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        platform::backgroundTask();
        if (i > 0)
            out += separator;
        appendValue(out, values.at(i));
    }
}

QStringList fillColors(QStringView v)
{
    QStringList colors(5, QString());
    qsizetype i = 0;
    for (QStringView piece : v.tokenize(u';')) {
        if (i == colors.size())
            break;
        colors[i++] = piece.toString();
    }
    return colors;
}

void addLinks(QStringList &links, QStringView v)
{
    bool first = true;
    for (QStringView piece : v.tokenize(u';')) {
        platform::backgroundTask();
        if (first && !links.isEmpty())
            links.first() = piece.toString();
        else
            links.append(piece.toString());
        first = false;
    }
}

// The key records, in the order they are written.
enum class Kind { Text, Number, Color, FillColors, Links };

struct KeyRecord {
    QStringView key;
    Kind kind;
    QString BlogDocument::*text = nullptr;
    int BlogDocument::*number = nullptr;
};

const KeyRecord kKeys[] = {
    {u"domainpath", Kind::Text, &BlogDocument::domainpath},
    {u"domainuser", Kind::Text, &BlogDocument::domainuser},
    {u"domainpass", Kind::Text, &BlogDocument::domainpass},
    {u"articleLength", Kind::Number, nullptr, &BlogDocument::articleLength},
    {u"articleCount", Kind::Number, nullptr, &BlogDocument::articleCount},
    {u"timeZone", Kind::Text, &BlogDocument::timeZone},
    {u"thebgColor", Kind::Color},
    {u"mastStyleString", Kind::Text, &BlogDocument::mastStyleString},
    {u"bodyStyleString", Kind::Text, &BlogDocument::bodyStyleString},
    {u"titleStyleString", Kind::Text, &BlogDocument::titleStyleString},
    {u"dateStyleString", Kind::Text, &BlogDocument::dateStyleString},
    {u"smallStyleString", Kind::Text, &BlogDocument::smallStyleString},
    {u"linkStyleString", Kind::Text, &BlogDocument::linkStyleString},
    {u"linkColorString", Kind::Text, &BlogDocument::linkColorString},
    {u"sidebarStyleString", Kind::Text, &BlogDocument::sidebarStyleString},
    {u"sidebarSetting", Kind::Text, &BlogDocument::sidebarSetting},
    {u"fontBgColors", Kind::FillColors},
    {u"linkString", Kind::Links},
};

void writeValue(QString &out, const KeyRecord &entry, const BlogDocument &blog)
{
    switch (entry.kind) {
    case Kind::Text:
        appendValue(out, blog.*entry.text);
        break;
    case Kind::Number:
        out += QString::number(blog.*entry.number);
        break;
    case Kind::Color:
        out += colorText(blog.thebgColor);
        break;
    case Kind::FillColors: {
        // Always five colours, so always four ";".
        QStringList colors = blog.fontBgColor.mid(0, 5);
        colors.resize(5);
        appendJoined(out, colors, u';');
        break;
    }
    case Kind::Links:
        appendJoined(out, blog.linkString, u';');
        break;
    }
}

void readValue(BlogDocument &blog, const KeyRecord &entry, QStringView value)
{
    switch (entry.kind) {
    case Kind::Text:
        blog.*entry.text = value.toString();
        break;
    case Kind::Number:
        blog.*entry.number = wholeNumber(value);
        break;
    case Kind::Color:
        blog.thebgColor = colorFromText(value);
        break;
    case Kind::FillColors:
        blog.fontBgColor = fillColors(value);
        break;
    case Kind::Links:
        addLinks(blog.linkString, value);
        break;
    }
}

qsizetype estimatedSize(const BlogDocument &blog)
{
    qsizetype size = 1024 + blog.blogmasthead.size();
    for (const QStringList &row : blog.rows) {
        for (const QString &cell : row)
            size += cell.size() + 1;
    }
    for (const QString &link : blog.linkString)
        size += link.size() + 1;
    return size;
}

// Field n (from 1) of a record; "" beyond the last field.
QStringView field(QStringView record, int n)
{
    for (QStringView part : record.tokenize(kTab)) {
        if (--n == 0)
            return part;
    }
    return {};
}

QStringList entryCells(QStringView record)
{
    QStringList cells;
    cells.reserve(kCells);
    qsizetype from = 0;
    while (cells.size() < kCells) {
        const qsizetype tab = record.indexOf(kTab, from);
        if (tab < 0) {
            cells.append(record.sliced(from).toString());
            break;
        }
        cells.append(record.sliced(from, tab - from).toString());
        from = tab + 1;
    }
    cells.resize(kCells);
    return cells;
}

void readKeyRecord(BlogDocument &blog, QStringView record)
{
    const QStringView key = field(record, 1);
    for (const KeyRecord &entry : kKeys) {
        if (key == entry.key) {
            readValue(blog, entry, field(record, 2));
            return;
        }
    }
}

TextEncoding encodingOrUtf8(const TextEncoding &encoding)
{
    return encoding.isValid() ? encoding : TextEncoding::fromName(QStringLiteral("UTF-8"));
}

} // namespace

QString writeBlogDocument(const BlogDocument &blog)
{
    QString out;
    out.reserve(estimatedSize(blog));
    appendValue(out, blog.blogmasthead);
    out += kTerminator;
    for (const QStringList &row : blog.rows) {
        platform::backgroundTask();
        for (qsizetype c = 0; c < kCells; ++c) {
            if (c > 0)
                out += kTab;
            if (c < row.size())
                appendValue(out, row.at(c));
        }
        out += kTerminator;
    }
    out += kPrefs;
    out += kTerminator;
    for (const KeyRecord &entry : kKeys) {
        if (entry.kind == Kind::Links && !blog.hasLinks())
            continue;
        out += entry.key;
        out += kTab;
        writeValue(out, entry, blog);
        out += kTerminator;
    }
    out += u"stop";
    out += kTerminator;
    return out;
}

BlogDocumentReading readBlogDocument(QStringView text, BlogDocument &blog)
{
    BlogDocumentReading reading;
    qsizetype position = 0;
    // The next record from the scan position on, or false when no terminator follows.
    auto nextRecord = [&](QStringView &record) {
        const qsizetype end = text.indexOf(kTerminator, position);
        if (end < 0)
            return false;
        record = text.sliced(position, end - position);
        position = end + 1;
        return true;
    };

    QStringView record;
    if (!nextRecord(record))
        return reading;
    reading.masthead = record.toString();
    if (!record.isEmpty())
        blog.blogmasthead = *reading.masthead;

    while (nextRecord(record)) {
        platform::backgroundTask();
        if (record == kPrefs) {
            reading.prefsRecord = true;
            break;
        }
        blog.rows.append(entryCells(record));
    }
    // A text without "BLOG PREFS" is no document, and its records are no settings.
    if (!reading.prefsRecord)
        return reading;
    while (nextRecord(record)) {
        platform::backgroundTask();
        readKeyRecord(blog, record);
    }
    return reading;
}

bool isBlogDocumentText(QStringView text)
{
    // The first record is the masthead path, so "BLOG PREFS" counts only after a terminator.
    static const QString needle = kTerminator + kPrefs.toString() + kTerminator;
    return text.contains(needle);
}

bool readDocumentFile(
    const QString &path, const TextEncoding &encoding, QString *text, QString *reason, bool *exact)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    // Bytes that are not valid in the encoding read as replacement characters:
    // the records, keys and numbers are ASCII and survive.
    *text = encodingOrUtf8(encoding).decode(bytes, exact);
    return true;
}

DocumentWrite writeDocumentFile(
    const QString &path, const QString &text, const TextEncoding &encoding, QString *reason)
{
    bool representable = false;
    const QByteArray bytes = encodingOrUtf8(encoding).encode(text, &representable);
    if (!representable)
        return DocumentWrite::Unrepresentable;
    return platform::replaceFile(path, bytes, reason) ? DocumentWrite::Written : DocumentWrite::Failed;
}
