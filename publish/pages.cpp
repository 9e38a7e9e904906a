/*
 * Builds a blog's front page, entry pages, archive page and RSS feed as UTF-8 bytes, and writes
 * them into a publish folder. Out appends pieces to a caller's QByteArray and ends each line with
 * a carriage return. SitePages prepares the per-row dates, entry file names, the shared head parts
 * and the optional sidebar when it is constructed. Excerpts are cut on first use and shared by the
 * front page, the archive and the feed. Each picture or movie a page shows goes through placed(),
 * so media are copied while the pages are built. publishSite makes the files folder, clears stale
 * temporaries, then writes the front page, every entry page, the archive and, only with a domain
 * path, the feed, stopping at the first failed write.
 */
#include "publish/pages.h"

#include "blog/elementstyle.h"
#include "blog/navigationlink.h"

#include "platform/background.h"
#include "platform/dates.h"
#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Encodes text as UTF-8 straight into the page, without a buffer of its own.
void appendUtf8(QByteArray &bytes, QStringView text)
{
    // UTF-8 takes at most three bytes per UTF-16 unit, since a surrogate pair is two units and
    // four bytes. For example, "é" reserves 3 bytes and ends up using 2.
    const qsizetype start = bytes.size();
    const qsizetype most = start + text.size() * 3;
    if (bytes.capacity() < most)
        bytes.reserve(std::max(bytes.capacity() * 2, most));
    // The encoder writes into the array's own storage, so the size must cover the worst case
    // first; the resize after it trims to the bytes actually written.
    bytes.resize(most);
    // Stateless means no partial character is carried from one call into the next, so each piece
    // is encoded on its own.
    static QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const char *end = utf8.appendToBuffer(bytes.data() + start, text);
    bytes.resize(end - bytes.data());
}

// Appends UTF-8 pieces to a page; line() ends the line with a carriage return.
class Out {
public:
    // Keeps only a reference, so the buffer must outlive the Out; several Outs may append to the
    // same buffer.
    explicit Out(QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    Out &operator<<(const char *literal)
    {
        // Literals go in as raw bytes, without re-encoding.
        m_bytes.append(literal);
        return *this;
    }
    Out &operator<<(QStringView text)
    {
        appendUtf8(m_bytes, text);
        return *this;
    }
    Out &operator<<(const QString &text) { return *this << QStringView(text); }
    Out &operator<<(const QByteArray &bytes)
    {
        // Byte arrays, such as the prebuilt head parts, are assumed to be UTF-8 already and are
        // copied as they are.
        m_bytes.append(bytes);
        return *this;
    }
    Out &line()
    {
        m_bytes.append('\r');
        return *this;
    }
    // The fold appends the pieces left to right and then the line end, so line("<tr>", x, "</tr>")
    // writes one line.
    template <class... Pieces>
    Out &line(const Pieces &...pieces)
    {
        (*this << ... << pieces);
        return line();
    }

private:
    QByteArray &m_bytes;
};

// The rows that sum an entry up on the front page and the archive page, from its title cell on.
void summaryRows(Out &out, const QStringList &row, const QString &date, const ExcerptCut &excerpt, const QString &page,
                 const char *linkText, const char *separator)
{
    // The caller has already opened the row and any picture cell. The title is escaped, while the
    // body further down goes in as markup.
    out.line("<td class='titleType'>").line(htmlText(row.value(TitleCell)), "</td></tr>");
    if (!date.isEmpty())
        out.line("<tr><td class='dateType'>", date, "</td></tr>");
    const QString body = row.value(BodyCell);
    // Only the first excerpt.size UTF-16 units of the body are shown, followed by excerpt.endTags.
    out.line("<tr><td>", QStringView(body).first(excerpt.size), excerpt.endTags, "</td></tr>");
    out.line("<tr><td class='subtopicType'>");
    // page arrives address-encoded. The front page prefixes the files folder; the archive, which
    // sits inside that folder, does not.
    out.line("<a href='", page, "'>", linkText, "</a>");
    out.line("</td></tr>").line(separator);
}

// The address of the blog's folder on the web, its folders named as the upload names them.
QString webAddress(const QString &domain)
{
    const DomainPlace place = domainPlace(domain);
    QString address = QStringLiteral("http://www.") + place.host + place.port + u'/';
    for (const QString &folder : place.folders)
        address += addressName(folder, Blanks::Encode) + u'/';
    return address;
}

} // namespace

