#include "platform/background.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <time.h>

namespace platform {

namespace {
constexpr long long kIntervalNs = 30'000'000;
constexpr unsigned kPassesBetweenClockReads = 8;

long long coarseNow()
{
    // The coarse clock is read without a system call and is precise to a few
    // milliseconds, plenty for a 30 ms repaint interval.
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}
} // namespace

void backgroundTask()
{
    // A tight loop must not pay for a clock read on every pass; a small pass
    // count keeps slow passes (a file copy each) from delaying repaints.
    static unsigned passes = 0;
    static long long lastYield = coarseNow();
    if (++passes < kPassesBetweenClockReads)
        return;
    passes = 0;
    if (coarseNow() - lastYield < kIntervalNs)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lastYield = coarseNow();
}

} // namespace platform
