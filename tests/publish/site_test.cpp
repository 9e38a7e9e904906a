/*
 * Checks the text rules that publishing applies to a blog, with no files touched. These rules
 * cover the file names of entry pages and media copies, how those names are written into
 * addresses, HTML and XML escaping, excerpts cut from entry markup, the page style, and the day
 * and month names of the feed. Most tests walk a table of cases under SCOPED_TRACE, so a failure
 * names its row. The address round trip resolves each encoded name with the browserResolved helper
 * and compares the decoded path with the name itself.
 */
#include "publish/site.h"
#include "tests/support/browser_address.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Builds one six-cell row per title, with the title first and the other cells empty, which is all
// these name tests need from a blog row.
QList<QStringList> titled(const QStringList &titles)
{
    QList<QStringList> rows;
    for (const QString &title : titles)
        rows.append({title, {}, {}, {}, {}, {}});
    return rows;
}

} // namespace

// The table shows the rules case by case. A slash, tab or newline becomes a dash. Blanks at the
// ends are trimmed. A name that is empty, all blank or begins with a dot gets a leading
// underscore, so "../x" turns into "_..-x.html". Apostrophes, # and % stay in the name as typed.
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

// The second argument lists names already taken. Traced in order: Day, then a/b as a-b, then the
// second Day becomes Day (2). The typed a-b finds a-b.html taken and gets (2). The typed "Day (2)"
// finds its own name taken and becomes "Day (2) (2)". The third Day skips the taken (2) to reach
// (3). The last title clashes with the reserved archive name.
TEST(EntryPageNames, numberLaterEntriesThatWouldShareAName)
{
    const QStringList names = entryPageNames(
        titled({QStringLiteral("Day"), QStringLiteral("a/b"), QStringLiteral("Day"), QStringLiteral("a-b"),
                QStringLiteral("Day (2)"), QStringLiteral("Day"), QStringLiteral("Blog.txt_archive")}),
        {QStringLiteral("Blog.txt_archive.html")});
    EXPECT_EQ(names,
              (QStringList {QStringLiteral("Day.html"), QStringLiteral("a-b.html"), QStringLiteral("Day (2).html"),
                            QStringLiteral("a-b (2).html"), QStringLiteral("Day (2) (2).html"),
                            QStringLiteral("Day (3).html"), QStringLiteral("Blog.txt_archive (2).html")}));
}

// 300 copies of é take 600 UTF-8 bytes. The first name keeps 125 of them: 250 bytes plus ".html"
// is 255. The second keeps 123: 246 bytes plus " (2).html" (9 bytes) is again 255. So the suffix
// is fitted after the cut. A cut inside a two-byte sequence would decode to the replacement
// character, which the loop rules out.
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

