#include "publish/excerpt.h"
#include "sampleblog.h"

#include <benchmark/benchmark.h>

// An excerpt as long as a body of N unclosed <b> followed by N stray </i>:
// every end tag looks for an open element of its name. Time should grow with
// N, not with N squared. The floor reads the same body once, character by
// character, and makes the same length of text: what any excerpt must do.

namespace {

void BM_ExcerptOfManyOpenElements(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString body = QStringLiteral("<b>").repeated(n) + QStringLiteral("</i>").repeated(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(excerpt(body, int(body.size())));
    state.SetComplexityN(n);
}
BENCHMARK(BM_ExcerptOfManyOpenElements)
    ->RangeMultiplier(4)
    ->Range(2500, 40000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_FloorReadAndCopy(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString body = QStringLiteral("<b>").repeated(n) + QStringLiteral("</i>").repeated(n);
    for (auto _ : state) {
        qsizetype tags = 0;
        for (const QChar c : body)
            tags += c == u'<';
        QString copy = body.left(body.size() - tags % 2);
        benchmark::DoNotOptimize(copy);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_FloorReadAndCopy)->RangeMultiplier(4)->Range(2500, 40000)->Complexity()->Unit(benchmark::kMillisecond);

// The excerpt a publish cuts from each entry of the sample blog, at a few
// lengths, beside the floor of copying the same characters.
void BM_ExcerptOfEntry(benchmark::State &state)
{
    const QString body = sampleBody();
    const int length = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(excerpt(body, length));
}
BENCHMARK(BM_ExcerptOfEntry)->Arg(65)->Arg(300)->Arg(1000);

void BM_FloorCopyOfEntry(benchmark::State &state)
{
    const QString body = sampleBody();
    const int length = int(state.range(0));
    for (auto _ : state) {
        qsizetype tags = 0;
        for (const QChar c : QStringView(body).left(length))
            tags += c == u'<';
        QString copy = body.left(length - tags % 2);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_FloorCopyOfEntry)->Arg(65)->Arg(300)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
