#include "publish/pages.h"

#include "platform/background.h"
#include "platform/dates.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Appends UTF-8 pieces to a page; line() ends the line with a carriage return.
class Out {
public:
    explicit Out(QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    Out &operator<<(const char *literal)
    {
        m_bytes.append(literal);
        return *this;
    }
    Out &operator<<(const QString &text)
    {
        m_bytes.append(text.toUtf8());
        return *this;
    }
    Out &operator<<(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    Out &line()
    {
        m_bytes.append('\r');
        return *this;
    }
    template <class... Pieces>
    Out &line(const Pieces &...pieces)
    {
        (*this << ... << pieces);
        return line();
    }

private:
    QByteArray &m_bytes;
};

QString webAddress(const QString &domain)
{
    return QStringLiteral("http://www.") + domain + u'/';
}

QString longDateOf(const QString &dateText)
{
    return platform::longDate(platform::parseDate(dateText));
}

} // namespace

SitePages::SitePages(const SiteBlog &site, MediaCopier *copier, MovieSizer movieSize)
    : m_site(site)
    , m_copier(copier)
    , m_movieSize(std::move(movieSize))
    , m_filesFolder(site.selectedBlog + QStringLiteral("_files"))
    , m_archiveName(site.selectedBlog + QStringLiteral("_archive.html"))
    , m_entryNames(::entryPageNames(site.blog.rows, {m_archiveName}))
{
    m_entryHeadStart = headStart();
    m_entryHeadEnd = headEnd(Kind::Entry);
    if (site.useSidebar)
        m_sidebar = sidebar();
    if (m_copier)
        m_copier->keepClearOf(filesFolderPageNames());
}

QStringList SitePages::filesFolderPageNames() const
{
    return m_entryNames + QStringList {m_archiveName, QStringLiteral("rss.xml")};
}

QString SitePages::placed(const QString &source)
{
    return m_copier ? m_copier->place(source) : QFileInfo(source).fileName();
}

// ---- the head, from the document type to the navigation links ----

QByteArray SitePages::headStart() const
{
    QByteArray bytes;
    Out(bytes)
        .line("<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN'>")
        .line("<html>")
        .line("<head>")
        .line("<meta http-equiv='Content-Type' content='text/html; charset=UTF-8' />")
        << "<title>";
    return bytes;
}

QByteArray SitePages::headEnd(Kind kind) const
{
    QByteArray bytes;
    Out out(bytes);
    out << "</title>";
    out.line();
    if (kind != Kind::Entry) {
        const Blanks blanks = kind == Kind::Front ? Blanks::Encode : Blanks::Keep;
        out.line("<link rel=\"alternate\" type=\"application/rss+xml\" title=\"RSS\" href=\"",
                 attributeText(webAddress(m_site.blog.domainpath)), addressName(m_filesFolder, blanks),
                 "/rss.xml\">");
    }
    out << styleSheet(kind);
    out.line("</head>").line("<body class='bodyType'>").line("<table width=710 align=center>").line("<tr>");
    out << linksCell(kind);
    out.line("</tr>");
    return bytes;
}

QByteArray SitePages::styleSheet(Kind kind) const
{
    const BlogDocument &blog = m_site.blog;
    QByteArray bytes;
    Out out(bytes);
    out.line("<style>");
    out.line("a ", kind == Kind::Entry ? pageStyle(blog.linkStyleString) : blog.linkColorString);
    out.line("a:hover {color:red}");
    const auto rule = [&](const char *name, const QString &style, const QString &fill, const char *padding) {
        QString declarations = pageStyle(style);
        declarations.chop(1);
        out << name << declarations;
        if (!fill.isEmpty())
            out << "; background:RGB(" << fill << "); padding:" << padding;
        out.line("}");
    };
    const QStringList &fills = blog.fontBgColor;
    rule(".linkType ", blog.linkStyleString, fills.value(4), "5px");
    rule(".mastType ", blog.mastStyleString, fills.value(0), "7px");
    rule(".titleType ", blog.titleStyleString, fills.value(1), "5px");
    rule(".dateType ", blog.dateStyleString, fills.value(2), "5px");
    const RgbColor white {255, 255, 255};
    rule(".bodyType ", blog.bodyStyleString, blog.thebgColor == white ? QString() : colorText(blog.thebgColor),
         "5px");
    rule(".subtopicType ", blog.smallStyleString, fills.value(3), "3px");
    if (kind == Kind::Entry)
        out.line(".sidebarType ", pageStyle(blog.sidebarStyleString));
    out.line("</style>");
    return bytes;
}

QByteArray SitePages::linksCell(Kind kind) const
{
    QByteArray bytes;
    Out out(bytes);
    out << (kind == Kind::Entry ? "<td><p class='linkType'>" : "<td colspan=2><p class='linkType'>");
    const QStringList &links = m_site.blog.linkString;
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (i > 0)
            out << "&nbsp;&nbsp;&nbsp;";
        const QString &link = links.at(i);
        const QString label = link.section(u',', 0, 0);
        const QString url = link.section(u',', 1, 1);
        // Pages in the files folder reach the user's own pages one folder up.
        const bool up = kind != Kind::Front && isRelativeAddress(url);
        out << "<a href='" << (up ? "../" : "") << attributeText(url) << "'>" << htmlText(label) << "</a>";
    }
    out.line("</p></td>");
    return bytes;
}

