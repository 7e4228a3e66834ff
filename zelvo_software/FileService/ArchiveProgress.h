#pragma once

#include <QtGlobal>
#include <functional>

namespace nuvra {

// How many bytes an extraction or verification runs between two progress reports.
inline constexpr quint64 kArchiveProgressStep = 16 * 1024 * 1024;

// Progress of a run over several entries, owned by the caller (one per extraction or verification):
// reported at most once per `step` bytes plus when the running count reaches the total.
struct ArchiveProgress {
    quint64 processed = 0;
    std::function<void(quint64 processed, quint64 total)> report;
    quint64 total = 0;
    quint64 lastReported = 0;
    quint64 step = kArchiveProgressStep;

    void advance(quint64 bytes) {
        processed += bytes;
        if (report && (processed == total || processed >= lastReported + step)) {
            lastReported = processed;
            report(processed, total);
        }
    }
};

}  // namespace nuvra
