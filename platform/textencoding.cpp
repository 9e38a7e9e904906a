#include "platform/textencoding.h"

#include <QHash>
#include <QStringList>

#include <mutex>

#include <langinfo.h>
#include <locale.h>

namespace {

TextEncoding &systemDefaultOverride()
{
    static TextEncoding encoding;
    return encoding;
}

// The character set of the user's locale, as the environment (LC_ALL,
// LC_CTYPE, LANG) names it, without touching the program's own locale.
QString localeCodeset()
{
    locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (!locale)
        return {};
    const QString codeset = QString::fromLatin1(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
    return codeset;
}

// Converts input onto the end of out, which keeps its memory from call to
// call; false when the converter met something it could not convert.
template <typename Converter, typename Input, typename Buffer>
bool appendConverted(Converter &converter, Input input, Buffer &out)
{
    const qsizetype start = out.size();
    out.resize(start + converter.requiredSpace(input.size()));
    const auto *end = converter.appendToBuffer(out.data() + start, input);
    out.resize(end - out.constData());
    return !converter.hasError();
}

} // namespace

#include <algorithm>

TextEncoding TextEncoding::fromName(const QString &internetName)
{
    const QString name = internetName.trimmed();
    if (name.isEmpty())
        return {};
    // QStringConverter::encodingForName knows only Qt's built-in encodings;
    // building a converter by name also reaches ICU's ("macintosh").
    QStringEncoder probe(name.toLatin1().constData());
    if (!probe.isValid())
        return {};
    return TextEncoding(name);
}

TextEncoding TextEncoding::systemDefault()
{
    if (systemDefaultOverride().isValid())
        return systemDefaultOverride();
    static const TextEncoding locale = fromLocaleCodeset(localeCodeset());
    return locale;
}

void TextEncoding::setSystemDefault(const TextEncoding &encoding)
{
    systemDefaultOverride() = encoding;
}

TextEncoding TextEncoding::fromLocaleCodeset(const QString &codeset)
{
    static const QStringList asciiNames
        = {QStringLiteral("ANSI_X3.4-1968"), QStringLiteral("ASCII"), QStringLiteral("US-ASCII")};
    const TextEncoding utf8(QStringLiteral("UTF-8"));
    if (asciiNames.contains(codeset, Qt::CaseInsensitive))
        return utf8;
    const TextEncoding encoding = fromName(codeset);
    return encoding.isValid() ? encoding : utf8;
}

QByteArray TextEncoding::encode(const QString &text, bool *ok) const
{
    QByteArray bytes;
    TextEncoder encoder(*this);
    const bool encoded = encoder.append(text, bytes);
    if (ok)
        *ok = encoded;
    return bytes;
}

QString TextEncoding::decode(const QByteArray &bytes, bool *ok) const
{
    QString text;
    TextDecoder decoder(*this);
    const bool decoded = decoder.append(bytes, text);
    if (ok)
        *ok = decoded;
    return text;
}

bool TextEncoding::keepsAsciiBytes() const
{
    QString ascii;
    QByteArray expected;
    for (char c = 1; c < 127; ++c) {
        ascii += QLatin1Char(c);
        expected += c;
    }
    bool ok = false;
    return encode(ascii, &ok) == expected && ok;
}

namespace {

// The byte of each character in an encoding where each of the 256 bytes reads
// as a character of its own, and that character writes back as that byte;
// nothing for any other encoding.
std::shared_ptr<const std::vector<qint16>> singleByteTable(const QString &name)
{
    static std::mutex guard;
    static QHash<QString, std::shared_ptr<const std::vector<qint16>>> tables;
    const std::lock_guard<std::mutex> lock(guard);
    const QString key = name.toLower();
    if (const auto found = tables.constFind(key); found != tables.cend())
        return *found;

    std::shared_ptr<const std::vector<qint16>> made;
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    QStringDecoder decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    const QString chars = decoder.isValid() ? decoder.decode(bytes) : QString();
    QStringEncoder encoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (chars.size() == 256 && !decoder.hasError() && !chars.contains(QChar(QChar::ReplacementCharacter))
        && encoder.isValid() && encoder.encode(chars) == bytes && !encoder.hasError()) {
        auto table = std::make_shared<std::vector<qint16>>(65536, qint16(-1));
        for (int b = 0; b < 256; ++b)
            (*table)[chars.at(b).unicode()] = qint16(b);
        made = std::move(table);
    }
    tables.insert(key, made);
    return made;
}

} // namespace

TextEncoder::TextEncoder(const TextEncoding &encoding)
    : m_encoder(encoding.internetName().toLatin1().constData(), QStringConverter::Flag::Stateless)
    // Qt's own Latin-1 encoder writes "?" for a character it has no code for
    // and does not report it; the others do.
    , m_latin1(QStringConverter::encodingForName(encoding.internetName().toLatin1().constData())
               == QStringConverter::Latin1)
    , m_ok(m_encoder.isValid())
{
    if (m_ok)
        m_table = singleByteTable(encoding.internetName());
}

bool TextEncoder::appendByTable(QStringView text, QByteArray &out) const
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *next = out.data() + start;
    const std::vector<qint16> &table = *m_table;
    for (QChar c : text) {
        const qint16 byte = table[c.unicode()];
        if (byte < 0) {
            out.resize(start);
            return false;
        }
        *next++ = char(byte);
    }
    return true;
}

bool TextEncoder::append(QStringView text, QByteArray &out)
{
    if (!m_ok)
        return false;
    // A character without a byte is left to the converter, which writes what it writes for one and tells.
    if (m_table && appendByTable(text, out))
        return true;
    if (!appendConverted(m_encoder, text, out))
        m_ok = false;
    if (m_latin1 && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 255; }))
        m_ok = false;
    return m_ok;
}

TextDecoder::TextDecoder(const TextEncoding &encoding)
    : m_decoder(encoding.internetName().toLatin1().constData(), QStringConverter::Flag::Stateless)
    , m_ok(m_decoder.isValid())
{
}

bool TextDecoder::append(QByteArrayView bytes, QString &out)
{
    if (!m_decoder.isValid())
        return false;
    if (!appendConverted(m_decoder, bytes, out))
        m_ok = false;
    return m_ok;
}
