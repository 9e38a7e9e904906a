#include "platform/background.h"

#include <benchmark/benchmark.h>

// Long loops call the background hook on every pass: it must cost next to nothing.
static void BM_LoopWithoutHook(benchmark::State &state)
{
    for (auto _ : state) {
        unsigned sum = 0;
        for (int i = 0; i < 1'000'000; ++i) {
            sum += i;
            benchmark::DoNotOptimize(sum);
        }
    }
}
BENCHMARK(BM_LoopWithoutHook)->Unit(benchmark::kMillisecond);

static void BM_LoopWithHook(benchmark::State &state)
{
    for (auto _ : state) {
        unsigned sum = 0;
        for (int i = 0; i < 1'000'000; ++i) {
            sum += i;
            benchmark::DoNotOptimize(sum);
            platform::backgroundTask();
        }
    }
}
BENCHMARK(BM_LoopWithHook)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
