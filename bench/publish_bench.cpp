/*
 * Builds two sample sites once, renders every page of each into fixed byte pieces through
 * SitePages, and times publishSite against writeFloor, which writes those same pieces with open,
 * writev and close. Sample holds a site beside its rendered FloorFile list, and sample() shares
 * both across all three benchmarks. FreshFolder gives every pass a new empty folder, with the
 * folder's creation and the previous one's removal paused out of the timing. main runs the
 * benchmarks unless --document or --into is given, in which case it publishes once through
 * publishDocument.
 */
#include "blog/document.h"
#include "blog/openedblog.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/moviesize.h"
#include "publish/pages.h"
#include "sampleblog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

// Publishing a large blog into a fresh folder, beside the floor of the same
// machine: the same number of files with the same bytes, created, written and
// renamed into place by plain POSIX calls, and written in place without a rename.
//
// Given a document and a folder (publish_bench --document D --into F) it
// publishes that document once into that folder and exits, so that a publish
// can be timed from outside.

namespace {

struct Shape {
    int entries;
    bool sidebar;
};
// Index 0 and 1 of this array are what each benchmark's Arg(0) and Arg(1) select through sample().
const Shape kShapes[] = {{10'000, false}, {2'000, true}};

SiteBlog sampleSite(const Shape &shape)
{
    const QString body = sampleBody();
    BlogDocument blog;
    blog.rows.reserve(shape.entries);
    for (int i = 0; i < shape.entries; ++i)
        blog.rows.append({QStringLiteral("Entry number %1").arg(i), QStringLiteral("12/14/2025"), QString(), body,
                          QString(), QString()});
    blog.domainpath = QStringLiteral("example.com");
    blog.articleLength = 300;
    blog.articleCount = 5;
    blog.timeZone = QStringLiteral("GMT");
    blog.thebgColor = {255, 255, 255};
    blog.linkString = {QStringLiteral("Home,http://example.com"), QStringLiteral("About,about.html")};
    // useSidebar is set after siteOf, so the shape decides it whatever siteOf chose.
    SiteBlog site = siteOf(QStringLiteral("Bench.blog"), blog);
    site.useSidebar = shape.sidebar;
    return site;
}

// One file of the site as the floor writes it: its place and its bytes, in
// pieces (the sidebar, the same on every entry page, is held once).
struct FloorFile {
    QByteArray path; // relative to the folder
    QByteArray before;
    QByteArray after;
    // When true, writeFloor puts Sample::sidebar between before and after.
    bool withSidebar = false;
};

struct Sample {
    explicit Sample(const Shape &shape)
        : site(sampleSite(shape))
    {
        // The pages are rendered once here, so the floor passes only write bytes and do no
        // rendering.
        SitePages pages(site, nullptr, {});
        const QByteArray files = pages.filesFolderName().toUtf8() + '/';
        add(pages.frontPageName().toUtf8(), pages.frontPage());
        sidebar = pages.sidebar().toByteArray();
        for (int r = 0; r < site.blog.rows.size(); ++r) {
            QByteArray before;
            QByteArray after;
            // entryPage fills the parts on either side of the sidebar; every entry page is marked
            // withSidebar whatever the shape, so the shared sidebar bytes are written between
            // them.
            pages.entryPage(r, before, after);
            floor.append({files + pages.entryPageNames().at(r).toUtf8(), before, after, true});
        }
        add(files + pages.archivePageName().toUtf8(), pages.archivePage());
        add(files + "rss.xml", pages.feed());
        filesFolder = pages.filesFolderName().toUtf8();
    }
    // Front, archive and feed pages are one piece each, with after empty and no sidebar.
    void add(const QByteArray &path, const QByteArray &bytes) { floor.append({path, bytes, {}}); }

