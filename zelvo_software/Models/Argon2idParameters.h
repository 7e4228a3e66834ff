#pragma once

#include <QtGlobal>

namespace nuvra {

enum class Argon2idSecurityMode;

// Argon2id cost parameters of one container, as stored in its header.
struct Argon2idParameters {
    quint32 memoryKiB = 65'536;
    quint32 iterations = 3;
    quint32 parallelism = 2;

    static constexpr quint32 minimumMemoryKiB = 32'768;
    static constexpr quint32 maximumMemoryKiB = 262'144;
    static constexpr quint32 minimumIterations = 2;
    static constexpr quint32 maximumIterations = 8;
    static constexpr quint32 minimumParallelism = 1;
    static constexpr quint32 maximumParallelism = 8;

    // Every field inside the range that readers and writers accept.
    constexpr bool isValid() const noexcept {
        return memoryKiB >= minimumMemoryKiB && memoryKiB <= maximumMemoryKiB && iterations >= minimumIterations &&
               iterations <= maximumIterations && parallelism >= minimumParallelism &&
               parallelism <= maximumParallelism;
    }

    // The parameters of a new vault under `mode`: the mode's memory, 3 passes, 2 lanes.
    static Argon2idParameters forNewVault(Argon2idSecurityMode mode) noexcept;
    // The lowest cost a header accepts: for tools and tests that time or check everything but the derivation.
    static constexpr Argon2idParameters cheapest() noexcept {
        return {minimumMemoryKiB, minimumIterations, minimumParallelism};
    }

    friend constexpr bool operator==(const Argon2idParameters&, const Argon2idParameters&) = default;
};

}  // namespace nuvra
