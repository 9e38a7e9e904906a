#include "platform/heapahead.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <malloc.h>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

std::thread faultInHeapAhead(std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    // The C library serves a block this large from a mapping of its own, and
    // freeing that block raises the size up to which blocks come from the
    // heap. A second block of nearly that size then grows the heap, and
    // freeing it leaves the grown top of the heap in place for what follows.
    // (The pointers are volatile so that the pairs are not optimised away.)
    char *const before = static_cast<char *>(sbrk(0));
    void *volatile block = std::malloc(bytes);
    std::free(block);
    block = std::malloc(bytes - bytes / 8);
    std::free(block);
    char *const after = static_cast<char *>(sbrk(0));
    if (before == reinterpret_cast<char *>(-1) || after <= before)
        return {};
    // The next allocations are cut from the top of the heap, which is all
    // that lies free below its end; part of it may predate the growth.
    const std::size_t top = mallinfo2().keepcost;
    if (top == 0)
        return {};
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    char *const start = reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(after - top) & ~(page - 1));
    // Faulting pages in writes nothing to them, so it may run beside the
    // allocations that use them. Without a thread to spare, the caller takes
    // the faults itself as before.
    try {
        return std::thread(
            [start, after] { madvise(start, static_cast<std::size_t>(after - start), MADV_POPULATE_WRITE); });
    } catch (const std::system_error &) {
        return {};
    }
#else
    (void)bytes;
    return {};
#endif
}

} // namespace platform
