#include "platform/textencoding.h"

#include <QStringList>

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

TextEncoder::TextEncoder(const TextEncoding &encoding)
    : m_encoder(encoding.internetName().toLatin1().constData(), QStringConverter::Flag::Stateless)
    // Qt's own Latin-1 encoder writes "?" for a character it has no code for
    // and does not report it; the others do.
    , m_latin1(QStringConverter::encodingForName(encoding.internetName().toLatin1().constData())
          == QStringConverter::Latin1)
    , m_ok(m_encoder.isValid())
{
}

bool TextEncoder::append(QStringView text, QByteArray &out)
{
    if (!m_ok)
        return false;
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
