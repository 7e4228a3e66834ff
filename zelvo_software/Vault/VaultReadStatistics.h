#pragma once

#include <QtGlobal>
#include <chrono>
#include <utility>

namespace nuvra {

// Where the time of reading a vault went. Filled by the readers when asked for; the benchmark tool
// and the engine's performance figures read it. Every field adds up over the calls that share it.
struct VaultReadStatistics {
    double locateSeconds = 0;         // header search
    double keyDerivationSeconds = 0;  // every Argon2id derivation, the descriptor attempts included
    double macSeconds = 0;            // the integrity walk over a container (no record opened)
    double decryptionSeconds = 0;     // records read, fed to the MAC and opened
    double writingSeconds = 0;        // decrypted bytes written and synced
    double catalogSeconds = 0;        // catalog or sidecars opened and decoded
    qint64 containerBytes = 0;        // record bytes walked or decrypted
    qint64 decryptedBytes = 0;        // plaintext written
};

// Runs `fn` and adds its wall-clock time to `*bucket` when a bucket is given, also when `fn` throws.
template <typename Fn>
decltype(auto) timedInto(double* bucket, Fn&& fn) {
    using Clock = std::chrono::steady_clock;
    struct Lap {
        double* bucket;
        Clock::time_point start = Clock::now();
        ~Lap() {
            if (bucket) *bucket += std::chrono::duration<double>(Clock::now() - start).count();
        }
    } lap{bucket};
    return std::forward<Fn>(fn)();
}

}  // namespace nuvra