// m_entryNames is built after m_archiveName because the header declares it later. Passing the
// archive name as taken means no entry page can take that name.
SitePages::SitePages(const SiteBlog &site, MediaCopier *copier, MovieSizer movieSize)
    : m_site(site)
    , m_copier(copier)
    , m_movieSize(std::move(movieSize))
    , m_filesFolder(site.selectedBlog + QStringLiteral("_files"))
    , m_archiveName(site.selectedBlog + QStringLiteral("_archive.html"))
    , m_entryNames(::entryPageNames(site.blog.rows, {m_archiveName}))
{
    // Each date is read once for the three pages that show it, all against the same today.
    const QDate today = QDate::currentDate();
    // m_dates and m_longDates are indexed by row, like blog.rows.
    m_dates.reserve(site.blog.rows.size());
    m_longDates.reserve(site.blog.rows.size());
    for (const QStringList &row : site.blog.rows) {
        m_dates.append(platform::parseDate(row.value(DateCell), today));
        m_longDates.append(platform::longDate(m_dates.constLast()));
    }
    // The head start and the entry head end are built once. Front and archive heads are built per
    // page, because they differ.
    m_headStart = headStart();
    m_entryHeadEnd = headEnd(Kind::Entry);
    // Without a sidebar, m_sidebar stays empty, and so does sidebar().
    if (site.useSidebar)
        m_sidebar = buildSidebar();
    // Every page name in the files folder, rss.xml included, is handed to the copier before any
    // media is placed.
    if (m_copier)
        m_copier->keepClearOf(filesFolderPageNames());
}

QStringList SitePages::filesFolderPageNames() const
{
    // The front page is left out because it sits in the publish folder, not in the files folder.
    return m_entryNames + QStringList {m_archiveName, QStringLiteral("rss.xml")};
}

const ExcerptCut &SitePages::entryExcerpt(qsizetype row)
{
    // The front page, the archive and the feed show the same excerpt: it is cut once a run,
    // and kept as where it ends in the body.
    if (m_excerpts.isEmpty()) {
        // With no rows the list stays empty and is rebuilt on every call, but then no row index
        // exists to ask for.
        m_excerpts.reserve(m_site.blog.rows.size());
        for (const QStringList &entry : m_site.blog.rows)
            m_excerpts.append(excerptCut(entry.value(BodyCell), m_site.blog.articleLength));
    }
    return m_excerpts.at(row);
}

QString SitePages::placed(const QString &source)
{
    // With a copier, the name is whatever the copy took. Without one, only the name is computed
    // and nothing is copied.
    return m_copier ? m_copier->place(source) : mediaCopyName(source);
}

// ---- the head, from the document type to the navigation links ----