// Only the last path part counts, so a dot in a folder name changes nothing. A leading dot gets an
// underscore before it. A name that already starts with an underscore, or with a blank before its
// dot, is left as it is.
TEST(MediaCopyName, givesANameBeginningWithADotTheLeadingUnderscoreOfAPageName)
{
    struct Case {
        const char *source;
        const char *name;
    };
    const Case cases[] = {
        {"/pics/pic one.jpg", "pic one.jpg"}, {"/pics/.pic.jpg", "_.pic.jpg"}, {"/pics/..jpg", "_..jpg"},
        {"/pics/_pic.jpg", "_pic.jpg"},       {"/.pics/pic.jpg", "pic.jpg"},   {"/pics/ .pic.jpg", " .pic.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(mediaCopyName(QString::fromUtf8(c.source)), QString::fromUtf8(c.name));
    }
    // A dot name as long as a file name may be is cut at a character to stay
    // one, in its stem: its extension stays whole.
    const struct {
        QString source;
        QString name;
    } longest[] = {
        {QStringLiteral(".") + QString(127, QChar(u'\u00e9')), QStringLiteral("_.") + QString(126, QChar(u'\u00e9'))},
        {QStringLiteral(".") + QString(125, QChar(u'\u00e9')) + QStringLiteral(".jpg"),
         QStringLiteral("_.") + QString(124, QChar(u'\u00e9')) + QStringLiteral(".jpg")},
        {QStringLiteral(".") + QString(249, QChar(u'a')) + QStringLiteral(".jpeg"),
         QStringLiteral("_.") + QString(248, QChar(u'a')) + QStringLiteral(".jpeg")},
        {QStringLiteral(".a.") + QString(252, QChar(u'b')), QStringLiteral("_.a.") + QString(251, QChar(u'b'))},
    };
    // Worked bytes: "." plus 127 é is 1+254=255. The underscore would make it 256, so one é (2
    // bytes) goes: 2+252=254. With ".jpg" it is 1+250+4=255, giving 2+248+4=254. The ASCII cases
    // drop one letter: 2+248+5=255 and 4+251=255.
    for (const auto &c : longest) {
        SCOPED_TRACE(c.source.toStdString());
        // Guards the table itself, so that each source really sits at the 255-byte limit and the
        // cutting path runs.
        ASSERT_EQ(c.source.toUtf8().size(), 255);
        EXPECT_EQ(mediaCopyName(QStringLiteral("/pics/") + c.source), c.name);
        EXPECT_LE(c.name.toUtf8().size(), 255);
    }
}

// Blanks::Keep encodes only blanks at the ends, while Encode encodes every blank. A colon is
// encoded so a name such as "Update: ..." is not read as a scheme, and a backslash because
// browsers read it as a slash. C0 controls, DEL and U+0080–U+009F become percent-encoded UTF-8
// bytes. U+00A0 and other non-ASCII letters, and the unreserved and sub-delimiter signs, stay.
TEST(Addresses, encodeWhatABrowserWouldReadAsSomethingElse)
{
    struct Case {
        const char *name;
        Blanks blanks;
        const char *address;
    };
    const Case cases[] = {
        {"Don't \"panic\" #1?&<>%.html", Blanks::Keep, "Don%27t %22panic%22 %231%3F%26%3C%3E%25.html"},
        {"a b\u00e9\x01.jpg", Blanks::Encode, "a%20b\u00e9%01.jpg"},
        {"Update: new photos.html", Blanks::Keep, "Update%3A new photos.html"},
        {":) Happy day.html", Blanks::Keep, "%3A) Happy day.html"},
        {"Notes a\\b.html", Blanks::Keep, "Notes a%5Cb.html"},
        {"photo.png ", Blanks::Keep, "photo.png%20"},
        {"  two  ends  ", Blanks::Keep, "%20%20two  ends%20%20"},
        {"   ", Blanks::Keep, "%20%20%20"},
        {"  two  ends  ", Blanks::Encode, "%20%20two%20%20ends%20%20"},
        {"tab\tend\x7f", Blanks::Keep, "tab%09end%7F"},
        {"c1\u0080\u0097\u009f\u00a0.jpg", Blanks::Keep, "c1%C2%80%C2%97%C2%9F\u00a0.jpg"},
        {"[a]{b}|c^d`e", Blanks::Keep, "%5Ba%5D%7Bb%7D%7Cc%5Ed%60e"},
        {"a-b_c.d~e!f$g(h)i*j+k,l;m=n@o.jpg", Blanks::Encode, "a-b_c.d~e!f$g(h)i*j+k,l;m=n@o.jpg"},
        {"Caf\u00e9 \u2615\U0001F600.jpg", Blanks::Keep, "Caf\u00e9 \u2615\U0001F600.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addressName(QString::fromUtf8(c.name), c.blanks), QString::fromUtf8(c.address));
    }
    // attributeText escapes both quote kinds as well as &, < and >. htmlText, for element text,
    // leaves quotes and > as they are.
    EXPECT_EQ(attributeText(QStringLiteral("a?b=1&c='x'\"<>")),
              QStringLiteral("a?b=1&amp;c=&#39;x&#39;&quot;&lt;&gt;"));
    EXPECT_EQ(htmlText(QStringLiteral("Tom & \"Jerry\" <3")), QStringLiteral("Tom &amp; \"Jerry\" &lt;3"));
}

// A property test rather than a table. Random names are built from pieces that mean something in a
// URL, encoded both ways, and then resolved as a browser would, on their own and inside a folder.
TEST(Addresses, everyNameIsReadBackAsItselfByABrowser)
{
    // Names drawn from the characters that have a meaning in an address, blanks at the ends
    // included; a browser reading the encoded name beside its page must find the file of that name.
    const QStringList pieces
        = {QStringLiteral(":"),      QStringLiteral("\\"),     QStringLiteral(" "),      QStringLiteral("#"),
           QStringLiteral("?"),      QStringLiteral("%"),      QStringLiteral("'"),      QStringLiteral("\""),
           QStringLiteral("&"),      QStringLiteral("<"),      QStringLiteral("2F"),     QStringLiteral("a"),
           QStringLiteral("Z"),      QStringLiteral("."),      QStringLiteral("\t"),     QStringLiteral("@"),
           QStringLiteral("\u00e9"), QStringLiteral("\u0097"), QStringLiteral("\u2615"), QStringLiteral("\U0001F600"),
           QStringLiteral("http:"),  QStringLiteral("//")};
    const QUrl base(QStringLiteral("http://h/f/"));
    // A fixed seed makes the 3000 names the same on every run, so a failure can be reproduced.
    QRandomGenerator random(20);
    for (int n = 0; n < 3000; ++n) {
        QString name;
        // Each name has 1 to 8 pieces, since bounded(8) gives 0 to 7.
        for (int length = 1 + random.bounded(8); length > 0; --length)
            name += pieces.at(random.bounded(int(pieces.size())));
        name.remove(u'/'); // a file name holds none
        // "." and ".." would resolve to a folder rather than a file, and an empty name has no
        // address, so these draws are skipped.
        if (name.isEmpty() || name == u"." || name == u"..")
            continue;
        const QString folder = QStringLiteral("Day: 1.blog_files");
        for (const Blanks blanks : {Blanks::Keep, Blanks::Encode}) {
            const QString address = addressName(name, blanks);
            SCOPED_TRACE(name.toStdString() + " -> " + address.toStdString());
            // What a browser does before it resolves anything: none of it may touch the name.
            EXPECT_FALSE(address.contains(u'\\'));
            EXPECT_FALSE(address.contains(u':'));
            // Browsers strip blanks and controls at the ends of an address before parsing. The
            // first and last characters must therefore be above U+0020. The name is never empty
            // here, so front() and back() exist.
            EXPECT_GT(address.front().unicode(), 0x20);
            EXPECT_GT(address.back().unicode(), 0x20);
            if (blanks == Blanks::Encode) {
                EXPECT_FALSE(address.contains(u' '));
                EXPECT_TRUE(QUrl(address, QUrl::StrictMode).isValid());
            }
            // The folder name holds a colon and a blank, so its own encoding must also survive as
            // the first path segment.
            for (const QString &relative : {address, addressName(folder, blanks) + u'/' + address}) {
                const QUrl url = browserResolved(base, relative);
                ASSERT_TRUE(url.isValid());
                EXPECT_EQ(url.scheme(), QStringLiteral("http"));
                EXPECT_EQ(url.host(), QStringLiteral("h"));
                EXPECT_FALSE(url.hasQuery());
                EXPECT_FALSE(url.hasFragment());
                const QString expected = relative == address ? name : folder + u'/' + name;
                EXPECT_EQ(url.path(QUrl::FullyDecoded), QStringLiteral("/f/") + expected);
            }
        }
    }
}

// An address with no scheme counts as relative, as does an empty one and "http-notes.html", which
// has no colon. One starting with /, # or ? does not. Neither does one whose scheme follows a
// leading blank, because a browser strips that blank.
TEST(Addresses, relativeAreThoseWithoutSchemeOrRoot)
{
    for (const char *url : {"index.html", "", "pages/a.html", "../up.html", "http-notes.html"})
        EXPECT_TRUE(isRelativeAddress(QString::fromLatin1(url))) << url;
    for (const char *url :
         {"http://x.org", "HTTPS://x.org", "mailto:me@x.org", "ftp:x", "/top.html", "#top", "?p=1", " https://x.org"})
        EXPECT_FALSE(isRelativeAddress(QString::fromLatin1(url))) << url;
}

// The length counts characters of the source markup, tags included. A cut inside a tag, reference
// or comment drops the unfinished piece, and elements still open are then closed innermost first.
// For example, with 12 characters, "<p><i>one <b" ends inside <b. That piece is dropped, leaving
// "<p><i>one ", and </i></p> are added. A negative length acts as zero.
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
        {"nested elements close innermost first", "<p><i>one <b>two</b> three</i></p>", 12, "<p><i>one </i></p>"},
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
        {"paragraphs and items end at the next", "<ul><li>one<p>a<p>b<li>two</ul>", 22,
         "<ul><li>one<p>a<p>b</p></li></ul>"},
        {"misnested formatting ends before the misnesting", "<b><i>x</b>y</i>", 9, "<b><i>x</i></b>"},
        {"a heading ends at the end tag of another level", "<h4>Day</h5> Then more text", 60,
         "<h4>Day</h5> Then more text"},
        {"and the text after it is cut as any text", "<h4>Day</h5> Then more text", 18, "<h4>Day</h5> Then "},
        {"a heading's end tag closes the nearest heading", "<h4><i>x<h5>y</h4>z", 30, "<h4><i>x<h5>y</h4>z</i></h4>"},
        {"a heading's end tag reaches no heading outside a cell", "<h4><table><td>x</h5>y</table>z", 40,
         "<h4><table><td>x</h5>y</table>z</h4>"},
        {"formatting in the heading ends before its end tag", "<h4>Day <b>one</h5> more", 40,
         "<h4>Day <b>one</b></h4>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(excerpt(QString::fromUtf8(c.body), c.length), QString::fromUtf8(c.excerpt));
    }
}

// A cut counted in UTF-16 units would split a surrogate pair. These expectations show the count is
// in code points, so 2 keeps two whole faces.
TEST(Excerpt, countsCharactersNotUtf16Units)
{
    // Each face is one character of two UTF-16 units: a cut by units would split one.
    const QString body = QStringLiteral("\U0001F600\U0001F601\U0001F602 end");
    EXPECT_EQ(excerpt(body, 2), QStringLiteral("\U0001F600\U0001F601"));
    EXPECT_EQ(excerpt(QStringLiteral("caf\u00e9s"), 4), QStringLiteral("caf\u00e9"));
}

// A bare number in the font shorthand (36, 12.5, .5) gets "px", while a number with a unit and
// keywords such as "large" stay as they are. Each < becomes the CSS escape \3c followed by a blank
// that ends the escape. This way "</style>" cannot close the element and "<!--" cannot open a
// comment.
TEST(PageStyle, givesABareFontSizeItsUnitAndCannotEndTheStyleElement)
{
    struct Case {
        const char *style;
        const char *written;
    };
    const Case cases[] = {
        {"{font: bold 36 serif; color:RGB(1,2,3); text-align:left}",
         "{font: bold 36px serif; color:RGB(1,2,3); text-align:left}"},
        {"{font: italic 12.5 cursive; color:RGB(1,2,3)}", "{font: italic 12.5px cursive; color:RGB(1,2,3)}"},
        {"{font: normal .5 serif; color:RGB(1,2,3)}", "{font: normal .5px serif; color:RGB(1,2,3)}"},
        {"{font: bold 36px serif}", "{font: bold 36px serif}"},
        {"{color:RGB(128,128,128)}", "{color:RGB(128,128,128)}"},
        {"{font: bold large serif}", "{font: bold large serif}"},
        {"{font: bold 12 </style><script>alert(1)</script>}",
         "{font: bold 12px \\3c /style>\\3c script>alert(1)\\3c /script>}"},
        {"{color:RGB(1,2,3)<!--}", "{color:RGB(1,2,3)\\3c !--}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(pageStyle(QString::fromUtf8(c.style)), QString::fromUtf8(c.written));
    }
}

TEST(XmlText, escapesMarkupAndLeavesOutWhatXmlCannotCarry)
{
    EXPECT_EQ(xmlText(QStringLiteral("a & b <c> \"d\"")), QStringLiteral("a &amp; b &lt;c&gt; \"d\""));
    // Controls other than tab, newline and CR are dropped, and so is U+FFFE. A character outside
    // the BMP is kept whole.
    EXPECT_EQ(xmlText(QStringLiteral("x\x01\x08y\tz\n\r\x1f\uFFFE!\U0001F600")),
              QStringLiteral("xy\tz\n\r!\U0001F600"));
}

// Days run 1 to 7 from Sunday and months 1 to 12. Any number outside those ranges, zero and
// negatives included, gives an empty name.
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
