/*
 * Checks the blog document's text format and its files. writeBlogDocument turns a BlogDocument
 * into records, each followed by the terminator, and readBlogDocument turns such text back into a
 * BlogDocument plus a BlogDocumentReading that says whether a BLOG PREFS record was found and
 * which masthead the first record held. The first record is the blog masthead, each record up to
 * BLOG PREFS is an entry row of TAB-separated cells, and the records after it are key, TAB, value
 * pairs, with stop written last. writeDocumentFile and readDocumentFile add a text encoding and
 * stream the text in pieces through a BlogDocumentReader, and a failed write must leave the old
 * file as it was.
 */
#include "blog/document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <limits>
#include <ostream>

// Failures show texts as texts.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The record terminator used by records and by the splits below.
const QChar T(15);

// Records, each followed by the terminator.
QString records(const QStringList &list)
{
    // Appends the terminator after every record, the last one included, so an empty list gives an
    // empty text.
    QString text;
    for (const QString &record : list)
        text += record + T;
    return text;
}

// The settings of a fresh blog, as the window holds them after a reset.
BlogDocument freshBlog()
{
    // Only the fields a reset sets are filled in; the rest keep BlogDocument's defaults.
    BlogDocument blog;
    blog.articleLength = 65;
    blog.articleCount = 5;
    blog.timeZone = QStringLiteral("GMT");
    blog.thebgColor = {255, 255, 255};
    blog.mastStyleString = QStringLiteral("{font: normal 36 sans-serif; color:RGB(128,128,128); text-align:left}");
    blog.linkColorString = QStringLiteral("{color:RGB(128,128,128)}");
    blog.sidebarSetting = QStringLiteral("off");
    return blog;
}

BlogDocument fullBlog()
{
    BlogDocument blog = freshBlog();
    blog.blogmasthead = QStringLiteral("/home/writer/Pictures/masthead.jpg");
    // The rows carry CR paragraph breaks, an accent, a dash, CJK characters, a line feed and empty
    // cells, so that each of them is shown to survive a round trip.
    blog.rows = {
        {QStringLiteral("First light"), QStringLiteral("12/14/2025"), QStringLiteral("/p/one.jpg"),
         QStringLiteral("Caf\u00e9 at dawn.\rSecond paragraph, <b>bold</b>; a \u2014 dash.\r"),
         QStringLiteral("/p/one-masthead.jpg"), QStringLiteral("/m/clip.m4v")},
        {QStringLiteral("Empty one"), QString(), QString(), QString(), QString(), QString()},
        {QStringLiteral("\u65e5\u8a18"), QStringLiteral("2025-12-15"), QString(), QStringLiteral("line\nfeed"),
         QString(), QString()},
    };
    blog.domainpath = QStringLiteral("www.example.com/blog");
    blog.domainuser = QStringLiteral("writer");
    blog.domainpass = QStringLiteral("older-password");
    // A negative article length is stored and read back as written, since wholeNumber keeps the
    // sign.
    blog.articleLength = -40;
    blog.articleCount = 12;
    blog.timeZone = QStringLiteral("PST");
    blog.thebgColor = {0, 128, 255};
    blog.bodyStyleString = QStringLiteral("{font: italic 12 serif; color:RGB(0,0,0); text-align:right}");
    blog.titleStyleString = QStringLiteral("{font: bold 20 monospace; color:RGB(1,2,3); text-align:center}");
    blog.dateStyleString = QStringLiteral("date style");
    blog.smallStyleString = QStringLiteral("small style");
    blog.linkStyleString = QStringLiteral("{font: bold 16 sans-serif; color:RGB(9,9,9); text-align:left}");
    blog.linkColorString = QStringLiteral("{color:RGB(9,9,9)}");
    blog.sidebarStyleString = QStringLiteral("sidebar style");
    blog.sidebarSetting = QStringLiteral("on");
    // Five fill colours with empty ones in between, which must keep their places through the ;
    // separators.
    blog.fontBgColor
        = {QStringLiteral("255,0,0"), QString(), QStringLiteral("1,2,3"), QString(), QStringLiteral("0,0,0")};
    // The third link has an empty label, which must not end the list the way an empty first link
    // does.
    blog.linkString = {QStringLiteral("Home,http://example.com"), QStringLiteral("About,http://example.com/a"),
                       QStringLiteral(",http://no-label.example.com")};
    return blog;
}

