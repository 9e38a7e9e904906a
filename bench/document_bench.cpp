#include "blog/document.h"
#include "paired.h"
#include "sampleblog.h"
#include "platform/textencoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

// Saving and opening the sample blog (10,000 entries, bodies of about 2 KB) in
// UTF-8 and in Mac OS Roman, each against its floor in the same run: the same
// bytes written through a temporary file, a data sync and a rename; the file
// read a piece at a time and decoded into one text as long as the blog's
// cells together, with nothing parsed. (Reading the file whole and decoding it
// takes longer than opening it does: it fills 1.5 times as much fresh memory.)

namespace {

const char *const kEncodings[] = {"UTF-8", "macintosh"};

TextEncoding encodingOf(const benchmark::State &state)
{
    return TextEncoding::fromName(QString::fromLatin1(kEncodings[state.range(0)]));
}

struct Sample {
    QTemporaryDir folder;
    BlogDocument blog = sampleBlog();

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

// The document's bytes in the encoding, as the program writes them.
QByteArray prepareFile(benchmark::State &state)
{
    const QString file = sample().file(state);
    if (writeDocumentFile(file, sample().blog, encodingOf(state)) != DocumentWrite::Written)
        state.SkipWithError("the blog was not written");
    state.SetLabel(kEncodings[state.range(0)]);
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The least a safe save can do: the bytes, ready in memory, written to a new
// file beside the old one, synced to disk and renamed over it.
bool writeReplacing(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ok = ::fdatasync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temporary.constData(), target.constData()) == 0;
}

} // namespace

static void BM_Save(benchmark::State &state)
{
    const QByteArray bytes = prepareFile(state);
    const QString file = sample().file(state);
    const TextEncoding encoding = encodingOf(state);
    Paired paired;
    for (auto _ : state) {
        paired.floor(state, [&] {
            if (!writeReplacing(file, bytes))
                state.SkipWithError("the floor did not write");
        });
        paired.work(state, [&] {
            if (writeDocumentFile(file, sample().blog, encoding) != DocumentWrite::Written)
                state.SkipWithError("the blog was not written");
        });
    }
    paired.report(state);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

static void BM_Open(benchmark::State &state)
{
    const QByteArray bytes = prepareFile(state);
    const QString file = sample().file(state);
    const TextEncoding encoding = encodingOf(state);
    Paired paired;
    for (auto _ : state) {
        paired.floor(state, [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            // Kept from piece to piece: a character may fall across two pieces.
            QStringDecoder decoder(kEncodings[state.range(0)]);
            QByteArray piece(64 * 1024, Qt::Uninitialized);
            QString text(bytes.size(), Qt::Uninitialized);
            QChar *end = text.data();
            for (qint64 got; (got = f.read(piece.data(), piece.size())) > 0;)
                end = decoder.appendToBuffer(end, QByteArrayView(piece).first(got));
            text.truncate(end - text.constData());
            benchmark::DoNotOptimize(text.constData());
        });
        paired.work(state, [&] {
            BlogDocumentReader reader;
            DocumentFileReading reading;
            readDocumentFile(file, encoding, reader, reading);
            BlogDocument blog;
            reader.putInto(blog);
            if (!reader.reading().prefsRecord || blog.rows.size() != kSampleEntries)
                state.SkipWithError("the blog did not read back");
        });
    }
    paired.report(state);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
