/*
 * Makes the calling process undumpable and sets its core-size limit, soft and hard, to zero.
 */
#include "Core/ProcessProtection.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace nuvra {

void protectProcessMemory() noexcept {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace nuvra
