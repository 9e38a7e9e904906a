#include "publish/site.h"

#include <gtest/gtest.h>

namespace {

QList<QStringList> titled(const QStringList &titles)
{
    QList<QStringList> rows;
    for (const QString &title : titles)
        rows.append({title, {}, {}, {}, {}, {}});
    return rows;
}

} // namespace

TEST(EntryPageNames, keepEveryPageInsideTheFolderUnderItsOwnName)
{
    struct Case {
        const char *title;
        const char *name;
    };
    const Case cases[] = {
        {"Rome", "Rome.html"},
        {"Don't panic", "Don't panic.html"},
        {"C# tips", "C# tips.html"},
        {"50% off", "50% off.html"},
        {"../x", "_..-x.html"},
        {"/tmp/x", "-tmp-x.html"},
        {"a/b", "a-b.html"},
        {"", "_.html"},
        {".hidden", "_.hidden.html"},
        {"..", "_...html"},
        {"  padded  ", "padded.html"},
        {"   ", "_.html"},
        {"tab\there\nline", "tab-here-line.html"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(entryPageNames(titled({QString::fromUtf8(c.title)})), QStringList {QString::fromUtf8(c.name)});
    }
}

TEST(EntryPageNames, numberLaterEntriesThatWouldShareAName)
{
    const QStringList names = entryPageNames(
        titled({QStringLiteral("Day"), QStringLiteral("a/b"), QStringLiteral("Day"), QStringLiteral("a-b"),
                QStringLiteral("Day (2)"), QStringLiteral("Day"), QStringLiteral("Blog.txt_archive")}),
        {QStringLiteral("Blog.txt_archive.html")});
    EXPECT_EQ(names, (QStringList {QStringLiteral("Day.html"), QStringLiteral("a-b.html"),
                                   QStringLiteral("Day (2).html"), QStringLiteral("a-b (2).html"),
                                   QStringLiteral("Day (2) (2).html"), QStringLiteral("Day (3).html"),
                                   QStringLiteral("Blog.txt_archive (2).html")}));
}

TEST(EntryPageNames, cutALongTitleAtACharacterToFitAFileName)
{
    const QString longTitle = QString(300, QChar(u'\u00e9')); // two bytes each
    const QStringList names = entryPageNames(titled({longTitle, longTitle}));
    for (const QString &name : names) {
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
    }
    EXPECT_EQ(names.at(0), QString(125, QChar(u'\u00e9')) + QStringLiteral(".html"));
    EXPECT_EQ(names.at(1), QString(123, QChar(u'\u00e9')) + QStringLiteral(" (2).html"));
}

TEST(Addresses, encodeOnlyWhatWouldEndOrRedirectTheAddress)
{
    EXPECT_EQ(addressName(QStringLiteral("Don't \"panic\" #1?&<>%.html"), Blanks::Keep),
              QStringLiteral("Don%27t %22panic%22 %231%3F%26%3C%3E%25.html"));
    EXPECT_EQ(addressName(QStringLiteral("a b\u00e9\x01.jpg"), Blanks::Encode), QStringLiteral("a%20b\u00e9%01.jpg"));
    EXPECT_EQ(attributeText(QStringLiteral("a?b=1&c='x'\"<>")), QStringLiteral("a?b=1&amp;c=&#39;x&#39;&quot;&lt;&gt;"));
    EXPECT_EQ(htmlText(QStringLiteral("Tom & \"Jerry\" <3")), QStringLiteral("Tom &amp; \"Jerry\" &lt;3"));
}

TEST(Addresses, relativeAreThoseWithoutSchemeOrRoot)
{
    for (const char *url : {"index.html", "", "pages/a.html", "../up.html", "http-notes.html"})
        EXPECT_TRUE(isRelativeAddress(QString::fromLatin1(url))) << url;
    for (const char *url : {"http://x.org", "HTTPS://x.org", "mailto:me@x.org", "ftp:x", "/top.html", "#top", "?p=1",
                            " https://x.org"})
        EXPECT_FALSE(isRelativeAddress(QString::fromLatin1(url))) << url;
}

TEST(Excerpt, neverBreaksThePageAfterIt)
{
    struct Case {
        const char *why;
        const char *body;
        int length;
        const char *excerpt;
    };
    const Case cases[] = {
        {"shorter than the length", "Hello", 65, "Hello"},
        {"cut in plain text", "Hello world", 5, "Hello"},
        {"cut inside a tag", "Hi <a href='x'>there</a>", 6, "Hi "},
        {"cut inside a closing tag", "<i>Hi</i> there", 7, "<i>Hi</i>"},
        {"cut inside &amp;", "Tom &amp; Jerry", 7, "Tom "},
        {"cut right after the &", "Tom &amp; Jerry", 5, "Tom "},
        {"cut before the reference's ;", "Tom &amp; Jerry", 8, "Tom "},
        {"a plain & is kept", "A & B", 3, "A &"},
        {"an open <b> is closed", "<b>bold text</b> after", 7, "<b>bold</b>"},
        {"nested elements close innermost first", "<p><i>one <b>two</b> three</i></p>", 12,
         "<p><i>one </i></p>"},
        {"void elements stay unclosed", "a<br>b<img src=x>c", 40, "a<br>b<img src=x>c"},
        {"a comment cut open is dropped", "ab<!-- note --> cd", 6, "ab"},
        {"a less-than sign in text is no tag", "1 < 2 and 3", 4, "1 < "},
        {"zero length", "Hello", 0, ""},
        {"negative length", "Hello", -3, ""},
        {"line ends stay", "one\rtwo", 5, "one\rt"},
        {"a quoted > does not end the tag", "<a href=\"x.html\" title=\"say >hi\">link</a>", 31, ""},
        {"a tag with a quoted > is whole", "<a href=\"x.html\" title=\"say >hi\">link</a>", 35,
         "<a href=\"x.html\" title=\"say >hi\">li</a>"},
        {"an arrow in a picture's text", "<img alt=\"before -> after\" src=\"harbour.jpg\"> Rome", 20, ""},
        {"a stray < does not hide the script after it", "Prices 3<4. <script>var widget = 1;</script> After.", 30,
         "Prices 3<4. "},
        {"a script is kept whole", "Prices 3<4. <script>var widget = 1;</script> After.", 48,
         "Prices 3<4. <script>var widget = 1;</script> Aft"},
        {"a < before a digit is text", "I <3 <b>this</b>", 10, "I <3 <b>th</b>"},
        {"a tag's name may hold a <", "1<a<b xyz>", 6, "1"},
        {"an abrupt comment is whole", "a<!-->b <i>c</i>", 11, "a<!-->b <i></i>"},
        {"a name with a dash is closed whole", "<my-element>custom</my-element>", 15, "<my-element>cus</my-element>"},
        {"nothing after a plaintext", "Hi <plaintext>rest", 40, "Hi "},
        {"a title cut inside is left out", "<title>a & b</title>c", 9, ""},
        {"a script's end tag inside its comment does not end it", "<script><!--<script></script>x</script>y", 30, ""},
        {"paragraphs and items end at the next", "<ul><li>one<p>a<p>b<li>two</ul>", 22, "<ul><li>one<p>a<p>b</p></li></ul>"},
        {"misnested formatting ends before the misnesting", "<b><i>x</b>y</i>", 9, "<b><i>x</i></b>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(excerpt(QString::fromUtf8(c.body), c.length), QString::fromUtf8(c.excerpt));
    }
}

TEST(Excerpt, countsCharactersNotUtf16Units)
{
    // Each face is one character of two UTF-16 units: a cut by units would split one.
    const QString body = QStringLiteral("\U0001F600\U0001F601\U0001F602 end");
    EXPECT_EQ(excerpt(body, 2), QStringLiteral("\U0001F600\U0001F601"));
    EXPECT_EQ(excerpt(QStringLiteral("caf\u00e9s"), 4), QStringLiteral("caf\u00e9"));
}

TEST(PageStyle, givesABareFontSizeItsUnit)
{
    EXPECT_EQ(pageStyle(QStringLiteral("{font: bold 36 serif; color:RGB(1,2,3); text-align:left}")),
              QStringLiteral("{font: bold 36px serif; color:RGB(1,2,3); text-align:left}"));
    EXPECT_EQ(pageStyle(QStringLiteral("{font: italic 12.5 cursive; color:RGB(1,2,3)}")),
              QStringLiteral("{font: italic 12.5px cursive; color:RGB(1,2,3)}"));
    for (const char *kept : {"{font: bold 36px serif}", "{color:RGB(128,128,128)}", "{font: bold large serif}"})
        EXPECT_EQ(pageStyle(QString::fromLatin1(kept)), QString::fromLatin1(kept));
}

TEST(XmlText, escapesMarkupAndLeavesOutWhatXmlCannotCarry)
{
    EXPECT_EQ(xmlText(QStringLiteral("a & b <c> \"d\"")), QStringLiteral("a &amp; b &lt;c&gt; \"d\""));
    EXPECT_EQ(xmlText(QStringLiteral("x\x01\x08y\tz\n\r\x1f\uFFFE!\U0001F600")), QStringLiteral("xy\tz\n\r!\U0001F600"));
}

TEST(FeedNames, nameDaysFromSundayAndMonthsFromJanuary)
{
    EXPECT_EQ(rssDayName(1), QStringLiteral("Sun"));
    EXPECT_EQ(rssDayName(7), QStringLiteral("Sat"));
    EXPECT_EQ(rssMonthName(12), QStringLiteral("Dec"));
    for (int outside : {0, 8, -1})
        EXPECT_TRUE(rssDayName(outside).isEmpty()) << outside;
    for (int outside : {0, 13})
        EXPECT_TRUE(rssMonthName(outside).isEmpty()) << outside;
}
