/*
 * Tests publishing a blog document into a folder. Each test builds a site from a two-entry
 * fixture, publishes it into a temporary folder, and checks the files written, the outcome
 * reported and whether the pages' links resolve. The helpers read the results back: filesUnder
 * lists what was written, addressesLeadingNowhere resolves each page's href and src as a browser
 * would, and feedPictures with feedTarget maps the feed's picture addresses to files. Tests whose
 * publish might block, or must drop privileges, run it inside boundedChild and report back through
 * the exit status or a pipe.
 */
#include "platform/moviesize.h"
#include "publish/pages.h"
#include "tests/support/boundedchild.h"
#include "tests/support/browser_address.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The default bytes give each fixture picture some content. A failed open ends only this helper,
// since ASSERT returns from the function it is in, but the failure is still recorded for the test.
void touch(const QString &path, const QByteArray &bytes = "picture")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file reads as empty, so checks on contents fail by comparison rather
// than by error.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A movie size lookup that never finds a size, for tests that need no real movies.
std::optional<QSize> noMovie(const QString &)
{
    return std::nullopt;
}

// Every file under a folder, by its path relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden and System are included so dot files, fifos and links in the output are listed too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // Sorting makes the list comparable to a fixed expectation whatever order the file system
    // returns entries in.
    files.sort();
    return files;
}

// The addresses of the pages under a folder that lead to no file the publish
// wrote, read as a browser would; `checked` counts those looked at.
QStringList addressesLeadingNowhere(const QString &folder, int *checked)
{
    // Group 1 captures the opening quote and \1 requires the same quote to close, so a
    // single-quoted address may hold a double quote; the lazy match stops at the first closing
    // quote.
    static const QRegularExpression address(QStringLiteral(R"((?:href|src)=(['"])(.*?)\1)"));
    QStringList nowhere;
    // Only .html pages are scanned; the feed is checked on its own through feedPictures.
    QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = it.next();
        // Each address is resolved against its own page, so the same relative name means different
        // files on the front page and inside the files folder.
        const QUrl base = QUrl::fromLocalFile(page);
        for (const QRegularExpressionMatch &m : address.globalMatch(QString::fromUtf8(contents(page)))) {
            const QString target = m.captured(2);
            // External http addresses, empty ones and those ending in ../ (which name a folder)
            // are skipped and not counted.
            if (target.startsWith(QLatin1String("http://")) || target.endsWith(QLatin1String("../"))
                || target.isEmpty())
                continue;
            // The resolved address must name an existing regular file; a folder or a missing path
            // is reported as page -> address.
            if (!QFileInfo(browserResolved(base, target).toLocalFile()).isFile())
                nowhere << page + QStringLiteral(" -> ") + target;
            // Counted whether or not it resolved, so callers can demand a minimum and catch pages
            // that name fewer links than expected.
            ++*checked;
        }
    }
    return nowhere;
}

