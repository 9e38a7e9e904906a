/*
 * Splits, builds and checks navigation links of the form label,address, and edits the list the
 * blog keeps of them. Addresses are stored with "," and ";" percent-encoded so they cannot clash
 * with the separators, while labels may not hold those characters at all. Both are checked against
 * what the document carries and against line breaks. The list editors keep the rule of at least
 * one element, where a lone empty element means no links, and each reports whether it changed the
 * list.
 */
#include "blog/navigationlink.h"

#include "blog/document.h"

#include <algorithm>

namespace {

bool isLineBreak(QChar c)
{
    // Covers the ASCII breaks, the Unicode line and paragraph separators, and NEL.
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator || c == QChar(0x85);
}

// A link is saved as a value of the document, and kept on one line.
bool refusedAnywhere(QChar c)
{
    // A character is refused when documentCarries turns it down or when it would break the line.
    return !documentCarries(c) || isLineBreak(c);
}

QChar firstOf(QStringView text, bool (*refused)(QChar))
{
    // Answers the first refused character, or a null QChar when every one passes, so callers test
    // isNull.
    for (QChar c : text) {
        if (refused(c))
            return c;
    }
    return QChar();
}

} // namespace

NavigationLink splitLink(QStringView link)
{
    // Only the first two comma-separated pieces count: "Home,a,b" gives label "Home" and address
    // "a". Text with no comma is all label.
    const qsizetype comma = link.indexOf(u',');
    if (comma < 0)
        return {link.toString(), QString()};
    QStringView rest = link.mid(comma + 1);
    const qsizetype next = rest.indexOf(u',');
    if (next >= 0)
        rest = rest.left(next);
    return {link.left(comma).toString(), rest.toString()};
}

QStringView linkLabel(QStringView link)
{
    const qsizetype comma = link.indexOf(u',');
    return comma < 0 ? link : link.left(comma);
}

QString storedAddress(QStringView address)
{
    QString stored;
    stored.reserve(address.size());
    // "a,b;c" is stored as "a%2Cb%3Bc", so splitLink later reads the whole address as one piece.
    for (QChar c : address) {
        if (c == u',')
            stored += u"%2C";
        else if (c == u';')
            stored += u"%3B";
        else
            stored += c;
    }
    return stored;
}

QString composeLink(QStringView label, QStringView address)
{
    // Only the address is encoded here. The label is not, so it must first have passed
    // refusedInLabel.
    return label.toString() + u',' + storedAddress(address);
}

QChar refusedInLabel(QStringView label)
{
    // Labels also refuse "," and ";", because unlike addresses they are never encoded.
    return firstOf(label, [](QChar c) { return c == u',' || c == u';' || refusedAnywhere(c); });
}

QChar refusedInAddress(QStringView address)
{
    // Addresses may hold "," and ";" since storedAddress escapes them.
    return firstOf(address, refusedAnywhere);
}

QString characterName(QChar c)
{
    if (c == u',')
        return QStringLiteral("a comma (,)");
    if (c == u';')
        return QStringLiteral("a semicolon (;)");
    if (c == u'\t')
        return QStringLiteral("a tab");
    if (isLineBreak(c))
        return QStringLiteral("a line break");
    // Other control characters are named by their decimal code. Any remaining character is shown
    // in curly quotes.
    if (c.category() == QChar::Other_Control)
        return QStringLiteral("the control character %1").arg(c.unicode());
    return QStringLiteral("\u201C%1\u201D").arg(c);
}

bool hasLinks(const QStringList &links)
{
    // Only the first element is tested: under the list's rule, a lone empty element is the one
    // case with no links.
    return !links.isEmpty() && !links.first().isEmpty();
}

bool storeLink(QStringList &links, int at, const QString &link)
{
    if (at < 0)
        return false;
    // Any index at or past the end appends, so a row beyond the array adds a link rather than
    // failing.
    if (at >= links.size()) {
        links.append(link);
        return true;
    }
    // Storing the same link again reports no change, so nothing is marked for saving.
    if (links.at(at) == link)
        return false;
    links[at] = link;
    return true;
}

bool removeLink(QStringList &links, int at)
{
    if (at < 0 || at >= links.size())
        return false;
    // The only element, empty, is what removing it would leave.
    if (links.size() == 1 && links.first().isEmpty())
        return false;
    links.removeAt(at);
    // Restores the rule that the list never has fewer than one element.
    if (links.isEmpty())
        links.append(QString());
    return true;
}

bool moveLink(QStringList &links, int from, int to)
{
    if (from < 0 || from >= links.size() || to < 0)
        return false;
    // In a 3-element list, moving 0 to 7 clamps to index 2, the last one.
    to = std::min<int>(to, links.size() - 1);
    if (from == to)
        return false;
    links.move(from, to);
    return true;
}
