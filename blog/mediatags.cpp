/*
 * Builds the HTML snippets that entries receive: movie, image and link tags, each attribute value
 * passed through attributeValue. It also checks whether a body's first tag begins inside the
 * excerpt length.
 */
#include "blog/mediatags.h"

namespace mediatags {

namespace {

// The movie player's bar below the picture.
constexpr int kControllerHeight = 16;

} // namespace

QString attributeValue(const QString &value)
{
    QString escaped;
    // The two extra characters are the quotes; each escaped character grows the string further.
    escaped.reserve(value.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        default:
            // Other characters pass unchanged, single quotes included; they cannot end a value
            // that is always in double quotes.
            escaped += c;
        }
    }
    escaped += QLatin1Char('"');
    return escaped;
}

QString movieTag(const QString &fileName, QSize frame)
{
    // The height adds kControllerHeight, so a 320×240 frame gives width "320" and height "256".
    // Numbers and fixed words go through attributeValue too.
    return QLatin1String("<embed src=") + attributeValue(fileName) + QLatin1String(" width=")
        + attributeValue(QString::number(frame.width())) + QLatin1String(" height=")
        + attributeValue(QString::number(frame.height() + kControllerHeight)) + QLatin1String(" controller=")
        + attributeValue(QStringLiteral("true")) + QLatin1String(" autostart=")
        + attributeValue(QStringLiteral("false")) + QLatin1String(" kioskmode=")
        + attributeValue(QStringLiteral("true")) + QLatin1Char('>');
}

QString imageTag(const QString &fileName)
{
    return QLatin1String("<img src=") + attributeValue(fileName) + QLatin1Char('>');
}

QString linkTag(const QString &url, const QString &linkedText)
{
    // The linked text goes in unescaped, so any markup in the selection stays markup inside the
    // anchor.
    return QLatin1String("<a href=") + attributeValue(url) + QLatin1Char('>') + linkedText + QLatin1String("</a>");
}

bool tagInExcerpt(QStringView body, int excerptLength)
{
    // Adding 1 turns the index of "<" into its 1-based position, and a missing "<" (index -1) into
    // 0, which the first test refuses. For "ab<i>", the position is 3: with length 5 the answer is
    // true, and with length 3 it is false.
    const qsizetype position = body.indexOf(QLatin1Char('<')) + 1;
    return position > 0 && position < excerptLength;
}

} // namespace mediatags