BlogDocument readBack(const QString &text, BlogDocumentReading *reading = nullptr)
{
    BlogDocument blog;
    // The reading outcome is copied out only when asked for, so tests that need just the document
    // can leave it off.
    const BlogDocumentReading r = readBlogDocument(text, blog);
    if (reading)
        *reading = r;
    return blog;
}

// A document of one entry row and the given key records after "BLOG PREFS".
QString documentWith(const QStringList &keyRecords)
{
    // An empty masthead, one six-cell row and BLOG PREFS, then the given key records and stop,
    // each followed by the terminator.
    return records(QStringList {QString(), QStringLiteral("t\td\ti\tb\tm\tv"), QStringLiteral("BLOG PREFS")}
                   + keyRecords + QStringList {QStringLiteral("stop")});
}

} // namespace

TEST(BlogDocumentText, anEmptyBlogIsTwentyRecordsBeginningWithTheTerminator)
{
    const QString text = writeBlogDocument(freshBlog());
    // The empty masthead record comes first, so the text begins with the terminator; keys with
    // empty values are still written, fontBgColors holds five empty colours as four semicolons,
    // and no linkString record appears.
    EXPECT_EQ(text,
              records({
                  QString(),
                  QStringLiteral("BLOG PREFS"),
                  QStringLiteral("domainpath\t"),
                  QStringLiteral("domainuser\t"),
                  QStringLiteral("domainpass\t"),
                  QStringLiteral("articleLength\t65"),
                  QStringLiteral("articleCount\t5"),
                  QStringLiteral("timeZone\tGMT"),
                  QStringLiteral("thebgColor\t255,255,255"),
                  QStringLiteral("mastStyleString\t{font: normal 36 sans-serif; color:RGB(128,128,128); "
                                 "text-align:left}"),
                  QStringLiteral("bodyStyleString\t"),
                  QStringLiteral("titleStyleString\t"),
                  QStringLiteral("dateStyleString\t"),
                  QStringLiteral("smallStyleString\t"),
                  QStringLiteral("linkStyleString\t"),
                  QStringLiteral("linkColorString\t{color:RGB(128,128,128)}"),
                  QStringLiteral("sidebarStyleString\t"),
                  QStringLiteral("sidebarSetting\toff"),
                  QStringLiteral("fontBgColors\t;;;;"),
                  QStringLiteral("stop"),
              }));

    BlogDocumentReading reading;
    const BlogDocument blog = readBack(text, &reading);
    EXPECT_EQ(blog, freshBlog());
    EXPECT_TRUE(reading.prefsRecord);
    ASSERT_TRUE(reading.masthead.has_value());
    EXPECT_TRUE(reading.masthead->isEmpty());
    // Reading a document without a linkString record leaves a single empty link.
    EXPECT_EQ(blog.linkString, QStringList(1, QString()));
}

TEST(BlogDocumentText, entriesAndLinksAreWrittenInOrderWithTheirSeparators)
{
    BlogDocument blog = freshBlog();
    blog.rows = {{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("body\rtext"), QString(),
                  QStringLiteral("m")},
                 {QStringLiteral("second")}};
    blog.linkString = {QStringLiteral("One,http://1"), QStringLiteral("Two,http://2")};
    const QStringList written = writeBlogDocument(blog).split(T);
    // Cells are joined by TAB in column order with CR kept inside the body, and a one-cell row is
    // padded to six cells, giving five TABs.
    EXPECT_EQ(written.at(1), QStringLiteral("a\tb\t\tbody\rtext\t\tm"));
    EXPECT_EQ(written.at(2), QStringLiteral("second\t\t\t\t\t"));
    EXPECT_EQ(written.at(3), QStringLiteral("BLOG PREFS"));
    // All links go in one record joined by ;, placed just before stop.
    EXPECT_EQ(written.at(written.size() - 3), QStringLiteral("linkString\tOne,http://1;Two,http://2"));
    EXPECT_EQ(written.at(written.size() - 2), QStringLiteral("stop"));

    blog.linkString = {QStringLiteral("Only,http://1")};
    EXPECT_TRUE(writeBlogDocument(blog).contains(QStringLiteral("linkString\tOnly,http://1") + T));
}

