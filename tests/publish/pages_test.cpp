/*
 * Tests SitePages, which turns a SiteBlog built by siteOf into a front page, one page per entry,
 * an archive page and an RSS feed, each returned as UTF-8 bytes. The SmallBlog fixture writes
 * media files into a temporary folder and builds a two-entry site. Each test first changes fields
 * of `site`, then constructs SitePages with a function that reports a movie's frame size, then
 * calls the page methods. Most tests compare whole lines, so the expected texts are written with
 * newlines and passed through `lines` to get the carriage returns the pages use.
 */
#include "blog/elementstyle.h"
#include "publish/pages.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Pages are compared as written by hand, one line a line; the pages end each line with a carriage return.
QByteArray lines(const char *text)
{
    // Raw strings in the tests use newlines, so each one is swapped for a carriage return; for
    // example "a\nb\n" becomes "a\rb\r".
    QByteArray bytes(text);
    // Only newline bytes change, so a multi-byte UTF-8 sequence is never altered.
    bytes.replace('\n', '\r');
    return bytes;
}

void touch(const QString &path)
{
    // A fatal assertion here returns from `touch` only, not from the test that calls it, so a
    // failed open still lets SetUp carry on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is never read as an image; the tests only need a file that exists at the path.
    file.write("picture");
}

std::optional<QSize> fakeMovie(const QString &)
{
    // Every path gets 320×240; the entry page then shows width 320 and height 256, since the movie
    // cell adds 16 to the height.
    return QSize(320, 240);
}

// A blog of two entries: one with a picture and a date, one with a movie, a
// title that is no safe markup and a date that is no date.
class SmallBlog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The media paths below all live in this folder, so it must exist before any file is
        // written.
        ASSERT_TRUE(media.isValid());
        touch(media.filePath(QStringLiteral("mast.jpg")));
        touch(media.filePath(QStringLiteral("pic one.jpg")));
        touch(media.filePath(QStringLiteral("clip.mov")));
        BlogDocument blog;
        blog.blogmasthead = media.filePath(QStringLiteral("mast.jpg"));
        // Each row holds six fields, in this order: title, date, picture path, body, an empty
        // field, and movie path. Other tests reach them as rows[0][2], rows[0][3] and so on.
        blog.rows = {
            {QStringLiteral("Rome"),
             QStringLiteral("10/5/2008"),
             media.filePath(QStringLiteral("pic one.jpg")),
             QStringLiteral("Day one<br>\rwalked"),
             {},
             {}},
            {QStringLiteral("Big <Trip>"),
             QStringLiteral("no date"),
             {},
             QStringLiteral("Paris &amp; more"),
             {},
             media.filePath(QStringLiteral("clip.mov"))},
        };
        blog.domainpath = QStringLiteral("example.com");
        // Five is more than the two rows, so the front page shows both entries.
        blog.articleCount = 5;
        // Excerpts count markup as characters. "Day one<br>\rwalked" cut at 12 keeps "Day
        // one<br>\r", which is 7 + 4 + 1 characters. "Paris &amp; more" keeps "Paris &amp; ",
        // which is 5 + 1 + 5 + 1 characters, with the entity left whole.
        blog.articleLength = 12;
        // This text is appended to each parsed date in the feed's pubDate.
        blog.timeZone = QStringLiteral("GMT");
        blog.thebgColor = {255, 255, 255};
        // Each link is "label,address"; linksRowTakesEveryFormOfTheUsersAddresses covers the other
        // forms.
        blog.linkString = {QStringLiteral("Home,index.html")};
        // The blog's name also names the page folder: files and entry pages are addressed as
        // "Travel.blog_files/…" from the front page.
        site = siteOf(QStringLiteral("Travel.blog"), blog);
        // With the sidebar on, entry pages list every entry and get a .sidebarType rule; the front
        // page gets neither.
        site.useSidebar = true;
    }

    // QTemporaryDir removes itself and the files in it when the fixture is destroyed.
    QTemporaryDir media;
    SiteBlog site;
};

} // namespace

