// The C library's allocator, set up for analyses run side by side.
//
// glibc's malloc moves two thresholds as a process runs: a block at least the mmap threshold
// gets pages of its own, returned when it is freed; a thread's heap whose free top exceeds the
// trim threshold gives those pages back. Both start low (128 KiB) and rise, up to 32 and
// 64 MiB, each time a block between them is freed, so where they stand depends on the sizes
// the process happened to free before. An analysis allocates and frees tens of megabytes of
// blocks of all sizes; with the thresholds low, every analysis on a Python thread gives its
// heap back at the end and takes page faults to touch it again in the next one (five times
// the faults and four times the system time per analysis at 34 000 nodes, eight threads). The
// module starts them where glibc's own rule leaves them after a block of 32 MiB: blocks below
// 32 MiB come from the heaps and up to 64 MiB of free top stays in each heap for the next
// analysis. A process that sets its allocator itself, through the environment, keeps its
// settings.
#include "allocator.hpp"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavrix::py {
namespace {

constexpr int kMmapThreshold = 32 << 20;
constexpr int kTrimThreshold = 64 << 20;

bool allocator_set_by_environment() {
    for (const char* name :
         {"MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_", "MALLOC_TOP_PAD_", "MALLOC_MMAP_MAX_"}) {
        if (std::getenv(name) != nullptr) return true;
    }
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables != nullptr && std::strstr(tunables, "glibc.malloc.") != nullptr;
}

}  // namespace

void settle_allocator() {
#if defined(__GLIBC__)
    static const bool settled = [] {
        if (allocator_set_by_environment()) return false;
        mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
        return true;
    }();
    (void)settled;
#endif
}

}  // namespace tavrix::py
