#pragma once

namespace platform {

namespace detail {
extern unsigned g_passesLeft;
void yieldIfDue();
} // namespace detail

// Long loops call this once per pass so that windows can repaint.
// It lets paint and other non-input events through at most every few tens of
// milliseconds (by the clock, not by pass count); user input waits, so no
// command can start inside another. A pass costs a decrement in the common case.
inline void backgroundTask()
{
    if (--detail::g_passesLeft == 0)
        detail::yieldIfDue();
}

} // namespace platform