// ---- the front page ----

QByteArray SitePages::frontPage()
{
    const BlogDocument &blog = m_site.blog;
    const QString folder = addressName(m_filesFolder, Blanks::Keep) + u'/';
    QByteArray bytes = headStart();
    Out out(bytes);
    out << htmlText(m_site.selectedBlog) << headEnd(Kind::Front);
    if (usableMedia(blog.blogmasthead)) {
        const QString name = placed(blog.blogmasthead);
        out.line("<tr>").line("<td colspan=2><img src='", folder, addressName(name, Blanks::Keep), "'></td>").line("</tr>");
    }
    out.line("<tr>").line("<td colspan=2><p class='mastType'>", htmlText(m_site.selectedBlog), "</p><hr></td>").line("</tr>");
    const qsizetype shown = std::min<qsizetype>(blog.rows.size(), std::max(blog.articleCount, 0));
    for (qsizetype r = 0; r < shown; ++r) {
        const QStringList &row = blog.rows.at(r);
        out.line("<tr valign=top>");
        const QString picture = row.value(2);
        if (picture.isEmpty())
            out.line("<td rowspan=4> </td>");
        else if (usableMedia(picture))
            out.line("<td rowspan=4 width=160><img src='", folder, addressName(placed(picture), Blanks::Keep),
                     "'></td>");
        out.line("<td class='titleType'>").line(htmlText(row.value(0)), "</td></tr>");
        const QString date = longDateOf(row.value(1));
        if (!date.isEmpty())
            out.line("<tr><td class='dateType'>", date, "</td></tr>");
        out.line("<tr><td>", excerpt(row.value(3), blog.articleLength), "</td></tr>");
        out.line("<tr><td class='subtopicType'>");
        out.line("<a href='", folder, addressName(m_entryNames.at(r), Blanks::Keep), "'>",
                 row.value(5).isEmpty() ? "Read more..." : "View movie...", "</a>");
        out.line("</td></tr>").line("<tr><td colspan=2><hr></td></tr>");
        platform::backgroundTask();
    }
    out.line("<tr><td class='linkType' colspan=2><a href='", folder, addressName(m_archiveName, Blanks::Keep),
             "'>Go to archive</a></tr>");
    out.line("</table>").line("</body>").line("</html>");
    return bytes;
}

// ---- the entry pages ----

QByteArray SitePages::sidebar() const
{
    QByteArray bytes;
    Out out(bytes);
    out.line("<td rowspan=4 width=24%>");
    for (qsizetype r = 0; r < m_entryNames.size(); ++r)
        out.line("<a class='sidebarType' href=\"", addressName(m_entryNames.at(r), Blanks::Keep), "\">",
                 htmlText(m_site.blog.rows.at(r).value(0)), "</a><br>");
    out.line("</td>");
    return bytes;
}

void SitePages::mediaCell(const QStringList &row, QByteArray &page)
{
    Out out(page);
    const QString movie = row.value(5);
    if (!movie.isEmpty()) {
        if (!usableMedia(movie))
            return;
        const QString name = placed(movie);
        // A movie whose frame cannot be read shows as one without a picture.
        const QSize size = m_movieSize ? m_movieSize(movie).value_or(QSize(0, 0)) : QSize(0, 0);
        const bool controller = m_site.showController;
        out.line("<td align=center><embed src=\"", addressName(name, Blanks::Keep), "\" width=\"",
                 QString::number(size.width() > 0 ? size.width() : 240), "\" height=\"",
                 QString::number(size.height() + 16), "\" controller=\"", controller ? "true" : "false",
                 "\" autostart=\"", controller ? "false" : "true", "\" kioskmode=\"false\"></td>");
        out.line("</tr>");
        return;
    }
    const QString picture = row.value(2);
    if (!usableMedia(picture))
        return;
    out.line("<td align=center><img src='", addressName(placed(picture), Blanks::Keep), "'></td>").line("</tr>");
}

