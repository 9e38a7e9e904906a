#pragma once

#include <cstddef>
#include <thread>

namespace platform {

// Where a page of fresh memory costs a fault of many microseconds, the first
// allocations of a starting program spend much of their time in those faults.
// This grows the heap the calling thread allocates from by about `bytes` and
// faults the new pages in on a thread of its own, so that the caller's next
// allocations find them ready. Returns that thread (not joinable when the heap
// could not be grown); nothing the caller allocates waits for it.
std::thread faultInHeapAhead(std::size_t bytes);

} // namespace platform
