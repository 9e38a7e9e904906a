#include "publish/site.h"

#include "blog/elementstyle.h"
#include "blog/openedblog.h"

#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>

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

QString safeName(const QString &title)
{
    QString name;
    name.reserve(title.size());
    for (const QChar c : title)
        name += (c == u'/' || isControl(c.unicode())) ? QChar(u'-') : c;
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && name.at(first) == u' ')
        ++first;
    while (last > first && name.at(last - 1) == u' ')
        --last;
    name = name.mid(first, last - first);
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(u'_');
    return name;
}

bool isTagStart(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size())
        return true; // a "<" the cut leaves last may begin anything
    const QChar next = text.at(at + 1);
    return (next.unicode() < 0x80 && next.isLetter()) || next == u'/' || next == u'!' || next == u'?';
}

bool isReferenceChar(QChar c)
{
    return c == u'#' || (c.unicode() < 0x80 && c.isLetterOrNumber());
}

// Where a cut at `end` must go back to so that no tag, comment or character
// reference is split.
qsizetype cleanCut(const QString &body, qsizetype end)
{
    const QStringView cut = QStringView(body).left(end);
    const qsizetype comment = cut.lastIndexOf(u"<!--");
    if (comment >= 0 && cut.indexOf(u"-->", comment + 4) < 0)
        return cleanCut(body, comment);
    for (qsizetype lt = cut.lastIndexOf(u'<'); lt >= 0; lt = lt > 0 ? cut.lastIndexOf(u'<', lt - 1) : -1) {
        if (!isTagStart(body, lt))
            continue;
        if (cut.indexOf(u'>', lt) < 0)
            return lt;
        break;
    }
    const qsizetype amp = cut.lastIndexOf(u'&');
    if (amp >= 0 && end < body.size()) {
        bool inReference = true;
        for (qsizetype i = amp + 1; i < end && inReference; ++i)
            inReference = isReferenceChar(cut.at(i));
        const QChar next = body.at(end);
        if (inReference && (next == u';' || isReferenceChar(next)))
            return amp;
    }
    return end;
}

bool isVoidElement(QStringView name)
{
    static const char16_t *const names[] = {u"area",  u"base",  u"br",   u"col",  u"embed",
                                            u"hr",    u"img",   u"input", u"keygen", u"link",
                                            u"meta",  u"param", u"source", u"track", u"wbr"};
    for (const char16_t *known : names) {
        if (name.compare(QStringView(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The end tags of the elements a piece of HTML opens and does not close, innermost first.
QString closingTags(QStringView html)
{
    QVarLengthArray<QStringView, 16> open;
    qsizetype i = 0;
    while ((i = html.indexOf(u'<', i)) >= 0) {
        if (html.sliced(i).startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(u"-->", i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        const qsizetype gt = html.indexOf(u'>', i);
        if (gt < 0)
            break;
        const bool closing = i + 1 < html.size() && html.at(i + 1) == u'/';
        qsizetype n = i + (closing ? 2 : 1);
        const qsizetype nameStart = n;
        while (n < gt && html.at(n).unicode() < 0x80 && html.at(n).isLetterOrNumber())
            ++n;
        const QStringView name = html.sliced(nameStart, n - nameStart);
        if (!name.isEmpty()) {
            if (closing) {
                for (qsizetype at = open.size() - 1; at >= 0; --at) {
                    if (open.at(at).compare(name, Qt::CaseInsensitive) == 0) {
                        open.resize(at);
                        break;
                    }
                }
            } else if (html.at(gt - 1) != u'/' && !isVoidElement(name)) {
                open.append(name);
            }
        }
        i = gt + 1;
    }
    QString tags;
    for (qsizetype at = open.size() - 1; at >= 0; --at) {
        tags += u"</";
        tags += open.at(at).toString().toLower();
        tags += u'>';
    }
    return tags;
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
        const QString base = safeName(row.value(0));
        QString name = fitted(base, html);
        for (int n = 2; used.contains(name); ++n)
            name = fitted(base, QStringLiteral(" (%1)").arg(n) + html);
        used.insert(name);
        names.append(name);
    }
    return names;
}

QString htmlText(const QString &text)
{
    return escaped(text, [](QChar c) { return c == u'&' || c == u'<' || c == u'>'; });
}

QString attributeText(const QString &text)
{
    return escaped(text, [](QChar c) {
        return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'';
    });
}

QString addressName(const QString &name, Blanks blanks)
{
    const auto encoded = [blanks](QChar c) {
        switch (c.unicode()) {
        case u'\'':
        case u'"':
        case u'#':
        case u'?':
        case u'%':
        case u'&':
        case u'<':
        case u'>':
        case 0x7f:
            return true;
        case u' ':
            return blanks == Blanks::Encode;
        default:
            return c.unicode() < 0x20;
        }
    };
    if (std::none_of(name.cbegin(), name.cend(), encoded))
        return name;
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (encoded(c)) {
            static const char16_t hex[] = u"0123456789ABCDEF";
            out += u'%';
            out += QChar(hex[c.unicode() >> 4]);
            out += QChar(hex[c.unicode() & 0xf]);
        } else {
            out += c;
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

QString excerpt(const QString &body, int length)
{
    if (length <= 0)
        return {};
    qsizetype end = 0;
    for (int counted = 0; end < body.size() && counted < length; ++counted) {
        const bool pair
            = body.at(end).isHighSurrogate() && end + 1 < body.size() && body.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    const QString cut = body.left(cleanCut(body, end));
    return cut + closingTags(cut);
}

QString pageStyle(const QString &styleString)
{
    static const QRegularExpression bareSize(QStringLiteral(R"((font\s*:\s*\S+\s+)(\d+(?:\.\d+)?)(?=[\s;}]))"));
    QString style = styleString;
    return style.replace(bareSize, QStringLiteral("\\1\\2px"));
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
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(months[month - 1]) : QString();
}