void SitePages::entryPage(int r, QByteArray &page)
{
    const QList<QStringList> &rows = m_site.blog.rows;
    const QStringList &row = rows.at(r);
    page.resize(0);
    Out out(page);
    out << m_entryHeadStart << htmlText(row.value(0)) << m_entryHeadEnd;
    const QString masthead = row.value(4);
    if (usableMedia(masthead))
        out.line("<tr valign=top>").line("<td><img src='", addressName(placed(masthead), Blanks::Keep), "'></td>").line("</tr>");
    out.line("<tr>").line("<td><p class='mastType'>", htmlText(m_site.selectedBlog), "</p><hr></td>");
    out.line("</tr></table>").line("<table width=710 align=center>").line("<tr valign=top>");
    out << m_sidebar;
    mediaCell(row, page);
    out.line("<tr valign=top>").line("<td class='titleType'>", htmlText(row.value(0)), "</td>").line("</tr>");
    const QString date = longDateOf(row.value(1));
    if (!date.isEmpty())
        out.line("<tr valign=top>").line("<td class='dateType'>", date, "</td>").line("</tr>");
    out.line("<tr valign=top><td>");
    for (const QStringView line : QStringView(row.value(3)).split(u'\r')) {
        if (line.isEmpty())
            out.line("<p>");
        else
            out.line(line.toString());
    }
    out.line("</td></tr></table>").line("<table width=710 align=center>").line("<tr><td colspan=2><hr></td></tr>");
    // A neighbour without a title gets the filler, as a first or last entry does.
    const bool hasPrevious = r > 0 && !rows.at(r - 1).value(0).isEmpty();
    const bool hasNext = r + 1 < rows.size() && !rows.at(r + 1).value(0).isEmpty();
    if (hasPrevious)
        out.line("<tr><td width=50% align=left><a href='", addressName(m_entryNames.at(r - 1), Blanks::Keep),
                 "'>previous</a></td>");
    else
        out.line("<tr><td width=50% align=left>&nbsp;&nbsp;&nbsp</td>");
    if (hasNext)
        out.line("<td width=50% align=right><a href='", addressName(m_entryNames.at(r + 1), Blanks::Keep),
                 "'>next</a></td></tr>");
    else
        out.line("<td width=50% align=right>&nbsp;&nbsp;&nbsp</td></tr>");
    out.line("</table>").line("</body>").line("</html>");
}

QByteArray SitePages::entryPage(int row)
{
    QByteArray page;
    entryPage(row, page);
    return page;
}

// ---- the archive page ----

QByteArray SitePages::archivePage()
{
    const BlogDocument &blog = m_site.blog;
    QByteArray bytes = headStart();
    Out out(bytes);
    out << htmlText(m_site.selectedBlog) << " Archive" << headEnd(Kind::Archive);
    if (usableMedia(blog.blogmasthead))
        out.line("<tr>")
            .line("<td colspan=2 align=center><img src='", addressName(placed(blog.blogmasthead), Blanks::Keep), "'></td>")
            .line("</tr>");
    out.line("<tr>").line("<td colspan=2><p class='mastType'>", htmlText(m_site.selectedBlog), " archive</p><hr></td>").line("</tr>");
    for (qsizetype r = 0; r < blog.rows.size(); ++r) {
        const QStringList &row = blog.rows.at(r);
        out.line("<tr valign=top>").line("<td class='titleType'>").line(htmlText(row.value(0)), "</td></tr>");
        const QString date = longDateOf(row.value(1));
        if (!date.isEmpty())
            out.line("<tr><td class='dateType'>", date, "</td></tr>");
        out.line("<tr><td>", excerpt(row.value(3), blog.articleLength), "</td></tr>");
        out.line("<tr><td class='subtopicType'>");
        out.line("<a href='", addressName(m_entryNames.at(r), Blanks::Keep), "'>Read More...</a>");
        out.line("</td></tr>").line("<tr><td><hr></td></tr>");
        platform::backgroundTask();
    }
    out.line("</table>").line("</body>").line("</html>");
    return bytes;
}

// ---- the feed ----