    SiteBlog site;
    QByteArray sidebar;
    QByteArray filesFolder;
    QList<FloorFile> floor;
    // Bytes written per pass, counting the sidebar once for each page that carries it; both
    // benchmarks report it through SetBytesProcessed, so their throughputs compare.
    qint64 bytes() const
    {
        qint64 total = 0;
        for (const FloorFile &f : floor)
            total += f.before.size() + f.after.size() + (f.withSidebar ? sidebar.size() : 0);
        return total;
    }
};

// Both statics are passed through, and so built, on the first call; any shape other than 0 gives
// the sidebar sample.
Sample &sample(int shape)
{
    static Sample small(kShapes[0]);
    static Sample withSidebar(kShapes[1]);
    return shape == 0 ? small : withSidebar;
}

// A fresh, empty folder for every pass, removed outside the timing.
class FreshFolder {
public:
    explicit FreshFolder(benchmark::State &state)
        : m_state(state)
    {
    }
    QString next()
    {
        m_state.PauseTiming();
        // reset destroys the previous QTemporaryDir, which removes that folder and its files while
        // the timing is paused.
        m_folder.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/publish-bench-XXXXXX")));
        m_state.ResumeTiming();
        return m_folder->path();
    }
    // The last folder goes once the timing has ended.
    ~FreshFolder() = default;

private:
    benchmark::State &m_state;
    std::unique_ptr<QTemporaryDir> m_folder;
};

// The files folder must exist before any page is opened inside it.
void writeFloor(const Sample &s, const QByteArray &folder, bool rename)
{
    ::mkdir((folder + '/' + s.filesFolder).constData(), 0777);
    unsigned counter = 0;
    for (const FloorFile &f : s.floor) {
        const QByteArray target = folder + '/' + f.path;
        // With rename, each file is first written under a name unique in the pass (.t0, .t1, …)
        // and opened with O_EXCL, so it must be new; without rename, the target itself is opened
        // with O_TRUNC.
        const QByteArray temporary
            = rename ? folder + '/' + s.filesFolder + "/.t" + QByteArray::number(counter++) : target;
        const int flags = O_WRONLY | O_CREAT | (rename ? O_EXCL : O_TRUNC) | O_CLOEXEC;
        const int fd = ::open(temporary.constData(), flags, 0666);
        const size_t sidebar = f.withSidebar ? size_t(s.sidebar.size()) : 0;
        // One writev call writes all three pieces; the middle piece has length zero when the file
        // carries no sidebar.
        iovec pieces[3] = {{const_cast<char *>(f.before.constData()), size_t(f.before.size())},
                           {const_cast<char *>(s.sidebar.constData()), sidebar},
                           {const_cast<char *>(f.after.constData()), size_t(f.after.size())}};
        // Any failing call ends the whole process rather than timing a partial site.
        if (fd < 0 || ::writev(fd, pieces, 3) < 0 || ::close(fd) != 0)
            std::abort();
        if (rename && ::rename(temporary.constData(), target.constData()) != 0)
            std::abort();
    }
}

void BM_Publish(benchmark::State &state)
{
    const Sample &s = sample(int(state.range(0)));
    FreshFolder fresh(state);
    for (auto _ : state) {
        const PublishOutcome outcome = publishSite(s.site, fresh.next(), {});
        if (!outcome.complete())
            state.SkipWithError("the publish stopped");
    }
    state.SetBytesProcessed(state.iterations() * s.bytes());
    // One file per FloorFile: the front page, one per entry, the archive and the feed.
    state.counters["files"] = double(s.floor.size());
}

void BM_FloorWriteAndRename(benchmark::State &state)
{
    const Sample &s = sample(int(state.range(0)));
    FreshFolder fresh(state);
    for (auto _ : state)
        writeFloor(s, QFile::encodeName(fresh.next()), true);
    state.SetBytesProcessed(state.iterations() * s.bytes());
}

void BM_FloorWriteInPlace(benchmark::State &state)
{
    const Sample &s = sample(int(state.range(0)));
    FreshFolder fresh(state);
    for (auto _ : state)
        writeFloor(s, QFile::encodeName(fresh.next()), false);
    state.SetBytesProcessed(state.iterations() * s.bytes());
}

// Argument 0: 10,000 entries without the sidebar; 1: 2,000 entries with it.
BENCHMARK(BM_Publish)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_FloorWriteAndRename)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_FloorWriteInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

// Returns 1 when the document cannot be read or the publish stops; media problems are printed but
// do not by themselves make it fail.
int publishDocument(const QString &document, const QString &folder)
{
    BlogDocumentReader reader;
    DocumentFileReading reading;
    if (readDocumentFile(document, TextEncoding(), reader, reading) != DocumentRead::Read) {
        std::fprintf(stderr, "%s\n", qPrintable(reading.reason));
        return 1;
    }
    // The blog the program opens the document into.
    const BlogDocument blog = blogFromDocument(reader);
    const PublishOutcome outcome = publishSite(siteOf(platform::fileName(document), blog), folder, platform::movieSize);
    for (const MediaProblem &problem : outcome.mediaProblems)
        std::fprintf(stderr, "%s: %s\n", qPrintable(problem.source), qPrintable(problem.reason));
    if (!outcome.complete()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(outcome.failedFile), qPrintable(outcome.reason));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QString document;
    QString folder;
    // A flag counts only with a value after it, so a flag in last place is ignored, as is any
    // argument the loop does not recognise.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--document") == 0)
            document = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--into") == 0)
            folder = QString::fromLocal8Bit(argv[++i]);
    }
    // Either flag alone gives the usage message and exit code 2; with neither, the benchmark
    // library reads the arguments itself.
    if (!document.isEmpty() || !folder.isEmpty()) {
        if (document.isEmpty() || folder.isEmpty()) {
            std::fprintf(stderr, "usage: publish_bench --document D --into F\n");
            return 2;
        }
        return publishDocument(document, folder);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
