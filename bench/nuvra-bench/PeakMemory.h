#pragma once

#include <sys/resource.h>

namespace nuvra::bench {

// The process's peak resident set so far, in KiB (Linux reports ru_maxrss in KiB).
inline long peakResidentKiB() {
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

}  // namespace nuvra::bench