TEST(BlogDocumentText, everyValueReadsBackUnchanged)
{
    BlogDocumentReading reading;
    const BlogDocument blog = readBack(writeBlogDocument(fullBlog()), &reading);
    // Every field of fullBlog, including a negative length and a link with an empty label, reads
    // back equal, and the masthead reported by the reading is the blog's own.
    EXPECT_EQ(blog, fullBlog());
    EXPECT_EQ(reading.masthead, fullBlog().blogmasthead);
}

TEST(BlogDocumentText, aValueNeverSpillsIntoTheNextField)
{
    BlogDocument blog = freshBlog();
    // On writing, a terminator inside a value is dropped and a TAB becomes a space, so "tab\there"
    // reads back as "tab here" and the body reads back as "endshere and on".
    blog.blogmasthead = QStringLiteral("/p/a") + T + QStringLiteral("b.jpg");
    blog.rows = {{QStringLiteral("tab\there"), QStringLiteral("12/14/2025"), QString(),
                  QStringLiteral("ends") + T + QStringLiteral("here\tand on"), QString(), QString()}};
    blog.timeZone = QStringLiteral("E\tST") + T;
    blog.linkString = {QStringLiteral("A\tlabel,http://a") + T};
    blog.fontBgColor = {QStringLiteral("1,\t2,3"), QString(), QString(), QString(), QString()};

    const BlogDocument read = readBack(writeBlogDocument(blog));
    EXPECT_EQ(read.blogmasthead, QStringLiteral("/p/ab.jpg"));
    ASSERT_EQ(read.rows.size(), 1);
    EXPECT_EQ(read.rows.first(),
              (QStringList {QStringLiteral("tab here"), QStringLiteral("12/14/2025"), QString(),
                            QStringLiteral("endshere and on"), QString(), QString()}));
    EXPECT_EQ(read.timeZone, QStringLiteral("E ST"));
    EXPECT_EQ(read.linkString, QStringList {QStringLiteral("A label,http://a")});
    EXPECT_EQ(read.fontBgColor.first(), QStringLiteral("1, 2,3"));
}