QByteArray SitePages::headStart() const
{
    // Ends inside an open <title>, so the caller writes the title text and then a headEnd, which
    // starts with "</title>".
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
    // Entry pages carry no feed link.
    if (kind != Kind::Entry) {
        // For a blog named "My Blog", the front page links ".../My%20Blog_files/rss.xml", while
        // the archive keeps the blank.
        const Blanks blanks = kind == Kind::Front ? Blanks::Encode : Blanks::Keep;
        out.line("<link rel=\"alternate\" type=\"application/rss+xml\" title=\"RSS\" href=\"",
                 attributeText(webAddress(m_site.blog.domainpath)), addressName(m_filesFolder, blanks), "/rss.xml\">");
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
    // Entry pages style links with the link style string; the others use the link colour string.
    out.line("a ", pageStyle(kind == Kind::Entry ? blog.linkStyleString : blog.linkColorString));
    out.line("a:hover {color:red}");
    // The style's last character is dropped and "}" is written after the optional background, so
    // the fill and padding land inside the same block.
    const auto rule = [&](const char *name, const QString &style, std::optional<RgbColor> fill, const char *padding) {
        QString declarations = pageStyle(style);
        declarations.chop(1);
        out << name << declarations;
        if (fill)
            out << "; background:RGB(" << colorText(*fill) << "); padding:" << padding;
        out.line("}");
    };
    // A slot's text is a fill only where the palette reads it as one.
    const auto fill = [&blog](int slot) { return readFillColor(blog.fontBgColor.value(slot)); };
    rule(".linkType ", blog.linkStyleString, fill(4), "5px");
    rule(".mastType ", blog.mastStyleString, fill(0), "7px");
    rule(".titleType ", blog.titleStyleString, fill(1), "5px");
    rule(".dateType ", blog.dateStyleString, fill(2), "5px");
    // The body gets a background only when the blog's colour is not pure white.
    const RgbColor white {255, 255, 255};
    rule(".bodyType ", blog.bodyStyleString,
         blog.thebgColor == white ? std::nullopt : std::optional<RgbColor>(blog.thebgColor), "5px");
    rule(".subtopicType ", blog.smallStyleString, fill(3), "3px");
    // Only entry pages show the sidebar, so only they get its rule.
    if (kind == Kind::Entry)
        out.line(".sidebarType ", pageStyle(blog.sidebarStyleString));
    out.line("</style>");
    return bytes;
}

QByteArray SitePages::linksCell(Kind kind) const
{
    QByteArray bytes;
    Out out(bytes);
    // Entry pages have a single column before the sidebar table; front and archive rows span two
    // columns.
    out << (kind == Kind::Entry ? "<td><p class='linkType'>" : "<td colspan=2><p class='linkType'>");
    const QStringList &links = m_site.blog.linkString;
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (i > 0)
            out << "&nbsp;&nbsp;&nbsp;";
        const auto [label, url] = splitLink(links.at(i));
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
    QByteArray page;
    frontPage(page);
    return page;
}

void SitePages::frontPage(QByteArray &page)
{
    const BlogDocument &blog = m_site.blog;
    // Addresses inside the page keep their blanks: a blog named "My Blog" links to "My
    // Blog_files/...".
    const QString folder = addressName(m_filesFolder, Blanks::Keep) + u'/';
    // Emptying with resize(0) leaves the allocation in place for the next page, unlike clear().
    page.resize(0);
    Out out(page);
    out << m_headStart;
    out << htmlText(m_site.selectedBlog) << headEnd(Kind::Front);
    if (usableMedia(blog.blogmasthead)) {
        const QString name = placed(blog.blogmasthead);
        out.line("<tr>")
            .line("<td colspan=2><img src='", folder, addressName(name, Blanks::Keep), "'></td>")
            .line("</tr>");
    }
    out.line("<tr>")
        .line("<td colspan=2><p class='mastType'>", htmlText(m_site.selectedBlog), "</p><hr></td>")
        .line("</tr>");
    // articleCount is clamped to the rows: a count of 10 with 4 rows shows 4, and a negative count
    // shows none.
    const qsizetype shown = std::min<qsizetype>(blog.rows.size(), std::max(blog.articleCount, 0));
    for (qsizetype r = 0; r < shown; ++r) {
        const QStringList &row = blog.rows.at(r);
        out.line("<tr valign=top>");
        const QString picture = row.value(PictureCell);
        // An empty picture cell gets a spacer cell. A non-empty but unusable picture gets no cell,
        // so the title cell follows directly.
        if (picture.isEmpty())
            out.line("<td rowspan=4> </td>");
        else if (usableMedia(picture))
            out.line("<td rowspan=4 width=160><img src='", folder, addressName(placed(picture), Blanks::Keep),
                     "'></td>");
        // An entry with a movie links as "View movie...", otherwise as "Read more...".
        summaryRows(
            out, row, m_longDates.at(r), entryExcerpt(r), folder + addressName(m_entryNames.at(r), Blanks::Keep),
            row.value(MovieCell).isEmpty() ? "Read more..." : "View movie...", "<tr><td colspan=2><hr></td></tr>");
        platform::backgroundTask();
    }
    out.line("<tr><td class='linkType' colspan=2><a href='", folder, addressName(m_archiveName, Blanks::Keep),
             "'>Go to archive</a></tr>");
    out.line("</table>").line("</body>").line("</html>");
}

// ---- the entry pages ----

QByteArray SitePages::buildSidebar() const
{
    QByteArray bytes;
    Out out(bytes);
    // One link per entry in row order, each a bare name, since every entry page sits in the same
    // folder.
    out.line("<td rowspan=4 width=24%>");
    for (qsizetype r = 0; r < m_entryNames.size(); ++r)
        out.line("<a class='sidebarType' href=\"", addressName(m_entryNames.at(r), Blanks::Keep), "\">",
                 htmlText(m_site.blog.rows.at(r).value(TitleCell)), "</a><br>");
    out.line("</td>");
    return bytes;
}

void SitePages::mediaCell(const QStringList &row, QByteArray &page)
{
    Out out(page);
    const QString movie = row.value(MovieCell);
    // A movie takes precedence: once the movie cell has text, the picture is never looked at, even
    // when the movie is unusable.
    if (!movie.isEmpty()) {
        if (!usableMedia(movie))
            return;
        const QString name = placed(movie);
        // A movie whose frame cannot be read shows as one without a picture.
        const QSize size = m_movieSize ? m_movieSize(movie).value_or(QSize(0, 0)) : QSize(0, 0);
        // A shown controller means no autostart, and a hidden one means autostart.
        const bool controller = m_site.showController;
        out.line("<td align=center><embed src=\"", addressName(name, Blanks::Keep), "\" width=\"",
                 QString::number(size.width() > 0 ? size.width() : 240), "\" height=\"",
                 QString::number(size.height() + 16), "\" controller=\"", controller ? "true" : "false",
                 "\" autostart=\"", controller ? "false" : "true", "\" kioskmode=\"false\"></td>");
        out.line("</tr>");
        return;
    }
    const QString picture = row.value(PictureCell);
    if (!usableMedia(picture))
        return;
    out.line("<td align=center><img src='", addressName(placed(picture), Blanks::Keep), "'></td>");
    out.line("</tr>");
}

void SitePages::entryPage(int r, QByteArray &page, QByteArray &afterSidebar)
{
    const QList<QStringList> &rows = m_site.blog.rows;
    const QStringList &row = rows.at(r);
    // Both buffers are emptied, because they still hold the previous entry's page.
    page.resize(0);
    afterSidebar.resize(0);
    Out out(page);
    out << m_headStart << htmlText(row.value(TitleCell)) << m_entryHeadEnd;
    const QString masthead = row.value(MastheadCell);
    if (usableMedia(masthead))
        out.line("<tr valign=top>")
            .line("<td><img src='", addressName(placed(masthead), Blanks::Keep), "'></td>")
            .line("</tr>");
    out.line("<tr>").line("<td><p class='mastType'>", htmlText(m_site.selectedBlog), "</p><hr></td>");
    out.line("</tr></table>").line("<table width=710 align=center>").line("<tr valign=top>");
    // The sidebar is the same on every page: it stands between the two parts.
    Out rest(afterSidebar);
    mediaCell(row, afterSidebar);
    rest.line("<tr valign=top>").line("<td class='titleType'>", htmlText(row.value(TitleCell)), "</td>").line("</tr>");
    const QString &date = m_longDates.at(r);
    if (!date.isEmpty())
        rest.line("<tr valign=top>").line("<td class='dateType'>", date, "</td>").line("</tr>");
    rest.line("<tr valign=top><td>");
    // Each line of the body on a line of its own, an empty one as a paragraph break.
    const QString body = row.value(BodyCell);
    // The body splits on '\r'. "a\r\rb" gives the lines "a", "<p>" and "b", and a trailing '\r'
    // adds a final "<p>". The lines are not escaped.
    for (qsizetype start = 0;;) {
        const qsizetype end = body.indexOf(u'\r', start);
        const QStringView line = QStringView(body).sliced(start, (end < 0 ? body.size() : end) - start);
        if (line.isEmpty())
            rest.line("<p>");
        else
            rest.line(line);
        if (end < 0)
            break;
        start = end + 1;
    }
    rest.line("</td></tr></table>");
    rest.line("<table width=710 align=center>").line("<tr><td colspan=2><hr></td></tr>");
    // A neighbour without a title gets the filler, as a first or last entry does.
    const bool hasPrevious = r > 0 && !rows.at(r - 1).value(TitleCell).isEmpty();
    const bool hasNext = r + 1 < rows.size() && !rows.at(r + 1).value(TitleCell).isEmpty();
    if (hasPrevious)
        rest.line("<tr><td width=50% align=left><a href='", addressName(m_entryNames.at(r - 1), Blanks::Keep),
                  "'>previous</a></td>");
    else
        rest.line("<tr><td width=50% align=left>&nbsp;&nbsp;&nbsp</td>");
    if (hasNext)
        rest.line("<td width=50% align=right><a href='", addressName(m_entryNames.at(r + 1), Blanks::Keep),
                  "'>next</a></td></tr>");
    else
        rest.line("<td width=50% align=right>&nbsp;&nbsp;&nbsp</td></tr>");
    rest.line("</table>").line("</body>").line("</html>");
}

QByteArray SitePages::entryPage(int row)
{
    QByteArray page;
    QByteArray afterSidebar;
    entryPage(row, page, afterSidebar);
    // The same order publishSite writes, as three pieces.
    return page + m_sidebar + afterSidebar;
}

// ---- the archive page ----

QByteArray SitePages::archivePage()
{
    QByteArray page;
    archivePage(page);
    return page;
}

void SitePages::archivePage(QByteArray &page)
{
    const BlogDocument &blog = m_site.blog;
    page.resize(0);
    Out out(page);
    out << m_headStart;
    // The archive is titled with the blog name plus " Archive".
    out << htmlText(m_site.selectedBlog) << " Archive" << headEnd(Kind::Archive);
    if (usableMedia(blog.blogmasthead)) {
        const QString name = placed(blog.blogmasthead);
        out.line("<tr>")
            .line("<td colspan=2 align=center><img src='", addressName(name, Blanks::Keep), "'></td>")
            .line("</tr>");
    }
    out.line("<tr>")
        .line("<td colspan=2><p class='mastType'>", htmlText(m_site.selectedBlog), " archive</p><hr></td>")
        .line("</tr>");
    // Unlike the front page, every row is listed. Addresses carry no folder prefix because the
    // archive shares the entries' folder.
    for (qsizetype r = 0; r < blog.rows.size(); ++r) {
        const QStringList &row = blog.rows.at(r);
        out.line("<tr valign=top>");
        summaryRows(out, row, m_longDates.at(r), entryExcerpt(r), addressName(m_entryNames.at(r), Blanks::Keep),
                    "Read More...", "<tr><td><hr></td></tr>");
        platform::backgroundTask();
    }
    out.line("</table>").line("</body>").line("</html>");
}

// ---- the feed ----

QString SitePages::feedDate(int r) const
{
    const QDate date = m_dates.at(r);
    // A date that did not parse goes into the feed as the cell's own text.
    if (!date.isValid())
        return m_site.blog.rows.at(r).value(DateCell);
    // Qt counts Monday as 1 through Sunday as 7. The modulo maps Sunday to 1, Monday to 2 and
    // Saturday to 7, the order rssDayName takes.
    const int sundayFirst = date.dayOfWeek() % 7 + 1;
    return rssDayName(sundayFirst) + QStringLiteral(", ") + QString::number(date.day()) + u' '
        + rssMonthName(date.month()) + u' ' + QString::number(date.year()) + QStringLiteral(" 00:00:00 ")
        + m_site.blog.timeZone;
}

QByteArray SitePages::feed()
{
    QByteArray page;
    feed(page);
    return page;
}

void SitePages::feed(QByteArray &page)
{
    const BlogDocument &blog = m_site.blog;
    // Every address of the feed is a whole URL: blanks too are encoded.
    const QString site = webAddress(blog.domainpath);
    const QString frontPage = site + addressName(frontPageName(), Blanks::Encode);
    const QString folder = site + addressName(m_filesFolder, Blanks::Encode) + u'/';
    const QString name = xmlText(m_site.selectedBlog);

    page.resize(0);
    Out out(page);
    out.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").line("<rss version=\"2.0\">").line("<channel>");
    out.line("<title>", name, "</title>").line("<link>", xmlText(frontPage), "</link>");
    out.line("<description></description>").line("<generator>Nuvari 1.1.5</generator>");
    // A feed image must have its address: without a masthead there is no image at all. The feed names
    // only pictures the run copies beside the pages.
    if (usableMedia(blog.blogmasthead) && QFileInfo::exists(blog.blogmasthead)) {
        out.line("<image>")
            .line("<url>", xmlText(folder + addressName(placed(blog.blogmasthead), Blanks::Encode)), "</url>")
            .line("<title>", name, "</title>")
            .line("<link>", xmlText(frontPage), "</link>")
            .line("</image>");
    }
    for (qsizetype r = 0; r < blog.rows.size(); ++r) {
        const QStringList &row = blog.rows.at(r);
        const QString address = folder + addressName(m_entryNames.at(r), Blanks::Encode);
        const QString xmlAddress = xmlText(address);
        out.line("<item>").line("<title>", xmlText(row.value(TitleCell)), "</title>");
        out.line("<link>", xmlAddress, "</link>").line("<guid>", xmlAddress, "</guid>");
        out.line("<pubDate>", xmlText(feedDate(r)), "</pubDate>");
        // The description is HTML as text: its addresses are escaped for the HTML, then all of it for XML.
        out << "<description>&lt;a href=\"" << xmlText(attributeText(address)) << "\"&gt;";
        const QString picture = row.value(PictureCell);
        const bool pictured = usableMedia(picture);
        if (pictured) {
            const QString source = folder + addressName(placed(picture), Blanks::Encode);
            out << "&lt;img src=\"" << xmlText(attributeText(source))
                << "\" style=\"float:left; padding-right:10px; padding-bottom:10px;\"&gt;&lt;/a&gt;";
        }
        const ExcerptCut &excerpt = entryExcerpt(r);
        // The excerpt is escaped only for XML, so an HTML reader of the description sees its
        // markup.
        out << xmlText(row.value(BodyCell).first(excerpt.size) + excerpt.endTags);
        // Without a picture the anchor holds the excerpt, and ends with it.
        out.line(pictured ? "" : "&lt;/a&gt;", "</description>");
        out.line("</item>");
        platform::backgroundTask();
    }
    // The feed's last line gets no carriage return.
    out.line("</channel>") << "</rss>";
}