// The addresses of the pictures a feed names: its image's and those in its items' descriptions.
QStringList feedPictures(const QByteArray &bytes)
{
    // Only double-quoted img src values are taken, from description text that readElementText
    // returns with its entities decoded.
    static const QRegularExpression picture(QStringLiteral(R"re(<img src="([^"]*)")re"));
    QXmlStreamReader feed(bytes);
    QStringList named;
    while (!feed.atEnd()) {
        feed.readNext();
        // Any url element is taken as a picture address, which in the feed is the image's.
        if (feed.isStartElement() && feed.name() == QLatin1String("url"))
            named << feed.readElementText();
        else if (feed.isStartElement() && feed.name() == QLatin1String("description")) {
            for (const QRegularExpressionMatch &m : picture.globalMatch(feed.readElementText()))
                named << m.captured(1);
        }
    }
    // A malformed feed fails the calling test here rather than quietly yielding fewer addresses.
    EXPECT_FALSE(feed.hasError());
    return named;
}

// The file a feed's address names in a site published for example.com into `folder`.
QString feedTarget(const QString &folder, const QString &address)
{
    const QUrl home(QStringLiteral("http://www.example.com/"));
    return folder + home.resolved(QUrl(address, QUrl::StrictMode)).path(QUrl::FullyDecoded);
}

// A fake temporary file left by a publish of `process`.
QString leaveTemporary(const QString &folder, qint64 process)
{
    // The name is made by the same temporaryFileName the publish uses, so the file cannot be told
    // apart from one a publish of that process left.
    const QString path = folder + u'/' + temporaryFileName(process, 7);
    touch(path, "unfinished");
    return path;
}

// A process id that is not running: a child that has ended and been waited for.
pid_t endedProcess()
{
    // The child exits at once and is reaped by waitpid, so its id belongs to no running process
    // unless the system reuses it.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The fixture puts a masthead and a picture whose name holds a space in media, and a two-row blog:
// Rome with date and picture, and a title with angle brackets and no picture. Tests index row
// columns as 0 title, 2 picture, 3 text and 5 movie. Tests may change site before calling publish,
// which reads it afresh each time.
class Publishing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test writes into both folders, so neither may be missing.
        ASSERT_TRUE(media.isValid() && out.isValid());
        touch(media.filePath(QStringLiteral("mast.jpg")));
        touch(media.filePath(QStringLiteral("pic one.jpg")));
        BlogDocument blog;
        blog.blogmasthead = media.filePath(QStringLiteral("mast.jpg"));
        blog.rows = {
            {QStringLiteral("Rome"),
             QStringLiteral("10/5/2008"),
             media.filePath(QStringLiteral("pic one.jpg")),
             QStringLiteral("Day one"),
             {},
             {}},
            {QStringLiteral("Big <Trip>"), {}, {}, QStringLiteral("Paris"), {}, {}},
        };
        blog.domainpath = QStringLiteral("example.com");
        blog.articleCount = 5;
        blog.articleLength = 65;
        site = siteOf(QStringLiteral("Travel.blog"), blog);
    }
    // noMovie means no movie file is asked for its size.
    PublishOutcome publish() { return publishSite(site, out.path(), noMovie); }
    QString files(const char *name) const
    {
        // Path inside the files folder that a document named Travel.blog gets beside its front
        // page.
        return out.filePath(QStringLiteral("Travel.blog_files/") + QString::fromUtf8(name));
    }

    QTemporaryDir media;
    QTemporaryDir out;
    SiteBlog site;
};

} // namespace

TEST_F(Publishing, writesTheFrontPageBesideTheFilesFolderThatHoldsEverythingElse)
{
    const PublishOutcome outcome = publish();
    EXPECT_TRUE(outcome.complete());
    EXPECT_TRUE(outcome.mediaProblems.isEmpty());
    EXPECT_EQ(outcome.frontPage, out.filePath(QStringLiteral("Travel.blog.html")));
    // File names keep the spaces of the pictures and the angle brackets of the title, and the
    // archive page is named after the document.
    EXPECT_EQ(
        filesUnder(out.path()),
        (QStringList {QStringLiteral("Travel.blog.html"), QStringLiteral("Travel.blog_files/Big <Trip>.html"),
                      QStringLiteral("Travel.blog_files/Rome.html"),
                      QStringLiteral("Travel.blog_files/Travel.blog_archive.html"),
                      QStringLiteral("Travel.blog_files/mast.jpg"), QStringLiteral("Travel.blog_files/pic one.jpg"),
                      QStringLiteral("Travel.blog_files/rss.xml")}));
    // The page on disk must equal what SitePages renders for entry 0, so the publish writes the
    // rendered page unchanged.
    EXPECT_EQ(contents(files("Rome.html")), SitePages(site, nullptr, noMovie).entryPage(0));
}

TEST_F(Publishing, aBlogWithoutEntriesStillHasItsFrontPageArchiveAndFeed)
{
    site.blog.rows.clear();
    site.blog.blogmasthead.clear();
    ASSERT_TRUE(publish().complete());
    EXPECT_EQ(
        filesUnder(out.path()),
        (QStringList {QStringLiteral("Travel.blog.html"), QStringLiteral("Travel.blog_files/Travel.blog_archive.html"),
                      QStringLiteral("Travel.blog_files/rss.xml")}));
    // With no rows, the front page must lack the table row markup an entry adds, and the feed must
    // hold no item.
    EXPECT_FALSE(contents(out.filePath(QStringLiteral("Travel.blog.html"))).contains("<tr valign=top>"));
    EXPECT_FALSE(contents(files("rss.xml")).contains("<item>"));
}

TEST_F(Publishing, withoutADomainWritesNoFeedAndLeavesAnEarlierOne)
{
    site.blog.domainpath.clear();
    // The files folder and an earlier feed are made first, so the test can see that a publish
    // without a domain leaves rss.xml as it was while still writing the archive.
    ASSERT_TRUE(QDir().mkdir(out.filePath(QStringLiteral("Travel.blog_files"))));
    touch(files("rss.xml"), "earlier feed");
    EXPECT_TRUE(publish().complete());
    EXPECT_EQ(contents(files("rss.xml")), QByteArray("earlier feed"));
    EXPECT_TRUE(QFileInfo::exists(files("Travel.blog_archive.html")));
}

TEST_F(Publishing, againIntoTheSameFolderReplacesPagesAndKeepsWhatItNoLongerWrites)
{
    ASSERT_TRUE(publish().complete());
    // The masthead's time is kept to show the second publish does not copy an unchanged picture
    // again.
    const QDateTime copied = QFileInfo(files("mast.jpg")).lastModified();
    // Renaming the first entry writes Milan.html, while Rome.html from the first run must remain.
    site.blog.rows[0][0] = QStringLiteral("Milan");
    site.blog.rows[1][3] = QStringLiteral("Paris again");
    ASSERT_TRUE(publish().complete());
    EXPECT_TRUE(QFileInfo::exists(files("Rome.html")));
    EXPECT_TRUE(QFileInfo::exists(files("Milan.html")));
    EXPECT_TRUE(contents(files("Big <Trip>.html")).contains("Paris again"));
    EXPECT_EQ(QFileInfo(files("mast.jpg")).lastModified(), copied);
    // Neither run may leave a .tmp file behind.
    EXPECT_TRUE(filesUnder(out.path()).filter(QStringLiteral(".tmp")).isEmpty());
}

TEST_F(Publishing, stopsAtAPageThatCannotBeWrittenAndKeepsThoseBefore)
{
    // A folder at the page's path makes writing that page fail.
    ASSERT_TRUE(QDir().mkpath(files("Big <Trip>.html"))); // a folder where the page should go
    const PublishOutcome outcome = publish();
    EXPECT_FALSE(outcome.complete());
    EXPECT_EQ(outcome.failedFile, files("Big <Trip>.html"));
    EXPECT_FALSE(outcome.reason.isEmpty());
    // The front page and Rome.html must exist while the archive and feed must not, which shows the
    // run stops at the failed page, with later files unwritten.
    EXPECT_EQ(outcome.frontPage, out.filePath(QStringLiteral("Travel.blog.html")));
    EXPECT_TRUE(QFileInfo::exists(files("Rome.html")));
    EXPECT_FALSE(QFileInfo::exists(files("Travel.blog_archive.html")));
    EXPECT_FALSE(QFileInfo::exists(files("rss.xml")));
}

TEST_F(Publishing, stopsBeforeAnyPageWhenTheFilesFolderCannotBeMade)
{
    // A plain file where the files folder would go makes creating it fail.
    touch(out.filePath(QStringLiteral("Travel.blog_files")), "a file in the way");
    const PublishOutcome outcome = publish();
    EXPECT_EQ(outcome.failedFile, out.filePath(QStringLiteral("Travel.blog_files")));
    EXPECT_FALSE(outcome.reason.isEmpty());
    // An empty front page path shows no page was written.
    EXPECT_TRUE(outcome.frontPage.isEmpty());
    // The only entry listed is the blocking file itself, since filesUnder lists files and not
    // folders.
    EXPECT_EQ(filesUnder(out.path()), QStringList {QStringLiteral("Travel.blog_files")});
}

TEST_F(Publishing, goesOnPastPicturesThatCannotBeCopiedAndTellsThem)
{
    const QString missing = media.filePath(QStringLiteral("missing.jpg"));
    // The second entry names a picture that does not exist; the run must still complete, tell
    // exactly that source and write the feed.
    site.blog.rows[1][2] = missing;
    const PublishOutcome outcome = publish();
    EXPECT_TRUE(outcome.complete());
    ASSERT_EQ(outcome.mediaProblems.size(), 1);
    EXPECT_EQ(outcome.mediaProblems.first().source, missing);
    EXPECT_TRUE(QFileInfo::exists(files("rss.xml")));
}

TEST_F(Publishing, picturesAndMoviesThatAreNoPlainFilesAreToldAndTheRunGoesOn)
{
    const QString pipe = media.filePath(QStringLiteral("pipe.jpg"));
    const QString zeros = media.filePath(QStringLiteral("zeros.jpg"));
    const QString pipeMovie = media.filePath(QStringLiteral("pipe.mov"));
    // A read from a fifo with no writer, or from the link to /dev/zero, would not end, so the
    // publish runs inside boundedChild with 20 as its bound.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeMovie).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeros));
    site.blog.rows[0][2] = pipe;
    site.blog.rows[1][2] = zeros;
    // A third entry whose movie is a fifo; this run uses platform::movieSize instead of noMovie,
    // so the movie's size is asked for.
    site.blog.rows.append({QStringLiteral("Film"), {}, {}, QStringLiteral("body"), {}, pipeMovie});

    // Everything is checked in the child; its exit status says which check failed.
    const int status = boundedChild(
        [&] {
            // The outcome exists only in the child, so its result comes back as the exit status: 0
            // as expected, 1 stopped, 2 wrong problems.
            const PublishOutcome outcome = publishSite(site, out.path(), platform::movieSize);
            if (!outcome.complete())
                return 1;
            QStringList told;
            for (const MediaProblem &problem : outcome.mediaProblems)
                told << problem.source + (problem.reason.isEmpty() ? QStringLiteral(" without a reason") : QString());
            // The order must follow the rows: pipe from row 0, zeros from row 1, pipeMovie from
            // the appended row.
            return told == QStringList {pipe, zeros, pipeMovie} ? 0 : 2;
        },
        20);
    EXPECT_EQ(status, 0) << "1: the publish stopped, 2: not told as media problems, 142: it waited";
    EXPECT_TRUE(QFileInfo::exists(files("Film.html")));
    EXPECT_TRUE(QFileInfo::exists(files("rss.xml")));
    // None of the three special files may have been copied, even partly.
    for (const char *name : {"pipe.jpg", "zeros.jpg", "pipe.mov"})
        EXPECT_FALSE(QFileInfo::exists(files(name))) << name;
    EXPECT_TRUE(filesUnder(out.path()).filter(QStringLiteral(".tmp")).isEmpty());
}

TEST_F(Publishing, removesTheTemporaryFilesOfPublishesThatEndedPartWay)
{
    ASSERT_TRUE(QDir().mkdir(out.filePath(QStringLiteral("Travel.blog_files"))));
    // Temporary files are left both beside the front page and inside the files folder.
    const QString folders[] = {out.path(), out.filePath(QStringLiteral("Travel.blog_files"))};
    const pid_t ended = endedProcess();
    QStringList stale;
    for (const QString &folder : folders) {
        stale << leaveTemporary(folder, ended);
        // An earlier process of the same id: this one writes none of its own between publishes.
        stale << leaveTemporary(folder, ::getpid());
    }
    // Another publish that is running may be writing into the same folder; what is not a temporary file is the user's.
    QProcess running;
    // A running sleep gives an id that stays alive through the publish; a temporary file named for
    // it must survive.
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    // Besides the live process's file, these are names that differ from a temporary file's: no
    // leading dot, a trailing tilde, no process number, a non-numeric middle part.
    const QStringList kept {
        leaveTemporary(folders[1], running.processId()), folders[1] + QStringLiteral("/.nuvari-notes.tmp"),
        folders[1] + QStringLiteral("/.nuvari-1-2.tmp~"), folders[0] + QStringLiteral("/nuvari-1-2.tmp"),
        folders[0] + QStringLiteral("/.nuvari--2.tmp"),
        // Names of an ended process that this program never writes: leading zeros, a number past its range.
        folders[1] + QStringLiteral("/.nuvari-000%1-1.tmp").arg(ended),
        folders[1] + QStringLiteral("/.nuvari-%1-12345678901234567890123.tmp").arg(ended)};
    // mid(1) skips the first entry, which leaveTemporary has already written.
    for (const QString &file : kept.mid(1))
        touch(file, "mine");

    EXPECT_TRUE(publish().complete());
    // The sleep is killed only after the publish, so its id was alive the whole time.
    running.kill();
    running.waitForFinished();
    for (const QString &file : stale)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

TEST_F(Publishing, hostileTitlesStayInsideTheFolderAndEveryLinkFindsItsPage)
{
    site.useSidebar = true;
    site.blog.rows.clear();
    // 17 titles with path separators, parent references, an empty title, a duplicate, URL-special
    // characters, the archive's own name and leading colons; each must give its own page inside
    // the files folder.
    for (const char *title : {"../x", "/tmp/x", "a/b", "", ".hidden", "Day", "Day", "Don't panic", "C# tips", "50% off",
                              " padded ", "Travel.blog_archive", "x?y=1&z", "<script>", ":) Happy day", ":", "::x"})
        site.blog.rows.append({QString::fromUtf8(title), {}, {}, QStringLiteral("body"), {}, {}});
    // Pictures whose names Qt would take for its resources, copied beside the pages.
    const QString picture = media.path() + QStringLiteral("/:pic.jpg");
    const QString masthead = media.path() + QStringLiteral("/:mast.jpg");
    touch(picture);
    touch(masthead);
    site.blog.blogmasthead = masthead;
    // The same picture and masthead are also used by an entry, as its picture and in column 4.
    site.blog.rows.append({QStringLiteral("Colons"), {}, picture, QStringLiteral("body"), masthead, {}});

    // The document's name makes the front page's, the archive page's and the files folder's.
    for (const char *document : {"Travel.blog", ":Colon.blog"}) {
        SCOPED_TRACE(document);
        site.selectedBlog = QString::fromUtf8(document);
        // Each document name publishes into a fresh folder, so the two runs cannot see each
        // other's files.
        QTemporaryDir into;
        const PublishOutcome outcome = publishSite(site, into.path(), noMovie);
        ASSERT_TRUE(outcome.complete()) << outcome.failedFile.toStdString();
        EXPECT_TRUE(outcome.mediaProblems.isEmpty());
        const QString filesFolder = site.selectedBlog + QStringLiteral("_files");
        EXPECT_EQ(outcome.frontPage, into.path() + u'/' + site.selectedBlog + QStringLiteral(".html"));

        // Nothing but the front page and the files folder in the chosen folder, and one page an entry.
        EXPECT_EQ(QDir(into.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList {site.selectedBlog + QStringLiteral(".html"), filesFolder}));
        const QDir files(into.path() + u'/' + filesFolder);
        // One page per row plus the archive: 18 rows give 19 pages, so the duplicate Day titles
        // and the title Travel.blog_archive each get a distinct file.
        EXPECT_EQ(files.entryList({QStringLiteral("*.html")}, QDir::Files | QDir::Hidden).size(),
                  site.blog.rows.size() + 1);
        EXPECT_TRUE(files.entryList(QDir::Files | QDir::Hidden).contains(QStringLiteral(":pic.jpg")));
        EXPECT_TRUE(files.entryList(QDir::Files | QDir::Hidden).contains(QStringLiteral(":mast.jpg")));

        // Every address a page names leads to a file the publish wrote, as a browser would resolve it.
        int checked = 0;
        EXPECT_EQ(addressesLeadingNowhere(into.path(), &checked), QStringList());
        // More than three addresses per row must have been checked, here more than 54.
        EXPECT_GT(checked, 3 * site.blog.rows.size());
    }
}

TEST_F(Publishing, namesABrowserWouldReadAsSchemesOrFoldersStillLeadToTheirFiles)
{
    // The document name holds a colon and a space, which a browser could read as a scheme.
    site.selectedBlog = QStringLiteral("Day: 1.blog");
    site.useSidebar = true;
    // File names with a trailing space, a leading space, a backslash and a colon, and titles that
    // look like a scheme or a path, must all still link to their files.
    touch(media.filePath(QStringLiteral("photo.png ")));
    touch(media.filePath(QStringLiteral(" clip\\1:2.mov")));
    touch(media.filePath(QStringLiteral("mast: top.jpg")));
    site.blog.blogmasthead = media.filePath(QStringLiteral("mast: top.jpg"));
    site.blog.rows = {
        {QStringLiteral("Update: new photos"),
         {},
         media.filePath(QStringLiteral("photo.png ")),
         QStringLiteral("a"),
         {},
         {}},
        {QStringLiteral("Notes a\\b"),
         {},
         {},
         QStringLiteral("b"),
         media.filePath(QStringLiteral("mast: top.jpg")),
         media.filePath(QStringLiteral(" clip\\1:2.mov"))},
        {QStringLiteral("mailto:me"), {}, media.filePath(QStringLiteral("photo.png ")), QStringLiteral("c"), {}, {}},
    };
    const PublishOutcome outcome = publish();
    ASSERT_TRUE(outcome.complete());
    EXPECT_TRUE(outcome.mediaProblems.isEmpty());
    int checked = 0;
    EXPECT_EQ(addressesLeadingNowhere(out.path(), &checked), QStringList());
    // More than 20 addresses must have been resolved.
    EXPECT_GT(checked, 20);
}

TEST_F(Publishing, everyPictureTheFeedNamesIsInTheFilesFolder)
{
    // The second entry is not on the front page, and its page shows its movie, not its picture.
    site.blog.articleCount = 1;
    touch(media.filePath(QStringLiteral("pic two.jpg")));
    touch(media.filePath(QStringLiteral("clip.mov")));
    site.blog.rows[1][2] = media.filePath(QStringLiteral("pic two.jpg"));
    site.blog.rows[1][5] = media.filePath(QStringLiteral("clip.mov"));
    ASSERT_TRUE(publish().complete());

    const QStringList named = feedPictures(contents(files("rss.xml")));
    // Row 1's picture is named in the feed even though it is neither on the front page nor shown
    // on its own page.
    ASSERT_EQ(named.size(), 3); // the masthead and two entries' pictures
    for (const QString &address : named) {
        const QString path = feedTarget(out.path(), address);
        EXPECT_TRUE(QFileInfo(path).isFile()) << address.toStdString();
        // files("") is the files folder's path with a trailing slash, so every picture must lie
        // inside it.
        EXPECT_TRUE(path.startsWith(files(""))) << address.toStdString();
    }
}

TEST_F(Publishing, picturesAndMoviesNamedWithALeadingDotAreCopiedUnderNamesHostsTakeAndShownByThem)
{
    site.useSidebar = true;
    const QString masthead = media.filePath(QStringLiteral(".mast.jpg"));
    const QString picture = media.filePath(QStringLiteral(".pic one.jpg"));
    const QString movie = media.filePath(QStringLiteral(".clip.mov"));
    // A picture already named as a dot picture's copy would be: the one placed first is copied.
    const QString underscored = media.filePath(QStringLiteral("_.pic one.jpg"));
    touch(masthead, "masthead");
    touch(picture, "dotted picture");
    touch(movie, "movie");
    touch(underscored, "underscored picture");
    site.blog.blogmasthead = masthead;
    site.blog.rows = {
        {QStringLiteral("Rome"), {}, picture, QStringLiteral("a"), masthead, {}},
        {QStringLiteral("Film"), {}, picture, QStringLiteral("b"), {}, movie},
        {QStringLiteral("Other"), {}, underscored, QStringLiteral("c"), {}, {}},
    };
    // A copy an earlier publish left under a dot name stays where it is.
    ASSERT_TRUE(QDir().mkdir(out.filePath(QStringLiteral("Travel.blog_files"))));
    // An earlier copy under the dot name, with content that differs from the new picture's.
    touch(files(".pic one.jpg"), "earlier copy");

    const PublishOutcome outcome = publish();
    ASSERT_TRUE(outcome.complete());
    // The earlier copy is left untouched by the new publish.
    EXPECT_EQ(contents(files(".pic one.jpg")), QByteArray("earlier copy"));
    QStringList dotted;
    for (const QString &file : filesUnder(out.path())) {
        if (QFileInfo(file).fileName().startsWith(u'.'))
            dotted << file;
    }
    // The new copies take names with a leading _ instead: .mast.jpg becomes _.mast.jpg, so the
    // earlier file stays the only dot file.
    EXPECT_EQ(dotted, QStringList {QStringLiteral("Travel.blog_files/.pic one.jpg")});
    EXPECT_EQ(contents(files("_.mast.jpg")), QByteArray("masthead"));
    EXPECT_EQ(contents(files("_.clip.mov")), QByteArray("movie"));
    EXPECT_EQ(contents(files("_.pic one.jpg")), QByteArray("dotted picture"));
    // The picture whose name the dotted one's copy took is told, and its page shows that copy.
    ASSERT_EQ(outcome.mediaProblems.size(), 1);
    EXPECT_EQ(outcome.mediaProblems.first().source, underscored);
    EXPECT_EQ(outcome.mediaProblems.first().shownInstead, picture);
    EXPECT_TRUE(contents(files("Other.html")).contains("<img src='_.pic one.jpg'>"));

    // Every address of every page and of the feed finds its file.
    int checked = 0;
    EXPECT_EQ(addressesLeadingNowhere(out.path(), &checked), QStringList());
    EXPECT_GT(checked, 15);
    const QStringList named = feedPictures(contents(files("rss.xml")));
    // The masthead plus the three entries' pictures give four addresses, none of them a dot name.
    EXPECT_EQ(named.size(), 4);
    for (const QString &address : named) {
        const QFileInfo target(feedTarget(out.path(), address));
        EXPECT_TRUE(target.isFile()) << address.toStdString();
        EXPECT_FALSE(target.fileName().startsWith(u'.')) << address.toStdString();
    }
}

TEST_F(Publishing, intoAFolderThatMayNotBeWrittenTellsThatPermissionIsDenied)
{
    // The superuser may write anywhere: the publish runs as a user of no rights of its own.
    ASSERT_EQ(::chmod(QFile::encodeName(out.path()).constData(), 0555), 0);
    // The outcome exists only in the child, so its failed file and reason come back through this
    // pipe.
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const int status = boundedChild(
        [&] {
            ::close(told[0]);
            // Running as the superuser, the child switches to fixed group and user ids, the group
            // first, since setgid is no longer permitted once the user id is dropped.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return 1;
            const PublishOutcome outcome = publish();
            const QByteArray reason = (outcome.failedFile + u'\n' + outcome.reason).toUtf8();
            // Sends failedFile and reason separated by a newline; a short write returns 2.
            return ::write(told[1], reason.constData(), size_t(reason.size())) == reason.size() ? 0 : 2;
        },
        20);
    ::close(told[1]);
    QFile answer;
    // The parent has closed its write end, so readAll ends once the child has ended; the QFile
    // closes the read end.
    ASSERT_TRUE(answer.open(told[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QStringList failure = QString::fromUtf8(answer.readAll()).split(u'\n');
    ::chmod(QFile::encodeName(out.path()).constData(), 0700);
    ASSERT_EQ(status, 0) << "1: no user to publish as, 2: nothing told";
    // The failure must name the files folder, with the system's text for EACCES as the reason.
    EXPECT_EQ(failure,
              (QStringList {out.filePath(QStringLiteral("Travel.blog_files")),
                            QString::fromLocal8Bit(std::strerror(EACCES))}));
    // The denied publish leaves no file behind.
    EXPECT_EQ(filesUnder(out.path()), QStringList());
}
