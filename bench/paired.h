#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <malloc.h>

// A piece of work timed against its floor: the least the machine must do for
// the same result. Both run in turns in the same process, each pass starting
// from the same memory (what was freed is handed back to the system first, so
// both touch fresh pages as a program meeting the task does), and the
// benchmark reports the work's time beside the floor's and their ratio.
class Paired {
public:
    // Work of a few microseconds, which frees nothing worth handing back, runs
    // on the memory it finds (freshMemory false), the floor as well.
    explicit Paired(bool freshMemory = true)
        : m_freshMemory(freshMemory)
    {
    }

    template <typename F>
    static double seconds(F &&f)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Hands freed memory back to the system, outside the timing.
    void settleMemory(benchmark::State &state)
    {
        if (!m_freshMemory)
            return;
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
    }

    template <typename F>
    void floor(benchmark::State &state, F &&f)
    {
        settleMemory(state);
        m_floor.push_back(seconds(f));
    }

    // The work's time is the benchmark's own (UseManualTime).
    template <typename F>
    void work(benchmark::State &state, F &&f)
    {
        settleMemory(state);
        const double s = seconds(f);
        m_work.push_back(s);
        state.SetIterationTime(s);
    }

    void addFloor(double s) { m_floor.push_back(s); }
    void addWork(benchmark::State &state, double s)
    {
        m_work.push_back(s);
        state.SetIterationTime(s);
    }

    // Medians in milliseconds, and the work's median over the floor's.
    void report(benchmark::State &state)
    {
        const double floor = median(m_floor);
        const double work = median(m_work);
        state.counters["floor_ms"] = floor * 1e3;
        state.counters["work_ms"] = work * 1e3;
        state.counters["ratio"] = floor > 0 ? work / floor : 0;
    }

private:
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    bool m_freshMemory;
    std::vector<double> m_floor;
    std::vector<double> m_work;
};