// ---- the whole publish ----

PublishOutcome publishSite(const SiteBlog &site, const QString &publishFolder, const MovieSizer &movieSize)
{
    PublishOutcome outcome;
    const QString files = platform::pathInFolder(publishFolder, site.selectedBlog + QStringLiteral("_files"));
    // The reason is taken before the folder is looked at: that look sets errno of its own.
    const int notMade = ::mkdir(QFile::encodeName(files).constData(), 0777) == 0 ? 0 : errno;
    // A folder that already exists is fine. Any failure that leaves no directory stops the publish
    // before anything is written.
    if (notMade != 0 && !QFileInfo(files).isDir()) {
        outcome.failedFile = files;
        outcome.reason = QString::fromLocal8Bit(std::strerror(notMade));
        return outcome;
    }
    // What an earlier publish left behind when it was stopped part-way goes before anything is written.
    removeStaleTemporaryFiles(publishFolder);
    removeStaleTemporaryFiles(files);

    // The copier outlives pages, which keeps only a pointer to it.
    MediaCopier copier(files);
    SitePages pages(site, &copier, movieSize);
    // Records the path and reason of a failed write in the outcome; the caller decides whether to
    // go on.
    const auto write = [&outcome](const QString &path, const QList<QByteArrayView> &pieces) {
        QString why;
        if (writePage(path, pieces, &why))
            return true;
        outcome.failedFile = path;
        outcome.reason = why;
        return false;
    };
    // Media problems are gathered on every exit, the failed ones included.
    const auto finish = [&] {
        outcome.mediaProblems = copier.problems();
        return outcome;
    };

    // Fresh memory costs more than building a page in it: every page is built in the same two buffers.
    QByteArray page;
    QByteArray afterSidebar;
    pages.frontPage(page);
    // The path is set before the write, so a failed front page shows as both frontPage and
    // failedFile.
    outcome.frontPage = platform::pathInFolder(publishFolder, pages.frontPageName());
    if (!write(outcome.frontPage, {page}))
        return finish();
    for (int r = 0; r < site.blog.rows.size(); ++r) {
        pages.entryPage(r, page, afterSidebar);
        // page, the shared sidebar and afterSidebar go into one file.
        if (!write(platform::pathInFolder(files, pages.entryPageNames().at(r)), {page, pages.sidebar(), afterSidebar}))
            return finish();
        platform::backgroundTask();
    }
    pages.archivePage(page);
    if (!write(platform::pathInFolder(files, pages.archivePageName()), {page}))
        return finish();
    if (!site.blog.domainpath.isEmpty()) {
        pages.feed(page);
        // The result is not checked, but a failure is still recorded through the lambda, so
        // complete() reports it.
        write(platform::pathInFolder(files, QStringLiteral("rss.xml")), {page});
    }
    return finish();
}
