#include "publish/excerpt.h"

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

} // namespace

BENCHMARK_MAIN();
