#include "blog/document.h"
#include "platform/textencoding.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Writing and reading a blog of 10,000 entries with bodies of about 2 KB, in
// UTF-8 and in Mac OS Roman, beside the floor of the same machine: the bytes
// read and decoded, or the text encoded and written, with nothing parsed or built.

namespace {

constexpr int kEntries = 10'000;
const char *const kEncodings[] = {"UTF-8", "macintosh"};

TextEncoding encodingOf(const benchmark::State &state)
{
    return TextEncoding::fromName(QString::fromLatin1(kEncodings[state.range(0)]));
}

BlogDocument sampleBlog()
{
    // Mostly ASCII, with the accents and punctuation a writer uses, all of
    // which Mac OS Roman can represent; paragraphs end in carriage returns.
    const QString paragraph = QStringLiteral(
        "Caf\u00e9 notes \u2014 the r\u00e9sum\u00e9 of a long day\u2019s walk along the river, "
        "with <a href=\"http://example.com/photos\">photos</a> and a few thoughts on the weather, "
        "the bridges and the \u00fcber-crowded market.\r");
    BlogDocument blog;
    blog.blogmasthead = QStringLiteral("/home/writer/Pictures/masthead.jpg");
    blog.rows.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        QString body;
        while (body.size() < 2000)
            body += paragraph;
        blog.rows.append({QStringLiteral("Entry number %1").arg(i), QStringLiteral("12/14/2025"),
            QStringLiteral("/home/writer/Pictures/entry%1.jpg").arg(i), body, QString(),
            i % 10 == 0 ? QStringLiteral("/home/writer/Movies/clip%1.m4v").arg(i) : QString()});
    }
    blog.domainpath = QStringLiteral("www.example.com/blog");
    blog.domainuser = QStringLiteral("writer");
    blog.articleLength = 300;
    blog.articleCount = 5;
    blog.timeZone = QStringLiteral("GMT");
    blog.thebgColor = {255, 255, 255};
    blog.linkString
        = {QStringLiteral("Home,http://example.com"), QStringLiteral("About,http://example.com/about")};
    return blog;
}

struct Sample {
    QTemporaryDir folder;
    BlogDocument blog = sampleBlog();
    QString text = writeBlogDocument(blog);

    QString file(const benchmark::State &state) const
    {
        return folder.filePath(QString::fromLatin1(kEncodings[state.range(0)]));
    }
};

Sample &sample()
{
    static Sample s;
    return s;
}

void prepareFile(benchmark::State &state)
{
    writeDocumentFile(sample().file(state), sample().text, encodingOf(state));
    state.SetLabel(kEncodings[state.range(0)]);
}

void setBytes(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * QFile(sample().file(state)).size());
}

} // namespace

static void BM_ReadFloor(benchmark::State &state)
{
    prepareFile(state);
    const TextEncoding encoding = encodingOf(state);
    for (auto _ : state) {
        QString text;
        readDocumentFile(sample().file(state), encoding, &text, nullptr);
        benchmark::DoNotOptimize(text.constData());
    }
    setBytes(state);
}
BENCHMARK(BM_ReadFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_ReadAndParse(benchmark::State &state)
{
    prepareFile(state);
    const TextEncoding encoding = encodingOf(state);
    for (auto _ : state) {
        QString text;
        readDocumentFile(sample().file(state), encoding, &text, nullptr);
        BlogDocument blog;
        readBlogDocument(text, blog);
        if (blog.rows.size() != kEntries)
            state.SkipWithError("the blog did not read back");
    }
    setBytes(state);
}
BENCHMARK(BM_ReadAndParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_WriteFloor(benchmark::State &state)
{
    prepareFile(state);
    const TextEncoding encoding = encodingOf(state);
    for (auto _ : state) {
        QFile file(sample().file(state));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(encoding.encode(sample().text));
    }
    setBytes(state);
}
BENCHMARK(BM_WriteFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor again, replacing the file as the program does: a new file made
// whole on disk, then renamed over the old one.
static void BM_WriteFloorReplacing(benchmark::State &state)
{
    prepareFile(state);
    const TextEncoding encoding = encodingOf(state);
    for (auto _ : state) {
        QSaveFile file(sample().file(state));
        file.open(QIODevice::WriteOnly);
        file.write(encoding.encode(sample().text));
        file.commit();
    }
    setBytes(state);
}
BENCHMARK(BM_WriteFloorReplacing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_BuildAndWrite(benchmark::State &state)
{
    prepareFile(state);
    const TextEncoding encoding = encodingOf(state);
    for (auto _ : state) {
        if (writeDocumentFile(sample().file(state), writeBlogDocument(sample().blog), encoding)
            != DocumentWrite::Written)
            state.SkipWithError("the blog was not written");
    }
    setBytes(state);
}
BENCHMARK(BM_BuildAndWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
