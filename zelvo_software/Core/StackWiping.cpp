#include "Core/StackWiping.h"

#include <alloca.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace nuvra {

namespace {

// Never wiped: the stack's lowest pages, where a signal's handler still finds room below the wipe.
constexpr std::uintptr_t kHeadroom = std::uintptr_t(64) << 10;
// Pages asked about at once, from the low end up to the first the thread has touched.
constexpr std::size_t kPagesAsked = 256;

std::uintptr_t pageSize() {
    static const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return page;
}

// The low end of the calling thread's stack, 0 when unknown.
std::uintptr_t stackLowEnd() noexcept {
    thread_local const std::uintptr_t low = [] {
        pthread_attr_t attributes;
        if (::pthread_getattr_np(::pthread_self(), &attributes) != 0) return std::uintptr_t(0);
        void* address = nullptr;
        std::size_t size = 0;
        const bool read = ::pthread_attr_getstack(&attributes, &address, &size) == 0;
        ::pthread_attr_destroy(&attributes);
        return read ? std::uintptr_t(address) : std::uintptr_t(0);
    }();
    return low;
}

// The lowest page of [from, to) that is resident: the deepest the thread's stack has reached. `to` when none.
// (The main thread's stack is mapped only as deep as it has grown: a range that reaches below is asked
// page by page.)
[[gnu::noinline]] std::uintptr_t deepestTouched(std::uintptr_t from, std::uintptr_t to) noexcept {
    const std::uintptr_t page = pageSize();
    unsigned char resident[kPagesAsked];
    for (std::uintptr_t at = from; at < to; at += kPagesAsked * page) {
        const std::size_t pages = std::min<std::uintptr_t>(kPagesAsked * page, to - at) / page;
        if (::mincore(reinterpret_cast<void*>(at), pages * page, resident) != 0) {
            for (std::size_t i = 0; i < pages; ++i)
                resident[i] =
                    ::mincore(reinterpret_cast<void*>(at + i * page), page, resident + i) == 0 ? resident[i] : 0;
        }
        for (std::size_t i = 0; i < pages; ++i)
            if (resident[i] & 1) return at + i * page;
    }
    return to;
}

// The stack pointer where it is read.
#if defined(__x86_64__)
#define NUVRA_READ_STACK_POINTER(into) asm volatile("mov %%rsp, %0" : "=r"(into))
#elif defined(__aarch64__)
#define NUVRA_READ_STACK_POINTER(into) asm volatile("mov %0, sp" : "=r"(into))
#else
#define NUVRA_READ_STACK_POINTER(into) into = std::uintptr_t(__builtin_frame_address(0)) - 1024
#endif

// Zeroes the stack from its own frame down to `floor` (all but the last few bytes above it): one allocation
// from the stack pointer to the floor, so no page below the floor is touched (a wipe that reached lower would
// itself deepen the stack, and the next wipe would go deeper still). Word by word through a volatile pointer,
// which no compiler drops; unchecked by the address sanitizer, whose marks on this memory belong to frames
// long returned.
[[gnu::noinline]] __attribute__((no_sanitize("address"))) void zeroDownTo(std::uintptr_t floor) noexcept {
    std::uintptr_t pointer = 0;
    NUVRA_READ_STACK_POINTER(pointer);
    // The allocation is rounded to 16 bytes and the pointer may sit between: it ends within 32 bytes above
    // the floor, never below it.
    if (pointer <= floor + 64) return;
    const std::size_t depth = ((pointer - floor) & ~std::uintptr_t(15)) - 16;
    auto* words = static_cast<volatile std::uintptr_t*>(alloca(depth));
    const std::uintptr_t end = std::uintptr_t(words) + depth;
    for (auto* word = words; std::uintptr_t(word) + sizeof *word <= end; ++word) *word = 0;
}

#undef NUVRA_READ_STACK_POINTER

}  // namespace

// A small frame, unchecked by the address sanitizer (which would widen it): the zeroing starts just below it.
__attribute__((no_sanitize("address"))) void wipeUsedStack() noexcept {
    const std::uintptr_t low = stackLowEnd();
    if (low == 0) return;
    const std::uintptr_t page = pageSize();
    const std::uintptr_t lowest = (low + kHeadroom + page - 1) & ~(page - 1);
    const std::uintptr_t here = std::uintptr_t(__builtin_frame_address(0)) & ~(page - 1);
    if (here <= lowest) return;
    // Asked in a frame of its own, which has returned when the zeroing begins where it was.
    zeroDownTo(deepestTouched(lowest, here));
}

}  // namespace nuvra
