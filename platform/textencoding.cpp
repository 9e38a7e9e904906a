#include "platform/textencoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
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
    QStringEncoder encoder(m_name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray bytes = encoder.encode(text);
    if (ok) {
        *ok = !encoder.hasError();
        // Qt's own Latin-1 encoder writes "?" for a character it has no code
        // for and does not report it; the others do.
        if (*ok && QStringConverter::encodingForName(m_name.toLatin1().constData()) == QStringConverter::Latin1)
            *ok = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 256; });
    }
    return bytes;
}

QString TextEncoding::decode(const QByteArray &bytes, bool *ok) const
{
    QStringDecoder decoder(m_name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        if (ok)
            *ok = false;
        return {};
    }
    QString text = decoder.decode(bytes);
    if (ok)
        *ok = !decoder.hasError();
    return text;
}
