#pragma once

namespace platform {

// Long loops call this once per pass so that windows can repaint.
// It lets paint and other non-input events through at most every few tens of
// milliseconds (by the clock, not by pass count); user input waits, so no
// command can start inside another.
void backgroundTask();

} // namespace platform
