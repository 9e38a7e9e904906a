#include "platform/textencoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
