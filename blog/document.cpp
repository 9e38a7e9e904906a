#include "blog/document.h"

#include "platform/background.h"
#include "platform/files.h"

#include <QByteArrayView>
#include <QFile>

#include <iterator>
#include <utility>

namespace {

constexpr QChar kTerminator(15);
constexpr QChar kTab(9);
constexpr QStringView kPrefs = u"BLOG PREFS";

// Appends a value so that it stays one field: TAB becomes a blank, the terminator is dropped.
template <typename Out>
void appendValue(Out &out, const QString &value)
{
    if (!value.contains(kTab) && !value.contains(kTerminator)) {
        out += QStringView(value);
        return;
    }
    for (QChar c : value) {
        if (c == kTab)
            out += QChar(u' ');
        else if (c != kTerminator)
            out += c;
    }
}

template <typename Out>
void appendJoined(Out &out, const QStringList &values, QChar separator)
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

template <typename Out>
void writeValue(Out &out, const KeyRecord &entry, const BlogDocument &blog)
{
    switch (entry.kind) {
    case Kind::Text:
        appendValue(out, blog.*entry.text);
        break;
    case Kind::Number:
        out += QStringView(QString::number(blog.*entry.number));
        break;
    case Kind::Color:
        out += QStringView(colorText(blog.thebgColor));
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
    cells.reserve(EntryCells);
    qsizetype from = 0;
    while (cells.size() < EntryCells) {
        const qsizetype tab = record.indexOf(kTab, from);
        if (tab < 0) {
            cells.append(record.sliced(from).toString());
            break;
        }
        cells.append(record.sliced(from, tab - from).toString());
        from = tab + 1;
    }
    cells.resize(EntryCells);
    return cells;
}

// Which key record this is, or -1 for a record of no key ("stop" among them).
int keyOf(QStringView record)
{
    const QStringView key = field(record, 1);
    for (int i = 0; i < int(std::size(kKeys)); ++i) {
        if (key == kKeys[i].key)
            return i;
    }
    return -1;
}

TextEncoding encodingOrUtf8(const TextEncoding &encoding)
{
    return encoding.isValid() ? encoding : TextEncoding::fromName(QStringLiteral("UTF-8"));
}

// The document text, record by record. Out takes text (+=) and is told at
// the end of each record, and may stop the writing there by answering false.
template <typename Out>
bool writeRecords(const BlogDocument &blog, Out &out)
{
    appendValue(out, blog.blogmasthead);
    if (!out.endRecord())
        return false;
    for (const QStringList &row : blog.rows) {
        platform::backgroundTask();
        for (qsizetype c = 0; c < EntryCells; ++c) {
            if (c > 0)
                out += kTab;
            if (c < row.size())
                appendValue(out, row.at(c));
        }
        if (!out.endRecord())
            return false;
    }
    out += kPrefs;
    if (!out.endRecord())
        return false;
    for (const KeyRecord &entry : kKeys) {
        if (entry.kind == Kind::Links && !blog.hasLinks())
            continue;
        out += entry.key;
        out += kTab;
        writeValue(out, entry, blog);
        if (!out.endRecord())
            return false;
    }
    out += QStringView(u"stop");
    return out.endRecord();
}

struct TextOut {
    QString &text;

    void operator+=(QStringView piece) { text += piece; }
    void operator+=(QChar c) { text += c; }
    bool endRecord()
    {
        text += kTerminator;
        return true;
    }
};

// Encodes the text a few records at a time and writes the bytes as they come,
// through two buffers that are filled and emptied again: fresh memory costs
// more than the encoding, so none is taken for the document as a whole.
class EncodedFileOut {
public:
    EncodedFileOut(const QString &path, const TextEncoding &encoding)
        : m_file(path)
        , m_encoder(encoding)
    {
        m_text.reserve(kPiece + 4096);
    }

    void operator+=(QStringView piece) { m_text += piece; }
    void operator+=(QChar c) { m_text += c; }
    bool endRecord()
    {
        m_text += kTerminator;
        return m_text.size() < kPiece || writeOut();
    }
    // Writes what is left and puts the file in place.
    bool finish() { return writeOut() && m_file.commit(); }

    bool representable() const { return m_encoder.ok(); }
    QString reason() const { return m_file.reason(); }
    QByteArray digest() const { return m_digest.result(); }

private:
    static constexpr qsizetype kPiece = 32 * 1024;

    bool writeOut()
    {
        m_bytes.resize(0);
        const bool written = m_encoder.append(m_text, m_bytes) && m_file.write(m_bytes);
        m_digest.add(m_bytes);
        m_text.resize(0);
        return written;
    }

    platform::FileReplacement m_file;
    TextEncoder m_encoder;
    QString m_text;
    QByteArray m_bytes;
    platform::ContentDigest m_digest;
};

} // namespace

bool documentCarries(QChar c)
{
    return c != kTab && c != kTerminator;
}

QString writeBlogDocument(const BlogDocument &blog)
{
    QString text;
    text.reserve(estimatedSize(blog));
    TextOut out {text};
    writeRecords(blog, out);
    return text;
}

void BlogDocumentReader::read(QStringView text)
{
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
    if (!m_reading.masthead) {
        if (!nextRecord(record))
            return;
        m_reading.masthead = record.toString();
    }
    while (!m_reading.prefsRecord && nextRecord(record)) {
        platform::backgroundTask();
        if (record == kPrefs)
            m_reading.prefsRecord = true;
        else
            m_rows.append(entryCells(record));
    }
    while (nextRecord(record)) {
        platform::backgroundTask();
        if (const int key = keyOf(record); key >= 0)
            m_settings.append({key, field(record, 2).toString()});
    }
}

void BlogDocumentReader::putInto(BlogDocument &blog)
{
    if (m_reading.masthead && !m_reading.masthead->isEmpty())
        blog.blogmasthead = *m_reading.masthead;
    if (blog.rows.isEmpty())
        blog.rows = std::move(m_rows);
    else
        blog.rows.append(std::move(m_rows));
    m_rows = {};
    // A text without "BLOG PREFS" is no document, and its records are no settings.
    for (const auto &[key, value] : std::as_const(m_settings))
        readValue(blog, kKeys[key], value);
}

BlogDocumentReading readBlogDocument(QStringView text, BlogDocument &blog)
{
    BlogDocumentReader reader;
    reader.read(text);
    reader.putInto(blog);
    return reader.reading();
}

DocumentRead readDocumentFile(const QString &path, const TextEncoding &given, BlogDocumentReader &reader,
                              DocumentFileReading &reading)
{
    // Unbuffered: the pieces below are the only buffer, and a check reads no more than it asks for.
    // A pipe or a device named as a document is refused, never waited on.
    platform::PlainFileReading plain(path);
    QFile file;
    if (!plain.handTo(file, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        reading.reason = plain.isOpen() ? file.errorString() : plain.reason();
        return DocumentRead::Failed;
    }
    const TextEncoding encoding = encodingOrUtf8(given);
    TextDecoder decoder(encoding);
    // Where the terminator is a byte of its own, the file is read a piece at a
    // time, cut after its last terminator; else it is read whole.
    const bool inPieces = encoding.keepsAsciiBytes();
    constexpr qint64 kFirstPiece = 4096;
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray bytes;
    bytes.reserve(kFirstPiece + kPiece);
    QString text;
    qint64 want = kFirstPiece;
    // Each piece after the first starts with the terminator that ended the one
    // before it, which is not read again: the decoder takes the start of every
    // piece for the start of a text, and would drop a character there that
    // looks like a byte order mark.
    qsizetype lead = 0;
    platform::ContentDigest digest;
    for (;;) {
        platform::backgroundTask();
        const qsizetype kept = bytes.size();
        bytes.resize(kept + want);
        const qint64 got = file.read(bytes.data() + kept, want);
        if (got < 0) {
            reading.reason = file.errorString();
            return DocumentRead::Failed;
        }
        bytes.resize(kept + got);
        reading.bytesRead += got;
        digest.add(QByteArrayView(bytes).sliced(kept));
        if (want == kFirstPiece && reading.textOnly && bytes.contains('\0'))
            return DocumentRead::NotText;
        if (got == 0)
            break;
        want = kPiece;
        if (!inPieces)
            continue;
        // The bytes kept from before hold no terminator but the lead: they were cut after the last one.
        const qsizetype last = QByteArrayView(bytes).sliced(kept).lastIndexOf(char(kTerminator.unicode()));
        if (last < 0)
            continue;
        const qsizetype records = kept + last + 1;
        text.resize(0);
        decoder.append(QByteArrayView(bytes).first(records), text);
        reader.read(QStringView(text).sliced(lead));
        bytes.remove(0, records - 1);
        lead = 1;
    }
    // What follows the last terminator is no record, but its bytes count for exactness.
    text.resize(0);
    decoder.append(bytes, text);
    reader.read(QStringView(text).sliced(lead));
    reading.exact = decoder.ok();
    reading.digest = digest.result();
    return DocumentRead::Read;
}

DocumentWrite writeDocumentFile(const QString &path, const BlogDocument &blog, const TextEncoding &encoding,
                                QString *reason, QByteArray *digest)
{
    EncodedFileOut out(path, encodingOrUtf8(encoding));
    if (writeRecords(blog, out) && out.finish()) {
        if (digest)
            *digest = out.digest();
        return DocumentWrite::Written;
    }
    // Dropping out without a commit leaves the old file as it was.
    if (!out.representable())
        return DocumentWrite::Unrepresentable;
    if (reason)
        *reason = out.reason();
    return DocumentWrite::Failed;
}