TEST_F(SmallBlog, frontPageShowsTheEntriesWithPicturesDatesExcerptsAndLinksIntoTheFilesFolder)
{
    // The second argument is left null in every test; only the movie-size function is varied.
    SitePages pages(site, nullptr, fakeMovie);
    // The title's angle brackets are escaped in text, but in the link they are percent-encoded
    // while the space stays raw. The second entry has no picture, so it gets a one-space
    // placeholder cell. Its date does not parse, so it gets no date row. Because it has a movie,
    // its link reads "View movie...".
    EXPECT_EQ(pages.frontPage(), lines(R"(<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN'>
<html>
<head>
<meta http-equiv='Content-Type' content='text/html; charset=UTF-8' />
<title>Travel.blog</title>
<link rel="alternate" type="application/rss+xml" title="RSS" href="http://www.example.com/Travel.blog_files/rss.xml">
<style>
a {color:RGB(128,128,128)}
a:hover {color:red}
.linkType {font: bold 16px sans-serif; color:RGB(128,128,128); text-align:left}
.mastType {font: normal 36px sans-serif; color:RGB(128,128,128); text-align:left}
.titleType {font: normal 24px sans-serif; color:RGB(255,0,0); text-align:left}
.dateType {font: normal 24px sans-serif; color:RGB(128,128,128); text-align:left}
.bodyType {font: normal 16px serif; color:RGB(0,0,0); text-align:left}
.subtopicType {font: normal 13px sans-serif; color:RGB(128,128,128); text-align:left}
</style>
</head>
<body class='bodyType'>
<table width=710 align=center>
<tr>
<td colspan=2><p class='linkType'><a href='index.html'>Home</a></p></td>
</tr>
<tr>
<td colspan=2><img src='Travel.blog_files/mast.jpg'></td>
</tr>
<tr>
<td colspan=2><p class='mastType'>Travel.blog</p><hr></td>
</tr>
<tr valign=top>
<td rowspan=4 width=160><img src='Travel.blog_files/pic one.jpg'></td>
<td class='titleType'>
Rome</td></tr>
<tr><td class='dateType'>Sunday, October 5, 2008</td></tr>
<tr><td>Day one<br>
</td></tr>
<tr><td class='subtopicType'>
<a href='Travel.blog_files/Rome.html'>Read more...</a>
</td></tr>
<tr><td colspan=2><hr></td></tr>
<tr valign=top>
<td rowspan=4> </td>
<td class='titleType'>
Big &lt;Trip&gt;</td></tr>
<tr><td>Paris &amp; </td></tr>
<tr><td class='subtopicType'>
<a href='Travel.blog_files/Big %3CTrip%3E.html'>View movie...</a>
</td></tr>
<tr><td colspan=2><hr></td></tr>
<tr><td class='linkType' colspan=2><a href='Travel.blog_files/Travel.blog_archive.html'>Go to archive</a></tr>
</table>
</body>
</html>
)"));
}

TEST_F(SmallBlog, entryPageHasTheSidebarTheMovieTheWholeBodyAndItsNeighbours)
{
    SitePages pages(site, nullptr, fakeMovie);
    // Entry pages live inside the files folder, so the home link gains "../" and the movie is
    // addressed by its bare name. The last entry has a previous link but only non-breaking spaces
    // where a next link would go. The masthead image is absent here, and the anchor rule takes the
    // link font.
    EXPECT_EQ(pages.entryPage(1), lines(R"(<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN'>
<html>
<head>
<meta http-equiv='Content-Type' content='text/html; charset=UTF-8' />
<title>Big &lt;Trip&gt;</title>
<style>
a {font: bold 16px sans-serif; color:RGB(128,128,128); text-align:left}
a:hover {color:red}
.linkType {font: bold 16px sans-serif; color:RGB(128,128,128); text-align:left}
.mastType {font: normal 36px sans-serif; color:RGB(128,128,128); text-align:left}
.titleType {font: normal 24px sans-serif; color:RGB(255,0,0); text-align:left}
.dateType {font: normal 24px sans-serif; color:RGB(128,128,128); text-align:left}
.bodyType {font: normal 16px serif; color:RGB(0,0,0); text-align:left}
.subtopicType {font: normal 13px sans-serif; color:RGB(128,128,128); text-align:left}
.sidebarType {font: normal 13px sans-serif; color:RGB(128,128,128); text-align:left}
</style>
</head>
<body class='bodyType'>
<table width=710 align=center>
<tr>
<td><p class='linkType'><a href='../index.html'>Home</a></p></td>
</tr>
<tr>
<td><p class='mastType'>Travel.blog</p><hr></td>
</tr></table>
<table width=710 align=center>
<tr valign=top>
<td rowspan=4 width=24%>
<a class='sidebarType' href="Rome.html">Rome</a><br>
<a class='sidebarType' href="Big %3CTrip%3E.html">Big &lt;Trip&gt;</a><br>
</td>
<td align=center><embed src="clip.mov" width="320" height="256" controller="false" autostart="true" kioskmode="false"></td>
</tr>
<tr valign=top>
<td class='titleType'>Big &lt;Trip&gt;</td>
</tr>
<tr valign=top><td>
Paris &amp; more
</td></tr></table>
<table width=710 align=center>
<tr><td colspan=2><hr></td></tr>
<tr><td width=50% align=left><a href='Rome.html'>previous</a></td>
<td width=50% align=right>&nbsp;&nbsp;&nbsp</td></tr>
</table>
</body>
</html>
)"));
}

TEST_F(SmallBlog, archivePageListsEveryEntryBesideThePages)
{
    site.blog.articleCount = 1; // the archive lists them all whatever the front page shows
    SitePages pages(site, nullptr, fakeMovie);
    // The archive also lives in the files folder: the masthead is centred and addressed bare,
    // entries link as "Read More..." with a capital M, and no picture cells appear.
    EXPECT_EQ(pages.archivePage(), lines(R"(<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN'>
<html>
<head>
<meta http-equiv='Content-Type' content='text/html; charset=UTF-8' />
<title>Travel.blog Archive</title>
<link rel="alternate" type="application/rss+xml" title="RSS" href="http://www.example.com/Travel.blog_files/rss.xml">
<style>
a {color:RGB(128,128,128)}
a:hover {color:red}
.linkType {font: bold 16px sans-serif; color:RGB(128,128,128); text-align:left}
.mastType {font: normal 36px sans-serif; color:RGB(128,128,128); text-align:left}
.titleType {font: normal 24px sans-serif; color:RGB(255,0,0); text-align:left}
.dateType {font: normal 24px sans-serif; color:RGB(128,128,128); text-align:left}
.bodyType {font: normal 16px serif; color:RGB(0,0,0); text-align:left}
.subtopicType {font: normal 13px sans-serif; color:RGB(128,128,128); text-align:left}
</style>
</head>
<body class='bodyType'>
<table width=710 align=center>
<tr>
<td colspan=2><p class='linkType'><a href='../index.html'>Home</a></p></td>
</tr>
<tr>
<td colspan=2 align=center><img src='mast.jpg'></td>
</tr>
<tr>
<td colspan=2><p class='mastType'>Travel.blog archive</p><hr></td>
</tr>
<tr valign=top>
<td class='titleType'>
Rome</td></tr>
<tr><td class='dateType'>Sunday, October 5, 2008</td></tr>
<tr><td>Day one<br>
</td></tr>
<tr><td class='subtopicType'>
<a href='Rome.html'>Read More...</a>
</td></tr>
<tr><td><hr></td></tr>
<tr valign=top>
<td class='titleType'>
Big &lt;Trip&gt;</td></tr>
<tr><td>Paris &amp; </td></tr>
<tr><td class='subtopicType'>
<a href='Big %3CTrip%3E.html'>Read More...</a>
</td></tr>
<tr><td><hr></td></tr>
</table>
</body>
</html>
)"));
}

TEST_F(SmallBlog, feedAnnouncesEveryEntryWithAbsoluteAddresses)
{
    SitePages pages(site, nullptr, fakeMovie);
    // The expected feed has no carriage return after the closing rss tag. Entry HTML appears
    // escaped inside description, picture addresses encode the space as %20, and the unparseable
    // date passes through unchanged.
    QByteArray expected = lines(R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0">
<channel>
<title>Travel.blog</title>
<link>http://www.example.com/Travel.blog.html</link>
<description></description>
<generator>Nuvari 1.1.5</generator>
<image>
<url>http://www.example.com/Travel.blog_files/mast.jpg</url>
<title>Travel.blog</title>
<link>http://www.example.com/Travel.blog.html</link>
</image>
<item>
<title>Rome</title>
<link>http://www.example.com/Travel.blog_files/Rome.html</link>
<guid>http://www.example.com/Travel.blog_files/Rome.html</guid>
<pubDate>Sun, 5 Oct 2008 00:00:00 GMT</pubDate>
<description>&lt;a href="http://www.example.com/Travel.blog_files/Rome.html"&gt;&lt;img src="http://www.example.com/Travel.blog_files/pic%20one.jpg" style="float:left; padding-right:10px; padding-bottom:10px;"&gt;&lt;/a&gt;Day one&lt;br&gt;
</description>
</item>
<item>
<title>Big &lt;Trip&gt;</title>
<link>http://www.example.com/Travel.blog_files/Big%20%3CTrip%3E.html</link>
<guid>http://www.example.com/Travel.blog_files/Big%20%3CTrip%3E.html</guid>
<pubDate>no date</pubDate>
<description>&lt;a href="http://www.example.com/Travel.blog_files/Big%20%3CTrip%3E.html"&gt;Paris &amp;amp; &lt;/a&gt;</description>
</item>
</channel>
</rss>)");
    // The whole feed is compared byte for byte, so any change in order or spacing fails here.
    EXPECT_EQ(pages.feed(), expected);
}

namespace {

// The one line of a page that begins with `start`, or "" when none does.
QByteArray lineStarting(const QByteArray &page, const char *start)
{
    // The page is split on carriage returns, so each piece is one line without its terminator; the
    // first match wins.
    for (const QByteArray &line : page.split('\r')) {
        if (line.startsWith(start))
            return line;
    }
    // An empty result also stands for "no such line", so a case expecting no line compares against
    // an empty array.
    return {};
}

} // namespace

TEST_F(SmallBlog, linksRowTakesEveryFormOfTheUsersAddresses)
{
    // Each case gives the linkString list and the anchors expected in the links cell of each page
    // kind.
    struct Case {
        QStringList links;
        const char *front; // the anchors of the front page's links cell
        const char *entry; // and of an entry page (the archive page's are the same)
    };
    // Relative addresses gain "../" on pages inside the folder. Addresses with a scheme (in any
    // case), a leading slash or a leading # are left alone, and a label starting with "http" does
    // not count. Quotes and angle brackets are escaped in the address. Text after a second comma
    // is dropped, and an entry without a comma gets an empty address. Anchors are joined by three
    // non-breaking spaces.
    const Case cases[] = {
        {{QStringLiteral("Home,index.html")}, "<a href='index.html'>Home</a>", "<a href='../index.html'>Home</a>"},
        {{QStringLiteral("Mail,mailto:me@x.org")},
         "<a href='mailto:me@x.org'>Mail</a>",
         "<a href='mailto:me@x.org'>Mail</a>"},
        {{QStringLiteral("Shop,HTTPS://x.org/a?b=1&c=2")},
         "<a href='HTTPS://x.org/a?b=1&amp;c=2'>Shop</a>",
         "<a href='HTTPS://x.org/a?b=1&amp;c=2'>Shop</a>"},
        {{QStringLiteral("Top,/top.html")}, "<a href='/top.html'>Top</a>", "<a href='/top.html'>Top</a>"},
        {{QStringLiteral("Here,#top")}, "<a href='#top'>Here</a>", "<a href='#top'>Here</a>"},
        {{QStringLiteral("http label,page.html")},
         "<a href='page.html'>http label</a>",
         "<a href='../page.html'>http label</a>"},
        {{QStringLiteral("Odd,it's\"<x>")},
         "<a href='it&#39;s&quot;&lt;x&gt;'>Odd</a>",
         "<a href='../it&#39;s&quot;&lt;x&gt;'>Odd</a>"},
        {{QStringLiteral("A & <B>,a.html"), QStringLiteral("C,c.html,extra"), QStringLiteral("D")},
         "<a href='a.html'>A &amp; &lt;B&gt;</a>&nbsp;&nbsp;&nbsp;<a href='c.html'>C</a>&nbsp;&nbsp;&nbsp;<a "
         "href=''>D</a>",
         "<a href='../a.html'>A &amp; &lt;B&gt;</a>&nbsp;&nbsp;&nbsp;<a href='../c.html'>C</a>&nbsp;&nbsp;&nbsp;"
         "<a href='../'>D</a>"},
        {{QString()}, "<a href=''></a>", "<a href='../'></a>"},
        {{}, "", ""},
    };
    // Each case sets the links and builds fresh pages, so no case sees an earlier case's links.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.links.join(u'|').toStdString());
        site.blog.linkString = c.links;
        SitePages pages(site, nullptr, fakeMovie);
        EXPECT_EQ(lineStarting(pages.frontPage(), "<td colspan=2><p class='linkType'>"),
                  QByteArray("<td colspan=2><p class='linkType'>") + c.front + "</p></td>");
        // The archive page is checked against the entry form because it sits in the same folder as
        // the entry pages.
        EXPECT_EQ(lineStarting(pages.archivePage(), "<td colspan=2><p class='linkType'>"),
                  QByteArray("<td colspan=2><p class='linkType'>") + c.entry + "</p></td>");
        EXPECT_EQ(lineStarting(pages.entryPage(0), "<td><p class='linkType'>"),
                  QByteArray("<td><p class='linkType'>") + c.entry + "</p></td>");
    }
}

TEST_F(SmallBlog, styleSheetCarriesTheFillsAndThePageColour)
{
    // From the expectations below, the five fills go to the masthead, title, (unused here) body
    // slot, subtopic and link rules. The date rule never gets a background.
    site.blog.fontBgColor = {QStringLiteral("10,20,30"), QStringLiteral("1,1,1"), QString(), QStringLiteral("4,5,6"),
                             QStringLiteral("7,8,9")};
    // The body rule takes the page colour for its background, not a fill.
    site.blog.thebgColor = {255, 250, 240};
    // The bare size 40 comes out as 40px in the style sheet, while the stored string keeps 40, as
    // checked below.
    site.blog.mastStyleString = QStringLiteral("{font: bold 40 serif; color:RGB(1,2,3); text-align:center}");
    SitePages pages(site, nullptr, fakeMovie);
    const QByteArray front = pages.frontPage();
    // Padding differs per rule: 7px for the masthead, 5px for links, titles and body, and 3px for
    // subtopics.
    for (const char *rule : {
             ".linkType {font: bold 16px sans-serif; color:RGB(128,128,128); text-align:left; background:RGB(7,8,9); "
             "padding:5px}",
             ".mastType {font: bold 40px serif; color:RGB(1,2,3); text-align:center; background:RGB(10,20,30); "
             "padding:7px}",
             ".titleType {font: normal 24px sans-serif; color:RGB(255,0,0); text-align:left; background:RGB(1,1,1); "
             "padding:5px}",
             ".dateType {font: normal 24px sans-serif; color:RGB(128,128,128); text-align:left}",
             ".bodyType {font: normal 16px serif; color:RGB(0,0,0); text-align:left; background:RGB(255,250,240); "
             "padding:5px}",
             ".subtopicType {font: normal 13px sans-serif; color:RGB(128,128,128); text-align:left; "
             "background:RGB(4,5,6); padding:3px}",
         })
        EXPECT_EQ(lineStarting(front, rule), QByteArray(rule));
    // The stored strings keep their bare sizes: only the style sheet adds the unit.
    EXPECT_EQ(site.blog.mastStyleString, QStringLiteral("{font: bold 40 serif; color:RGB(1,2,3); text-align:center}"));
    // Even with useSidebar set, only entry pages carry the sidebar rule.
    EXPECT_TRUE(lineStarting(front, ".sidebarType").isEmpty());
    EXPECT_EQ(lineStarting(pages.entryPage(0), ".sidebarType"),
              QByteArray(".sidebarType {font: normal 13px sans-serif; color:RGB(128,128,128); text-align:left}"));
}

TEST_F(SmallBlog, styleSheetWritesOnlyWhatReadsAsAFill)
{
    struct Case {
        const char *fill;
        const char *mastRule;
    };
    // Only exactly three comma-separated numbers give a background. Two numbers, four numbers,
    // trailing CSS or markup all leave the rule as it is without a fill.
    const Case cases[] = {
        {"10,20,30",
         ".mastType {font: normal 36px sans-serif; color:RGB(128,128,128); text-align:left; "
         "background:RGB(10,20,30); padding:7px}"},
        {"1,2", ".mastType {font: normal 36px sans-serif; color:RGB(128,128,128); text-align:left}"},
        {"1,2,3,4", ".mastType {font: normal 36px sans-serif; color:RGB(128,128,128); text-align:left}"},
        {"0,0,0); x:y", ".mastType {font: normal 36px sans-serif; color:RGB(128,128,128); text-align:left}"},
        {"</style><script>alert(1)</script>",
         ".mastType {font: normal 36px sans-serif; color:RGB(128,128,128); text-align:left}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fill);
        // Only the masthead fill changes; the rule checked is the one that fill feeds.
        site.blog.fontBgColor[0] = QString::fromUtf8(c.fill);
        SitePages pages(site, nullptr, fakeMovie);
        EXPECT_EQ(lineStarting(pages.frontPage(), ".mastType "), QByteArray(c.mastRule));
    }
}

TEST_F(SmallBlog, noTextOfTheBlogEndsTheStyleElement)
{
    const QString hostile = QStringLiteral("</style><script>alert(1)</script>");
    // The style strings embed markup that would end the style element if copied raw; the closing
    // brace keeps the rule's shape.
    const QString style = QStringLiteral("{font: bold 12 serif; color:RGB(1,2,3)") + hostile + u'}';
    for (QString *text : {&site.blog.linkStyleString, &site.blog.mastStyleString, &site.blog.titleStyleString,
                          &site.blog.dateStyleString, &site.blog.bodyStyleString, &site.blog.smallStyleString,
                          &site.blog.sidebarStyleString})
        *text = style;
    site.blog.linkColorString = QStringLiteral("{color:RGB(1,2,3)") + hostile + u'}';
    for (QString &fill : site.blog.fontBgColor)
        fill = hostile;
    SitePages pages(site, nullptr, fakeMovie);
    for (const QByteArray &page : {pages.frontPage(), pages.entryPage(0), pages.archivePage()}) {
        // Eight is the length of "<style>\r", so `start` is the first character of the first rule.
        const qsizetype start = page.indexOf("<style>\r") + 8;
        const qsizetype end = page.indexOf("</style>");
        // If either marker were missing, `end` or `start` could fall out of order and the slice
        // below would be invalid, so the test stops here.
        ASSERT_GT(end, start);
        // A '<' anywhere inside the style element could begin an end tag, so none may remain
        // there.
        EXPECT_FALSE(page.sliced(start, end - start).contains('<')) << page.sliced(start, end - start).constData();
        EXPECT_EQ(page.count("</style"), 1);
        EXPECT_FALSE(page.contains("<script>"));
        // Each '<' becomes the CSS escape "\3c " (backslash, hex, space), which keeps the text
        // readable as CSS without ending the element.
        EXPECT_TRUE(page.contains("color:RGB(1,2,3)\\3c /style>\\3c script>alert(1)\\3c /script>}"));
    }
}

TEST_F(SmallBlog, picturesAndMoviesShowOnlyWhereTheirPathIsUsable)
{
    const QString picture = media.filePath(QStringLiteral("pic one.jpg"));
    const QString movie = media.filePath(QStringLiteral("clip.mov"));
    // The file is never created, and its name holds both quote kinds.
    const QString missing = media.filePath(QStringLiteral("it's \"gone\".jpg"));
    const QString folder = media.path();
    const QString nowhere = media.filePath(QStringLiteral("no folder/x.jpg"));
    struct Case {
        const char *why;
        QString picture, movie;
        // An empty frontCell also covers the case where the title cell follows the row line
        // directly.
        const char *frontCell; // the line after the entry's "<tr valign=top>", "" for none
        const char *mediaCell;
    };
    // A missing file still shows, with its quotes percent-encoded and its space left raw. A path
    // naming a folder, or a file in a folder that does not exist, shows no cell at all. On entry
    // pages a movie takes the cell before a picture, and a movie path that is a folder leaves the
    // cell empty even though a picture exists.
    const Case cases[] = {
        {"picture",
         picture,
         {},
         "<td rowspan=4 width=160><img src='Travel.blog_files/pic one.jpg'></td>",
         "<td align=center><img src='pic one.jpg'></td>"},
        {"no picture", {}, {}, "<td rowspan=4> </td>", ""},
        {"missing picture, odd name",
         missing,
         {},
         "<td rowspan=4 width=160><img src='Travel.blog_files/it%27s %22gone%22.jpg'></td>",
         "<td align=center><img src='it%27s %22gone%22.jpg'></td>"},
        {"picture path naming a folder", folder, {}, "", ""},
        {"picture in no folder", nowhere, {}, "", ""},
        {"movie before picture", picture, movie,
         "<td rowspan=4 width=160><img src='Travel.blog_files/pic one.jpg'></td>",
         "<td align=center><embed src=\"clip.mov\" width=\"320\" height=\"256\" controller=\"false\" "
         "autostart=\"true\" kioskmode=\"false\"></td>"},
        {"unusable movie hides the picture", picture, folder,
         "<td rowspan=4 width=160><img src='Travel.blog_files/pic one.jpg'></td>", ""},
    };
    // Without the sidebar, the first row on the entry page is the media row, so the line after it
    // is the media cell or, when there is none, the title row.
    site.useSidebar = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Field 2 is the picture path and field 5 the movie path; only the first entry changes.
        site.blog.rows[0][2] = c.picture;
        site.blog.rows[0][5] = c.movie;
        SitePages pages(site, nullptr, fakeMovie);
        const QList<QByteArray> front = pages.frontPage().split('\r');
        // The first matching row line belongs to the first entry, since entries appear in list
        // order.
        const qsizetype row = front.indexOf("<tr valign=top>");
        const QByteArray frontCell
            = front.at(row + 1).startsWith("<td class='titleType'>") ? QByteArray() : front.at(row + 1);
        EXPECT_EQ(frontCell, QByteArray(c.frontCell));
        const QList<QByteArray> entry = pages.entryPage(0).split('\r');
        const qsizetype top = entry.indexOf("<tr valign=top>");
        const bool cell = !QByteArray(c.mediaCell).isEmpty();
        // With no media cell, the next line is the following "<tr valign=top>" that opens the
        // title row.
        EXPECT_EQ(entry.at(top + 1), cell ? QByteArray(c.mediaCell) : QByteArray("<tr valign=top>"));
        if (cell) {
            EXPECT_EQ(entry.at(top + 2), QByteArray("</tr>"));
        }
    }
}

TEST_F(SmallBlog, movieCellSizesTheFrameAndFollowsShowController)
{
    struct Case {
        std::optional<QSize> size;
        bool controller;
        const char *attributes;
    };
    // The height always gets 16 added. A width that is not positive, or no size at all, gives
    // width 240: 0×0 becomes 240×16 and −5×100 becomes 240×116. A shown controller turns autostart
    // off, and a hidden one turns it on.
    const Case cases[] = {
        {QSize(320, 240), true, "width=\"320\" height=\"256\" controller=\"true\" autostart=\"false\""},
        {QSize(0, 0), false, "width=\"240\" height=\"16\" controller=\"false\" autostart=\"true\""},
        {QSize(-5, 100), false, "width=\"240\" height=\"116\" controller=\"false\" autostart=\"true\""},
        {std::nullopt, true, "width=\"240\" height=\"16\" controller=\"true\" autostart=\"false\""},
    };
    for (const Case &c : cases) {
        site.showController = c.controller;
        // The lambda captures the case by reference, so each SitePages reports that case's size.
        SitePages pages(site, nullptr, [&c](const QString &) { return c.size; });
        EXPECT_EQ(lineStarting(pages.entryPage(1), "<td align=center>"),
                  QByteArray("<td align=center><embed src=\"clip.mov\" ") + c.attributes
                      + " kioskmode=\"false\"></td>");
    }
}

TEST_F(SmallBlog, entryPagesLinkTheirNeighboursInListOrder)
{
    // The rows have only a title; the second has an empty one.
    site.blog.rows = {{QStringLiteral("A")}, {QString()}, {QStringLiteral("C")}, {QStringLiteral("D")}};
    SitePages pages(site, nullptr, fakeMovie);
    const auto links = [&](int row) {
        const QByteArray page = pages.entryPage(row);
        return lineStarting(page, "<tr><td width=50% align=left>") + '|'
            + lineStarting(page, "<td width=50% align=right>");
    };
    // The first entry gets no next link even though a second row exists, because that row is
    // untitled. In the same way the third entry gets no previous link.
    EXPECT_EQ(links(0),
              QByteArray("<tr><td width=50% align=left>&nbsp;&nbsp;&nbsp</td>|"
                         "<td width=50% align=right>&nbsp;&nbsp;&nbsp</td></tr>"));
    EXPECT_EQ(links(2),
              QByteArray("<tr><td width=50% align=left>&nbsp;&nbsp;&nbsp</td>|"
                         "<td width=50% align=right><a href='D.html'>next</a></td></tr>"));
    EXPECT_EQ(links(3),
              QByteArray("<tr><td width=50% align=left><a href='C.html'>previous</a></td>|"
                         "<td width=50% align=right>&nbsp;&nbsp;&nbsp</td></tr>"));
    // The untitled entry still has a page, and the sidebar leads to it.
    EXPECT_EQ(pages.entryPageNames().at(1), QStringLiteral("_.html"));
    EXPECT_FALSE(lineStarting(pages.entryPage(0), "<a class='sidebarType' href=\"_.html\">").isEmpty());
}

TEST_F(SmallBlog, entryBodyBecomesOneLineEachWithParagraphsForEmptyOnes)
{
    // Lines split on carriage returns only: the newline before "four" stays inside a line. The
    // empty line between the two returns, and the one after the final return, each become "<p>".
    // The body's & and tags pass through unescaped on the entry page.
    site.blog.rows[0][3] = QStringLiteral("one\r\rtwo & <b>three</b>\nfour\r");
    SitePages pages(site, nullptr, fakeMovie);
    const QByteArray page = pages.entryPage(0);
    EXPECT_TRUE(page.contains("<tr valign=top><td>\rone\r<p>\rtwo & <b>three</b>\nfour\r<p>\r</td></tr></table>\r"));
    // The extra paragraph at the end of the body must not keep the page from finishing normally.
    EXPECT_TRUE(page.endsWith("</html>\r"));
}

TEST_F(SmallBlog, frontPageArchiveAndFeedShowTheExcerptWithTheEndTagsItAdds)
{
    site.blog.rows[0][3] = QStringLiteral("<i>Day <b>one</b> walked</i> on");
    // "<i>Day " is 7 characters, and the following "<b>" would pass 8, so the excerpt stops before
    // that tag and closes the still-open <i>.
    site.blog.articleLength = 8;
    SitePages pages(site, nullptr, fakeMovie);
    const QByteArray row = "\r<tr><td><i>Day </i></td></tr>\r";
    EXPECT_TRUE(pages.frontPage().contains(row));
    EXPECT_TRUE(pages.archivePage().contains(row));
    // The feed carries the same excerpt, escaped as text inside description.
    EXPECT_TRUE(pages.feed().contains("&lt;i&gt;Day &lt;/i&gt;</description>"));
}

TEST_F(SmallBlog, feedReadsBackAsTheTextAndHtmlOfTheBlog)
{
    // Every text below holds XML-significant characters; reading the feed back with an XML parser
    // shows whether they were escaped once and correctly.
    site.selectedBlog = QStringLiteral("Tom & Jerry's <blog>");
    site.blog.domainpath = QStringLiteral("a&b.org");
    site.blog.timeZone = QStringLiteral("<Z>");
    // The control character is dropped from the feed title and becomes "-" in the entry's page
    // name, as the link checked below shows.
    site.blog.rows[0][0] = QStringLiteral("Fish & <Chips>\x01");
    site.blog.rows[0][3] = QStringLiteral("<b>Salt & vinegar</b> &amp; more");
    site.blog.rows[1][1] = QStringLiteral("soon & later");
    site.blog.articleLength = 100;
    SitePages pages(site, nullptr, fakeMovie);

    QXmlStreamReader feed(pages.feed());
    QStringList titles;
    QStringList descriptions;
    QStringList dates;
    while (!feed.atEnd()) {
        feed.readNext();
        if (!feed.isStartElement())
            continue;
        if (feed.name() == QLatin1String("title"))
            titles << feed.readElementText();
        else if (feed.name() == QLatin1String("description"))
            descriptions << feed.readElementText();
        else if (feed.name() == QLatin1String("pubDate"))
            dates << feed.readElementText();
    }
    ASSERT_FALSE(feed.hasError()) << feed.errorString().toStdString();
    // The blog title appears twice, for the channel and for its image, before the item titles.
    EXPECT_EQ(titles,
              (QStringList {QStringLiteral("Tom & Jerry's <blog>"), QStringLiteral("Tom & Jerry's <blog>"),
                            QStringLiteral("Fish & <Chips>"), QStringLiteral("Big <Trip>")}));
    // The channel's description is empty, and each of the two items has one.
    ASSERT_EQ(descriptions.size(), 3);
    EXPECT_TRUE(descriptions.at(0).isEmpty());
    EXPECT_TRUE(descriptions.at(1).endsWith(QStringLiteral("></a><b>Salt & vinegar</b> &amp; more")))
        << descriptions.at(1).toStdString();
    // The domain's & is escaped inside the description's href, and the folder and page name
    // percent-encode &, ', <, > and spaces.
    EXPECT_TRUE(descriptions.at(1).startsWith(QStringLiteral(
        "<a href=\"http://www.a&amp;b.org/Tom%20%26%20Jerry%27s%20%3Cblog%3E_files/Fish%20%26%20%3CChips%3E-.html\">")))
        << descriptions.at(1).toStdString();
    // The parsed date gets the time zone text as it stands; the unparseable one passes through
    // unchanged.
    EXPECT_EQ(dates, (QStringList {QStringLiteral("Sun, 5 Oct 2008 00:00:00 <Z>"), QStringLiteral("soon & later")}));
}

namespace {

// What is wrong with a piece of HTML as a feed reader gets it: an attribute
// without quotes, an anchor closed that is not open or left open.
QStringList htmlFaults(const QString &html)
{
    // A tag name must begin with a letter, and quoted attribute values may hold '>' without ending
    // the tag.
    static const QRegularExpression tag(QStringLiteral(R"(<(/?)([A-Za-z][A-Za-z0-9]*)((?:[^>"']|"[^"]*"|'[^']*')*)>)"));
    static const QRegularExpression quoted(QStringLiteral(R"(\s+[A-Za-z-]+\s*=\s*(?:"[^"]*"|'[^']*'))"));
    QStringList faults;
    int anchors = 0;
    for (const QRegularExpressionMatch &m : tag.globalMatch(html)) {
        // Once the quoted attributes, whitespace and slashes are removed, anything left is an
        // unquoted attribute. For example, ` class=plain` leaves "class=plain".
        if (!QString(m.captured(3)).remove(quoted).trimmed().remove(u'/').isEmpty())
            faults << QStringLiteral("unquoted: ") + m.captured(0);
        if (m.captured(2).compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
            anchors += m.captured(1).isEmpty() ? 1 : -1;
        // Every tag met while the count is below zero is reported, not only the closing tag that
        // caused it.
        if (anchors < 0)
            faults << QStringLiteral("closes no anchor: ") + m.captured(0);
    }
    if (anchors > 0)
        faults << QStringLiteral("anchor left open");
    return faults;
}

// Whether a text is a whole URL as it stands.
bool isWholeUrl(const QString &address)
{
    // Strict mode rejects stray characters that tolerant parsing would accept.
    const QUrl url(address, QUrl::StrictMode);
    // QUrl accepts a raw space, so it is checked for separately.
    return url.isValid() && !url.isRelative() && !address.contains(u' ');
}

} // namespace

TEST_F(SmallBlog, feedDescriptionsAreSoundHtmlAndEveryAddressIsAWholeUrl)
{
    site.selectedBlog = QStringLiteral("My Travel: 2.blog");
    site.blog.rows[0][0] = QStringLiteral("Rome by night");
    site.blog.rows[1][2] = QString(); // the second has no picture
    // The backslash in this title must still give a whole URL once it is percent-encoded; the
    // body's link is single-quoted, so the address pattern below skips it.
    site.blog.rows.append({QStringLiteral("Notes a\\b"),
                           {},
                           media.filePath(QStringLiteral("pic one.jpg")),
                           QStringLiteral("<a href='x.html'>a link</a> and more"),
                           {},
                           {}});
    site.blog.articleLength = 100;
    SitePages pages(site, nullptr, fakeMovie);

    QXmlStreamReader feed(pages.feed());
    int descriptions = 0;
    int addresses = 0;
    // Only double-quoted href and src values are taken, which is how the feed writes its own
    // markup.
    static const QRegularExpression address(QStringLiteral(R"re((?:href|src)="([^"]*)")re"));
    while (!feed.atEnd()) {
        feed.readNext();
        if (!feed.isStartElement())
            continue;
        if (feed.name() == QLatin1String("link") || feed.name() == QLatin1String("guid")
            || feed.name() == QLatin1String("url")) {
            const QString text = feed.readElementText();
            EXPECT_TRUE(isWholeUrl(text)) << text.toStdString();
            ++addresses;
        } else if (feed.name() == QLatin1String("description")) {
            const QString html = feed.readElementText();
            if (html.isEmpty())
                continue; // the channel's
            ++descriptions;
            EXPECT_EQ(htmlFaults(html), QStringList()) << html.toStdString();
            for (const QRegularExpressionMatch &m : address.globalMatch(html)) {
                // The addresses of the feed's own markup; the body's links are the writer's.
                const QString url = m.captured(1).replace(QLatin1String("&amp;"), QLatin1String("&"));
                if (url.startsWith(QLatin1String("http://www.example.com/"))) {
                    EXPECT_TRUE(isWholeUrl(url)) << url.toStdString();
                    ++addresses;
                }
            }
        }
    }
    ASSERT_FALSE(feed.hasError()) << feed.errorString().toStdString();
    EXPECT_EQ(descriptions, 3);
    // 3 for the channel link, image URL and image link; 6 for three items' links and guids; 3
    // anchors; and 2 pictures, since the second entry's picture was cleared.
    EXPECT_EQ(addresses, 3 + 3 * 2 + 3 + 2); // channel and image, items' links and guids, anchors, pictures
}

TEST_F(SmallBlog, aDomainWithFoldersLeadsEveryWebAddressIntoThoseFolders)
{
    // The upload puts the site in these folders; the feed and the pages' feed link must find it there.
    site.blog.domainpath = QStringLiteral("example.com:8080/my blog/#1/");
    // The port is kept, the space becomes %20, the '#' becomes %23 so it is not read as a
    // fragment, and the trailing slash stays.
    const QString folder = QStringLiteral("http://www.example.com:8080/my%20blog/%231/");
    SitePages pages(site, nullptr, fakeMovie);
    QXmlStreamReader feed(pages.feed());
    int addresses = 0;
    while (!feed.atEnd()) {
        if (feed.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (feed.name() == QLatin1String("link") || feed.name() == QLatin1String("guid")
            || feed.name() == QLatin1String("url")) {
            const QString text = feed.readElementText();
            EXPECT_TRUE(text.startsWith(folder) && isWholeUrl(text)) << text.toStdString();
            ++addresses;
        }
    }
    // More than two means the items were checked along with the channel and image.
    EXPECT_GT(addresses, 2);
    // The front page and archive carry the RSS link in double quotes, so that is the form searched
    // for.
    for (const QByteArray &page : {pages.frontPage(), pages.archivePage()})
        EXPECT_TRUE(page.contains("href=\"" + folder.toUtf8())) << page.left(600).toStdString();
}

TEST_F(SmallBlog, feedLeavesOutTheImageWithoutAMasthead)
{
    // An empty path and a path to a file that does not exist both count as no masthead.
    for (const QString &masthead : {QString(), media.filePath(QStringLiteral("missing.jpg"))}) {
        site.blog.blogmasthead = masthead;
        SitePages pages(site, nullptr, fakeMovie);
        const QByteArray feed = pages.feed();
        EXPECT_FALSE(feed.contains("<image>"));
        // Dropping the image must not disturb how the feed ends, still with no final carriage
        // return.
        EXPECT_TRUE(feed.endsWith("</channel>\r</rss>"));
    }
}

TEST_F(SmallBlog, pagesAndFeedAreUtf8WhateverTheTextsHold)
{
    // The title mixes a two-byte, a three-byte and a four-byte UTF-8 character.
    const QString title = QStringLiteral("Caf\u00e9 \u2615 \U0001F600");
    site.blog.rows[0][0] = title;
    SitePages pages(site, nullptr, fakeMovie);
    const QByteArray name = title.toUtf8();
    EXPECT_TRUE(pages.entryPage(0).contains("<title>" + name + "</title>"));
    // The page link keeps the non-ASCII characters as raw UTF-8 rather than percent-encoding them.
    EXPECT_TRUE(pages.frontPage().contains("<a href='Travel.blog_files/" + name + ".html'>Read more...</a>"));
    EXPECT_TRUE(pages.feed().contains("<title>" + name + "</title>"));
}
