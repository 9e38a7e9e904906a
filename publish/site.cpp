#include "publish/site.h"

#include "blog/elementstyle.h"
#include "blog/openedblog.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype kLongestFileName = 255; // bytes in UTF-8

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Cuts a name so that it and the ending together fit a file name, never inside a character.
QString fitted(const QString &name, const QString &ending)
{
    qsizetype room = kLongestFileName - ending.toUtf8().size();
    qsizetype end = 0;
    for (const char32_t c : QStringView(name).toUcs4()) {
        const qsizetype bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes > room)
            break;
        room -= bytes;
        end += c >= 0x10000 ? 2 : 1;
    }
    return name.left(end) + ending;
}

// Where a text begins and ends without the blanks at its ends.
std::pair<qsizetype, qsizetype> betweenEndBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return {first, last};
}

// A name every host takes and a browser's address can name: an empty one, or
// one a host would hide or refuse for its leading ".", gets a leading "_".
QString servedName(QString name)
{
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(u'_');
    return name;
}

QString safeName(const QString &title)
{
    QString name;
    name.reserve(title.size());
    for (const QChar c : title)
        name += (c == u'/' || isControl(c.unicode())) ? QChar(u'-') : c;
    const auto [first, last] = betweenEndBlanks(name);
    return servedName(name.mid(first, last - first));
}

void appendEscaped(QString &out, QChar c)
{
    switch (c.unicode()) {
    case u'&':
        out += QStringLiteral("&amp;");
        break;
    case u'<':
        out += QStringLiteral("&lt;");
        break;
    case u'>':
        out += QStringLiteral("&gt;");
        break;
    case u'"':
        out += QStringLiteral("&quot;");
        break;
    case u'\'':
        out += QStringLiteral("&#39;");
        break;
    default:
        out += c;
    }
}

template <class Escapes>
QString escaped(const QString &text, Escapes escapes)
{
    // Most texts need nothing: they are handed back without a copy.
    if (std::none_of(text.cbegin(), text.cend(), escapes))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (escapes(text.at(i))) {
            out.append(QStringView(text).sliced(run, i - run));
            appendEscaped(out, text.at(i));
            run = i + 1;
        }
    }
    out.append(QStringView(text).sliced(run));
    return out;
}

} // namespace

SiteBlog siteOf(const QString &selectedBlog, BlogDocument blog)
{
    // A link colour the palette set stays; a blog without one takes its link style's.
    if (blog.linkColorString.isEmpty())
        settleStyles(blog);
    else
        fillDefaultStyles(blog);
    while (blog.fontBgColor.size() < 5)
        blog.fontBgColor.append(QString());
    SiteBlog site;
    site.selectedBlog = selectedBlog;
    site.useSidebar = blog.sidebarSetting == QLatin1String("on");
    site.blog = std::move(blog);
    return site;
}

QStringList entryPageNames(const QList<QStringList> &rows, const QStringList &taken)
{
    static const QString html = QStringLiteral(".html");
    QSet<QString> used(taken.cbegin(), taken.cend());
    QStringList names;
    names.reserve(rows.size());
    for (const QStringList &row : rows) {
        const QString base = safeName(row.value(TitleCell));
        QString name = fitted(base, html);
        for (int n = 2; used.contains(name); ++n)
            name = fitted(base, QStringLiteral(" (%1)").arg(n) + html);
        used.insert(name);
        names.append(name);
    }
    return names;
}

QString mediaCopyName(const QString &source)
{
    const QString name = QFileInfo(source).fileName();
    const QString served = servedName(name);
    // Only a name that grew can be too long for a file name. The stem gives
    // way and the extension stays, as hosts tell a file's type by it; the dot
    // the name began with starts no extension, and no type is told by a
    // longer one than this.
    constexpr qsizetype kLongestExtension = 32;
    if (served == name)
        return name;
    const qsizetype dot = served.lastIndexOf(u'.');
    QString extension = dot > 1 ? served.mid(dot) : QString();
    if (extension.toUtf8().size() > kLongestExtension)
        extension.clear();
    return fitted(served.chopped(extension.size()), extension);
}

