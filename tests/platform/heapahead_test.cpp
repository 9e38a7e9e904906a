#include "platform/heapahead.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

// The address check brings an allocator of its own, which takes nothing from
// the C library's heap: there is no heap here to grow and serve from.
#if defined(__SANITIZE_ADDRESS__)
#define NUVARI_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUVARI_OWN_ALLOCATOR 1
#endif
#endif

namespace {

long minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Run in a process of its own, started afresh, as the program's heap is when
// it starts: a test process that has already freed large blocks has moved the
// C library's sizes. Exits 0 when every check held.
[[noreturn]] void growTouchAndAllocate()
{
    constexpr std::size_t kAhead = 1 << 20;
    char *const before = static_cast<char *>(sbrk(0));
    std::thread faulting = platform::faultInHeapAhead(kAhead);
    char *const after = static_cast<char *>(sbrk(0));
    if (!faulting.joinable() || after - before < static_cast<std::ptrdiff_t>(kAhead / 2))
        std::_Exit(1);
    faulting.join();

    // Every page of the grown heap is in memory.
    const long page = sysconf(_SC_PAGESIZE);
    char *const start = reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(before) & ~std::uintptr_t(page - 1));
    std::vector<unsigned char> resident(static_cast<std::size_t>((after - start + page - 1) / page));
    if (mincore(start, static_cast<std::size_t>(after - start), resident.data()) != 0)
        std::_Exit(2);
    for (unsigned char r : resident) {
        if (!(r & 1))
            std::_Exit(3);
    }

    // What is allocated next comes from those pages (or from space freed
    // before), without a fault and without growing the heap again.
    const long faults = minorFaults();
    std::vector<void *> blocks;
    blocks.reserve(400);
    for (int i = 0; i < 400; ++i) {
        void *block = std::malloc(2000);
        std::memset(block, 1, 2000);
        blocks.push_back(block);
    }
    const long touched = minorFaults() - faults;
    int grownInto = 0;
    for (void *block : blocks)
        grownInto += static_cast<char *>(block) >= before && static_cast<char *>(block) < after;
    if (grownInto < 200)
        std::_Exit(4);
    if (touched > 2 || sbrk(0) != after)
        std::_Exit(5);
    for (void *block : blocks)
        std::free(block);
    std::_Exit(0);
}

} // namespace

TEST(HeapAhead, growsTheHeapFaultsItInAndServesTheNextAllocationsFromIt)
{
#ifdef NUVARI_OWN_ALLOCATOR
    GTEST_SKIP() << "The address check's allocator replaces the C library's heap, which this grows and measures.";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(growTouchAndAllocate(), testing::ExitedWithCode(0), "");
}
