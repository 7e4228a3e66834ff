#include "Metadata/Isolation/ReadingChildStartup.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

namespace nuvra {

namespace {

// What the C library's allocator keeps of the memory one file freed, and below which it serves a block from
// its heap rather than from a mapping of its own.
constexpr int kKeptHeapBytes = 32 << 20;

}  // namespace

ChildFence startReadingChild() {
    // Nothing of the parent's but the socket: descriptors it left open by mistake go before any file is read.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    // One file after another: what one file freed serves the next, instead of going back to the system and
    // being faulted in and zeroed again for each picture (left to itself, the allocator of a process with
    // one thread does that: it took the audit of ten 12 MP photos to half again its processor time).
    ::mallopt(M_MMAP_THRESHOLD, kKeptHeapBytes);
    ::mallopt(M_TRIM_THRESHOLD, kKeptHeapBytes);
    return enterChildFence(std::getenv("NUVRA_TEMP_BASE"));
}

}  // namespace nuvra