QString SitePages::feedDate(const QString &dateText) const
{
    const QDate date = platform::parseDate(dateText);
    if (!date.isValid())
        return dateText;
    const int sundayFirst = date.dayOfWeek() % 7 + 1;
    return QStringLiteral("%1, %2 %3 %4 00:00:00 %5")
        .arg(rssDayName(sundayFirst))
        .arg(date.day())
        .arg(rssMonthName(date.month()))
        .arg(date.year())
        .arg(m_site.blog.timeZone);
}

QByteArray SitePages::feed()
{
    const BlogDocument &blog = m_site.blog;
    const QString site = webAddress(blog.domainpath);
    const QString frontPage = site + addressName(frontPageName(), Blanks::Keep);
    const QString folder = site + addressName(m_filesFolder, Blanks::Keep) + u'/';
    const QString pictureFolder = site + addressName(m_filesFolder, Blanks::Encode) + u'/';
    const QString name = xmlText(m_site.selectedBlog);

    QByteArray bytes;
    Out out(bytes);
    out.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").line("<rss version=\"2.0\">").line("<channel>");
    out.line("<title>", name, "</title>").line("<link>", xmlText(frontPage), "</link>");
    out.line("<description></description>").line("<generator>Nuvari 1.1.5</generator>");
    // A feed image must have its address: without a masthead there is no image at all.
    const QFileInfo masthead(blog.blogmasthead);
    if (!blog.blogmasthead.isEmpty() && masthead.exists()) {
        out.line("<image>")
            .line("<url>", xmlText(pictureFolder + addressName(masthead.fileName(), Blanks::Encode)), "</url>")
            .line("<title>", name, "</title>")
            .line("<link>", xmlText(frontPage), "</link>")
            .line("</image>");
    }
    for (qsizetype r = 0; r < blog.rows.size(); ++r) {
        const QStringList &row = blog.rows.at(r);
        const QString page = xmlText(folder + addressName(m_entryNames.at(r), Blanks::Encode));
        out.line("<item>").line("<title>", xmlText(row.value(0)), "</title>");
        out.line("<link>", page, "</link>").line("<guid>", page, "</guid>");
        out.line("<pubDate>", xmlText(feedDate(row.value(1))), "</pubDate>");
        out << "<description>&lt;a href=\"" << xmlText(attributeText(folder + addressName(m_entryNames.at(r), Blanks::Encode))) << "\"&gt;";
        const QString picture = row.value(2);
        if (usableMedia(picture))
            out << "&lt;img src=\""
                << xmlText(attributeText(pictureFolder + addressName(QFileInfo(picture).fileName(), Blanks::Keep)))
                << "\" style=float:left; padding-right:10px; padding-bottom:10px;&gt;&lt;/a&gt;";
        out.line(xmlText(excerpt(row.value(3), blog.articleLength)), "</description>");
        out.line("</item>");
        platform::backgroundTask();
    }
    out.line("</channel>") << "</rss>";
    return bytes;
}

// ---- the whole publish ----

PublishOutcome publishSite(const SiteBlog &site, const QString &publishFolder, const MovieSizer &movieSize)
{
    PublishOutcome outcome;
    const QDir publish(publishFolder);
    const QString filesName = site.selectedBlog + QStringLiteral("_files");
    const QString files = publish.filePath(filesName);
    if (::mkdir(QFile::encodeName(files).constData(), 0777) != 0 && !QFileInfo(files).isDir()) {
        outcome.failedFile = files;
        outcome.reason = QString::fromLocal8Bit(std::strerror(errno));
        return outcome;
    }

    MediaCopier copier(files);
    SitePages pages(site, &copier, movieSize);
    const QDir filesFolder(files);
    const auto write = [&outcome](const QString &path, const QByteArray &bytes) {
        QString why;
        if (writePage(path, bytes, &why))
            return true;
        outcome.failedFile = path;
        outcome.reason = why;
        return false;
    };
    const auto finish = [&] {
        outcome.mediaProblems = copier.problems();
        return outcome;
    };

    const QByteArray front = pages.frontPage();
    outcome.frontPage = publish.filePath(pages.frontPageName());
    if (!write(outcome.frontPage, front))
        return finish();
    QByteArray page;
    for (int r = 0; r < site.blog.rows.size(); ++r) {
        pages.entryPage(r, page);
        if (!write(filesFolder.filePath(pages.entryPageNames().at(r)), page))
            return finish();
        platform::backgroundTask();
    }
    if (!write(filesFolder.filePath(pages.archivePageName()), pages.archivePage()))
        return finish();
    if (!site.blog.domainpath.isEmpty())
        write(filesFolder.filePath(QStringLiteral("rss.xml")), pages.feed());
    return finish();
}