QString htmlText(const QString &text)
{
    return escaped(text, [](QChar c) { return c == u'&' || c == u'<' || c == u'>'; });
}

QString attributeText(const QString &text)
{
    return escaped(text, [](QChar c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\''; });
}

DomainPlace domainPlace(const QString &domain)
{
    const qsizetype slash = domain.indexOf(u'/');
    const QString hostAndPort = slash < 0 ? domain : domain.left(slash);
    const qsizetype colon = hostAndPort.indexOf(u':');
    DomainPlace place;
    place.host = colon < 0 ? hostAndPort : hostAndPort.left(colon);
    place.port = colon < 0 ? QString() : hostAndPort.mid(colon);
    if (slash >= 0)
        place.folders = domain.mid(slash + 1).split(u'/', Qt::SkipEmptyParts);
    return place;
}

QString addressName(const QString &name, Blanks blanks)
{
    // A browser drops blanks at an address's ends, so there they are always encoded.
    const std::pair<qsizetype, qsizetype> inner = betweenEndBlanks(name);
    const qsizetype first = inner.first;
    const qsizetype last = inner.second;
    const auto encoded = [&](qsizetype i) {
        const char16_t c = name.at(i).unicode();
        if (c == u' ')
            return blanks == Blanks::Encode || i < first || i >= last;
        // Beyond ASCII every character but the controls goes as it is: the page
        // is UTF-8, and so is the address a browser makes.
        if (c >= 0x80)
            return c <= 0x9f;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            return false;
        // What a path may hold and no browser reads as anything else; "&" and "'" are left out for the markup.
        return !QStringView(u"-._~!$()*+,;=@").contains(QChar(c));
    };
    qsizetype i = 0;
    while (i < name.size() && !encoded(i))
        ++i;
    if (i == name.size())
        return name;
    QString out = name.left(i);
    out.reserve(name.size() + 8);
    for (; i < name.size(); ++i) {
        if (encoded(i)) {
            static const char16_t hex[] = u"0123456789ABCDEF";
            const char16_t c = name.at(i).unicode();
            // The controls beyond ASCII (U+0080 to U+009F) are two bytes in UTF-8, the first C2.
            if (c >= 0x80)
                out += QStringLiteral("%C2");
            out += u'%';
            out += QChar(hex[c >> 4]);
            out += QChar(hex[c & 0xf]);
        } else {
            out += name.at(i);
        }
    }
    return out;
}

bool isRelativeAddress(QStringView url)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QStringView address = url.trimmed();
    if (address.startsWith(u'/') || address.startsWith(u'#') || address.startsWith(u'?'))
        return false;
    return !scheme.match(address).hasMatch();
}

QString pageStyle(const QString &styleString)
{
    static const QRegularExpression bareSize(QStringLiteral(R"((font\s*:\s*\S+\s+)(\d+(?:\.\d+)?|\.\d+)(?=[\s;}]))"));
    QString style = styleString;
    style.replace(bareSize, QStringLiteral("\\1\\2px"));
    // No text of the blog may end the style element: "<" goes as the escape that CSS reads as "<".
    return style.replace(u'<', QStringLiteral("\\3c "));
}

QString xmlText(const QString &text)
{
    const auto plain = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 ? u != u'&' && u != u'<' && u != u'>' && !c.isSurrogate() && u < 0xFFFE
                         : u == 0x9 || u == 0xA || u == 0xD;
    };
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size() + 64);
    qsizetype run = 0;
    const auto flush = [&](qsizetype upTo) { out.append(QStringView(text).sliced(run, upTo - run)); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (plain(c))
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // a pair is one character XML carries
            continue;
        }
        flush(i);
        run = i + 1;
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'<' || u == u'>')
            appendEscaped(out, c);
        // anything else has no way into XML, not even as a reference
    }
    flush(text.size());
    return out;
}

QString rssDayName(int weekday)
{
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return weekday >= 1 && weekday <= 7 ? QString::fromLatin1(days[weekday - 1]) : QString();
}

QString rssMonthName(int month)
{
    static const char *const months[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(months[month - 1]) : QString();
}