TEST(BlogDocumentText, readingFollowsTheFormatsRulesForOddTexts)
{
    struct Case {
        const char *name;
        QString text;
        std::function<void(const BlogDocument &, const BlogDocumentReading &)> check;
    };
    const QString prefs = QStringLiteral("BLOG PREFS");
    const Case cases[] = {
        {"empty fill record", documentWith({QStringLiteral("fontBgColors\t")}),
         [](const BlogDocument &b, const BlogDocumentReading &) { EXPECT_EQ(b.fontBgColor, QStringList(5)); }},
        {"short fill record",
         documentWith({QStringLiteral("fontBgColors\t1,2,3;;4,5,6"), QStringLiteral("fontBgColors\ta;b")}),
         [](const BlogDocument &b, const BlogDocumentReading &) {
             // A later fontBgColors record replaces the whole earlier one, and a short record pads
             // with empty colours up to five.
             EXPECT_EQ(b.fontBgColor, (QStringList {QStringLiteral("a"), QStringLiteral("b"), {}, {}, {}}));
         }},
        {"long fill record", documentWith({QStringLiteral("fontBgColors\t1;2;3;4;5;6")}),
         [](const BlogDocument &b, const BlogDocumentReading &) { EXPECT_EQ(b.fontBgColor.last(), u"5"); }},
        {"record after stop", documentWith({}) + records({QStringLiteral("timeZone\tEST")}),
         [](const BlogDocument &b, const BlogDocumentReading &) { EXPECT_EQ(b.timeZone, u"EST"); }},
        {"repeated keys: the later wins, links add up",
         documentWith({QStringLiteral("timeZone\tEST"), QStringLiteral("linkString\tA,1;B,2"),
                       QStringLiteral("timeZone\tCST"), QStringLiteral("linkString\tC,3;D,4")}),
         [](const BlogDocument &b, const BlogDocumentReading &) {
             // The later timeZone wins, while a second linkString record after A,1;B,2 and C,3;D,4
             // leaves C,3, B,2 and D,4 in that order.
             EXPECT_EQ(b.timeZone, u"CST");
             EXPECT_EQ(b.linkString,
                       (QStringList {QStringLiteral("C,3"), QStringLiteral("B,2"), QStringLiteral("D,4")}));
         }},
        {"a link holding ; reads as two", documentWith({QStringLiteral("linkString\tA,http://a;b")}),
         [](const BlogDocument &b, const BlogDocumentReading &) { EXPECT_EQ(b.linkString.size(), 2); }},
        {"short and long records",
         records({QString(), QStringLiteral("title\tdate"), QString(), QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8"), prefs,
                  QStringLiteral("domainuser"), QStringLiteral("timeZone\tEST\textra"),
                  QStringLiteral("articleCount")}),
         [](const BlogDocument &b, const BlogDocumentReading &) {
             // Rows are padded or cut to six cells: two cells pad with four empties, an empty
             // record gives six empties and eight cells keep the first six. A key without a TAB
             // reads as empty or 0, and fields after the value are dropped.
             ASSERT_EQ(b.rows.size(), 3);
             EXPECT_EQ(b.rows[0], (QStringList {QStringLiteral("title"), QStringLiteral("date"), {}, {}, {}, {}}));
             EXPECT_EQ(b.rows[1], QStringList(6));
             EXPECT_EQ(b.rows[2],
                       (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                     QStringLiteral("5"), QStringLiteral("6")}));
             EXPECT_EQ(b.domainuser, QString());
             EXPECT_EQ(b.timeZone, u"EST");
             EXPECT_EQ(b.articleCount, 0);
         }},
        {"an entry with a stray TAB shifts its cells",
         records({QString(), QStringLiteral("t\t\td\ti\tb\tm\tv"), prefs}),
         [](const BlogDocument &b, const BlogDocumentReading &) {
             // An extra TAB after the title shifts every cell right by one, so the date cell is
             // empty and cell 5 holds m rather than v.
             EXPECT_EQ(b.rows.value(0).value(1), QString());
             EXPECT_EQ(b.rows.value(0).value(5), u"m");
         }},
        {"a stray terminator splits a record",
         records({QStringLiteral("/m.jpg"), QStringLiteral("t\td\ti\tbo"), QStringLiteral("dy\tm\tv"), prefs,
                  QStringLiteral("timeZone\tE"), QStringLiteral("ST")}),
         [](const BlogDocument &b, const BlogDocumentReading &r) {
             // A terminator inside a body ends the record, so dy starts a second row, and the one
             // inside the time zone leaves timeZone as E with ST as a stray record.
             EXPECT_EQ(r.masthead, u"/m.jpg");
             EXPECT_EQ(b.blogmasthead, u"/m.jpg");
             ASSERT_EQ(b.rows.size(), 2);
             EXPECT_EQ(b.rows[1].first(), u"dy");
             EXPECT_EQ(b.timeZone, u"E");
         }},
        {"text after the last terminator is not read", documentWith({}) + QStringLiteral("timeZone\tEST"),
         [](const BlogDocument &b, const BlogDocumentReading &) { EXPECT_EQ(b.timeZone, QString()); }},
        {"no terminator at all", QStringLiteral("/m.jpg"),
         [](const BlogDocument &b, const BlogDocumentReading &r) {
             // Without any terminator there is not even a first record, so no masthead is reported
             // and no BLOG PREFS is found.
             EXPECT_FALSE(r.masthead.has_value());
             EXPECT_EQ(b.blogmasthead, QString());
             EXPECT_FALSE(r.prefsRecord);
         }},
        {"no BLOG PREFS: rows only, and no settings",
         records({QString(), QStringLiteral("a"), QStringLiteral("timeZone\tEST")}),
         [](const BlogDocument &b, const BlogDocumentReading &r) {
             // Without BLOG PREFS every record after the first is a row, even one shaped like a
             // key record.
             EXPECT_FALSE(r.prefsRecord);
             EXPECT_EQ(b.rows.size(), 2);
             EXPECT_EQ(b.timeZone, QString());
         }},
        {"numbers and colours never fail",
         documentWith({QStringLiteral("articleLength\tabc"), QStringLiteral("articleCount\t 12.9px"),
                       QStringLiteral("thebgColor\t300,-4,12x")}),
         [](const BlogDocument &b, const BlogDocumentReading &) {
             // abc reads 0, a leading space and trailing text are ignored so " 12.9px" gives 12,
             // and colour parts clamp to 0 to 255, so 300 gives 255, -4 gives 0 and 12x gives 12.
             EXPECT_EQ(b.articleLength, 0);
             EXPECT_EQ(b.articleCount, 12);
             EXPECT_EQ(b.thebgColor, (RgbColor {255, 0, 12}));
         }},
        {"a short colour", documentWith({QStringLiteral("thebgColor\t7,8")}),
         [](const BlogDocument &b, const BlogDocumentReading &) {
             // Missing colour parts read as 0.
             EXPECT_EQ(b.thebgColor, (RgbColor {7, 8, 0}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BlogDocumentReading reading;
        const BlogDocument blog = readBack(c.text, &reading);
        c.check(blog, reading);
    }
}

TEST(BlogDocumentText, anEmptyFirstLinkMeansNoLinksAndIsNotWritten)
{
    // An empty first link hides the links after it, just like an empty list: neither writes a
    // linkString record or reads back as having links.
    for (const QStringList &links : {QStringList {QString(), QStringLiteral("Later,http://x")}, QStringList {}}) {
        BlogDocument blog = freshBlog();
        blog.linkString = links;
        const QString text = writeBlogDocument(blog);
        EXPECT_FALSE(text.contains(QStringLiteral("linkString")));
        EXPECT_FALSE(readBack(text).hasLinks());
    }
}

TEST(BlogDocumentText, numbersReadAsWholeNumbersWithinTheirRange)
{
    struct Case {
        const char *text;
        int whole;
        int component;
    };
    // wholeNumber truncates toward zero and saturates at int's limits, and colorComponent is the
    // same value clamped to 0 to 255. Exponents count, so 1e3 gives 1000 and 255, 99999999999
    // gives INT_MAX and 255, and 12,13 stops at the comma for 12.
    const Case cases[] = {
        {"65", 65, 65},
        {"-40", -40, 0},
        {"", 0, 0},
        {"abc", 0, 0},
        {"  7", 7, 7},
        {"12.9", 12, 12},
        {"-0.5", 0, 0},
        {"+3", 3, 3},
        {"1e3", 1000, 255},
        {"2.5e-400", 0, 0},
        {"99999999999", std::numeric_limits<int>::max(), 255},
        {"-1e400", std::numeric_limits<int>::min(), 0},
        {"(128", 0, 0},
        {"12,13", 12, 12},
        {".5", 0, 0},
        {"-", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wholeNumber(QString::fromLatin1(c.text)), c.whole);
        EXPECT_EQ(colorComponent(QString::fromLatin1(c.text)), c.component);
    }
}

TEST(BlogDocumentText, isADocumentOnlyWithABlogPrefsRecordAfterTheFirst)
{
    const QString prefs = QStringLiteral("BLOG PREFS");
    auto isDocument = [](const QString &text) {
        BlogDocumentReading reading;
        readBack(text, &reading);
        return reading.prefsRecord;
    };
    // BLOG PREFS must match exactly and be a record after the first one: as the first record it is
    // taken for the masthead, and without a terminator of its own it is not a record at all.
    EXPECT_TRUE(isDocument(records({QString(), prefs, QStringLiteral("stop")})));
    EXPECT_TRUE(isDocument(records({QStringLiteral("/m.jpg"), QStringLiteral("row"), prefs})));
    EXPECT_FALSE(isDocument(records({prefs, QStringLiteral("stop")})));
    EXPECT_FALSE(isDocument(records({QString(), QStringLiteral("blog prefs")})));
    EXPECT_FALSE(isDocument(records({QString(), QStringLiteral("BLOG PREFS ")})));
    EXPECT_FALSE(isDocument(QString() + T + prefs));
    EXPECT_FALSE(isDocument(QStringLiteral("plain text\nwith lines\n")));
}

class DocumentFile : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    static TextEncoding encoding(const char *name) { return TextEncoding::fromName(QString::fromLatin1(name)); }
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The file read as the program reads it.
    static BlogDocument readFile(const QString &file, const TextEncoding &encoding,
                                 DocumentFileReading *reading = nullptr, DocumentRead *outcome = nullptr)
    {
        // Streams the file into a BlogDocumentReader, then copies what it gathered into a blank
        // BlogDocument; the reading details and the outcome are optional outputs.
        BlogDocumentReader reader;
        DocumentFileReading local;
        DocumentFileReading &r = reading ? *reading : local;
        const DocumentRead read = readDocumentFile(file, encoding, reader, r);
        if (outcome)
            *outcome = read;
        BlogDocument blog;
        reader.putInto(blog);
        return blog;
    }
};

TEST_F(DocumentFile, writtenInOneEncodingAndReadInAnotherKeepsRecordsKeysAndNumbers)
{
    const BlogDocument blog = fullBlog();
    const QStringList pairs[] = {{QStringLiteral("macintosh"), QStringLiteral("UTF-8")},
                                 {QStringLiteral("UTF-8"), QStringLiteral("windows-1252")},
                                 {QStringLiteral("windows-1252"), QStringLiteral("macintosh")}};
    BlogDocument ascii = blog;
    ascii.rows[2][0] = QStringLiteral("Diary"); // not in the two single-byte encodings
    // Each pair writes in one encoding and reads in another: rows, keys, numbers, links, colours
    // and styles are ASCII and survive, while the accented body must come out different.
    for (const QStringList &pair : pairs) {
        SCOPED_TRACE(qPrintable(pair.join(u" read as ")));
        const QString file = folder.filePath(pair.join(u'-'));
        ASSERT_EQ(writeDocumentFile(file, ascii, TextEncoding::fromName(pair[0])), DocumentWrite::Written);
        const BlogDocument read = readFile(file, TextEncoding::fromName(pair[1]));
        ASSERT_EQ(read.rows.size(), ascii.rows.size());
        EXPECT_EQ(read.rows[1], ascii.rows[1]);
        EXPECT_EQ(read.rows[0][0], ascii.rows[0][0]);
        EXPECT_NE(read.rows[0][3], ascii.rows[0][3]) << "the accents change";
        EXPECT_EQ(read.articleLength, ascii.articleLength);
        EXPECT_EQ(read.articleCount, ascii.articleCount);
        EXPECT_EQ(read.thebgColor, ascii.thebgColor);
        EXPECT_EQ(read.linkString, ascii.linkString);
        EXPECT_EQ(read.fontBgColor, ascii.fontBgColor);
        EXPECT_EQ(read.titleStyleString, ascii.titleStyleString);
    }
}

TEST_F(DocumentFile, aCharacterTheEncodingLacksWritesNothing)
{
    const QString file = path("blog");
    writeBytes(file, "old");
    BlogDocument blog = freshBlog();
    blog.rows = {{QStringLiteral("\u65e5\u8a18")}};
    for (const char *name : {"macintosh", "windows-1252", "ISO-8859-1"}) {
        SCOPED_TRACE(name);
        // Unrepresentable leaves the existing file unchanged for every single-byte encoding tried.
        EXPECT_EQ(writeDocumentFile(file, blog, encoding(name)), DocumentWrite::Unrepresentable);
        EXPECT_EQ(contents(file), QByteArray("old"));
    }
    EXPECT_EQ(writeDocumentFile(file, blog, encoding("UTF-8")), DocumentWrite::Written);
    EXPECT_EQ(writeDocumentFile(file, blog, TextEncoding()), DocumentWrite::Written) << "no encoding set writes UTF-8";
    EXPECT_EQ(readFile(file, TextEncoding()).rows.value(0).value(0), QStringLiteral("\u65e5\u8a18"));
}

TEST_F(DocumentFile, aFailedWriteKeepsTheOldFileAndTellsWhy)
{
    const QString file = path("blog");
    writeBytes(file, "old document");
    // A file size limit makes the write fail part way, whoever runs the test:
    // a small document fails as it is flushed, a large one as it is written.
    std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ was ignored just above, so going past the limit makes the write return an error
    // instead of ending the process; the saved limit is restored right after each write, so only
    // that write is limited.
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The last case fails in the middle of the stream, with a good part already written.
    struct Case {
        int rows;
        int rowSize;
        rlim_t limit;
    };
    // 4,000 bytes against a 1024-byte limit, 100,000 bytes against the same, then 100 rows of
    // 10,000 bytes against 300,000.
    for (const Case c : {Case {1, 4'000, 1024}, Case {1, 100'000, 1024}, Case {100, 10'000, 300'000}}) {
        SCOPED_TRACE(c.rows * c.rowSize);
        BlogDocument blog = freshBlog();
        blog.rows = QList<QStringList>(c.rows, QStringList {QString(c.rowSize, u'x')});
        rlimit small = saved;
        small.rlim_cur = c.limit;
        setrlimit(RLIMIT_FSIZE, &small);
        QString reason;
        const DocumentWrite outcome = writeDocumentFile(file, blog, encoding("UTF-8"), &reason);
        setrlimit(RLIMIT_FSIZE, &saved);

        EXPECT_EQ(outcome, DocumentWrite::Failed);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(contents(file), QByteArray("old document"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {QStringLiteral("blog")})
            << "no half-written file is left behind";
    }

    QString reason;
    // A folder that does not exist also fails with a reason.
    EXPECT_EQ(writeDocumentFile(path("no-such-folder/blog"), freshBlog(), encoding("UTF-8"), &reason),
              DocumentWrite::Failed);
    EXPECT_FALSE(reason.isEmpty());
}

// A blog large enough to be written and read in many pieces, its accents and
// dashes falling across the pieces' edges.
BlogDocument largeBlog()
{
    BlogDocument blog = fullBlog();
    // Each body is at least 1000 + i characters long, so the rows differ in length and the
    // multi-byte characters fall at shifting offsets.
    for (int i = 0; i < 300; ++i) {
        QString body;
        while (body.size() < 1000 + i)
            body += QStringLiteral("Caf\u00e9 \u2014 r\u00e9sum\u00e9 %1\r").arg(i);
        // Each title begins with a character that is also a byte order mark.
        blog.rows.append({QStringLiteral("\uFEFFEntry %1").arg(i), QStringLiteral("12/14/2025"), QString(), body,
                          QString(), QString()});
    }
    return blog;
}

// The same with only characters that Mac OS Roman and Windows Latin 1 have.
BlogDocument largeSingleByteBlog()
{
    BlogDocument blog = largeBlog();
    // The CJK title and the leading U+FEFF of every title are removed, as neither can be written
    // in these encodings.
    blog.rows[2][0] = QStringLiteral("Diary");
    for (QStringList &row : blog.rows)
        row[0].remove(QChar(0xFEFF));
    return blog;
}

TEST_F(DocumentFile, theStreamedFileHoldsTheDocumentTextEncodedInOnePiece)
{
    BlogDocument spilling = freshBlog();
    spilling.blogmasthead = QStringLiteral("/p/a") + T + QStringLiteral("b.jpg");
    spilling.rows
        = {{QStringLiteral("tab\there"), QString(), QString(), QStringLiteral("a") + T + QStringLiteral("b")}};
    spilling.linkString = {QStringLiteral("A\tlabel,http://a") + T};
    const BlogDocument noCjk = largeSingleByteBlog();
    const struct {
        const char *name;
        BlogDocument blog;
        QStringList encodings;
    } cases[] = {
        {"an empty blog", freshBlog(), {QStringLiteral("UTF-8"), QStringLiteral("macintosh")}},
        {"every value", fullBlog(), {QStringLiteral("UTF-8"), QStringLiteral("UTF-16LE")}},
        {"values holding separators", spilling, {QStringLiteral("UTF-8"), QStringLiteral("windows-1252")}},
        {"many pieces", largeBlog(), {QStringLiteral("UTF-8"), QStringLiteral("UTF-16LE")}},
        {"many pieces, single bytes", noCjk, {QStringLiteral("macintosh"), QStringLiteral("windows-1252")}},
    };
    for (const auto &c : cases) {
        for (const QString &name : c.encodings) {
            SCOPED_TRACE(c.name + (u' ' + name).toStdString());
            const TextEncoding encoding = TextEncoding::fromName(name);
            const QString file = path("blog");
            ASSERT_EQ(writeDocumentFile(file, c.blog, encoding), DocumentWrite::Written);
            bool representable = false;
            // The streamed file must be byte for byte the whole text encoded in one call, so
            // writing in pieces never splits a character and adds nothing between pieces.
            EXPECT_EQ(contents(file), encoding.encode(writeBlogDocument(c.blog), &representable));
            EXPECT_TRUE(representable);

            BlogDocument whole;
            readBlogDocument(writeBlogDocument(c.blog), whole);
            DocumentFileReading reading;
            // Reading in pieces must give the document that reading the whole text gives, set
            // exact, and count every byte of the file in bytesRead.
            EXPECT_EQ(readFile(file, encoding, &reading), whole) << "read in pieces as read whole";
            EXPECT_TRUE(reading.exact);
            EXPECT_EQ(reading.bytesRead, QFileInfo(file).size());
        }
    }
}

TEST_F(DocumentFile, aCharacterTheEncodingLacksLateInALargeBlogLeavesTheOldFile)
{
    const QString file = path("blog");
    writeBytes(file, "old");
    BlogDocument blog = largeSingleByteBlog();
    // The unrepresentable character sits at the very end of the last body, after many pieces could
    // already have been written.
    blog.rows.last()[3] += QStringLiteral("\u65e5");
    EXPECT_EQ(writeDocumentFile(file, blog, encoding("macintosh")), DocumentWrite::Unrepresentable);
    EXPECT_EQ(contents(file), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {QStringLiteral("blog")});
}

TEST_F(DocumentFile, bytesThatAreNoTextAreToldWhereverTheyFall)
{
    // An invalid byte at the end, after the last record, still counts.
    for (const QByteArray &tail : {QByteArray("\x0Fstop\x0F\xFF"), QByteArray("\xFF\x0Fstop\x0F")}) {
        // A terminator, BLOG PREFS and stop, with one invalid byte either before stop or after its
        // terminator; exact must be false in both cases.
        const QString file = path("blog");
        writeBytes(file,
                   QByteArray("\x0F"
                              "BLOG PREFS")
                       + tail);
        DocumentFileReading reading;
        readFile(file, encoding("UTF-8"), &reading);
        EXPECT_FALSE(reading.exact);
    }
}

TEST_F(DocumentFile, aFileWithAZeroByteNearItsStartIsReadNoFurtherWhenTextIsAskedFor)
{
    const QString picture = path("picture");
    // A 4 MiB file with a zero byte at offset 4000, inside its first 4096 bytes.
    QByteArray bytes(4 << 20, 'x');
    bytes[4000] = '\0';
    writeBytes(picture, bytes);
    DocumentFileReading reading;
    reading.textOnly = true;
    DocumentRead outcome = DocumentRead::Read;
    readFile(picture, encoding("UTF-8"), &reading, &outcome);
    EXPECT_EQ(outcome, DocumentRead::NotText);
    EXPECT_EQ(reading.bytesRead, 4096) << "only the first 4 KB were looked at";

    // Resetting the reading also clears textOnly, so the same file is read to its end and counts
    // as read.
    reading = {};
    readFile(picture, encoding("UTF-8"), &reading, &outcome);
    EXPECT_EQ(outcome, DocumentRead::Read) << "asked for any bytes, it is read whole";
    EXPECT_EQ(reading.bytesRead, bytes.size());
}

TEST_F(DocumentFile, aFileThatCannotBeReadGivesTheReason)
{
    // The folder itself and a missing path both fail with a reason and leave the document blank.
    for (const QString &file : {folder.path(), path("missing")}) {
        SCOPED_TRACE(qPrintable(file));
        DocumentFileReading reading;
        DocumentRead outcome = DocumentRead::Read;
        const BlogDocument blog = readFile(file, encoding("UTF-8"), &reading, &outcome);
        EXPECT_EQ(outcome, DocumentRead::Failed);
        EXPECT_FALSE(reading.reason.isEmpty());
        EXPECT_EQ(blog, BlogDocument());
    }
}
