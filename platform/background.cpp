#include "platform/background.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <time.h>

namespace platform {

namespace detail {

unsigned g_passesLeft = 1;

namespace {

constexpr long long kYieldIntervalNs = 30'000'000;
// The clock is read every pass while passes are slow, and less often (up to
// every 256 passes) while they are fast; a slow pass after fast ones is seen
// within that many passes.
constexpr long long kFastNs = 1'000'000;
constexpr long long kSlowNs = 8'000'000;
constexpr unsigned kMaxStride = 256;

long long coarseNow()
{
    // The coarse clock is read without a system call and is precise to a few
    // milliseconds, plenty for a 30 ms repaint interval.
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

unsigned g_stride = 1;
long long g_lastRead = coarseNow();
long long g_lastYield = g_lastRead;

// A loop starts as slow until measured: the stride a fast loop left behind
// would otherwise keep a later loop of slow passes from yielding for minutes.
// The event loop going idle marks the end of every command and so of its loops.
void startAfresh()
{
    g_stride = 1;
    g_passesLeft = 1;
}

void watchForIdle()
{
    static bool watching = false;
    if (watching)
        return;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, startAfresh);
        watching = true;
    }
}

} // namespace

void yieldIfDue()
{
    watchForIdle();
    const long long now = coarseNow();
    if (now - g_lastRead < kFastNs)
        g_stride = std::min(g_stride * 2, kMaxStride);
    else if (now - g_lastRead > kSlowNs)
        g_stride = 1;
    g_lastRead = now;
    g_passesLeft = g_stride;
    if (now - g_lastYield < kYieldIntervalNs)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    g_lastYield = g_lastRead = coarseNow();
}

} // namespace detail

} // namespace platform
