#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace nuvra {

// Turns the byte counts of an archive verification into the health check's "Doğrulanıyor %d%%" line.
struct HealthCheckProgressText {
    // The health check's stage reporter: a detail text and the overall progress (0 ... 1).
    using StageReporter = std::function<void(const QString& detail, double progress)>;

    static constexpr double progressStart = 0.22;  // overall progress when the verification starts
    static constexpr double progressSpan = 0.7;    // and the share of the bar it fills

    // fraction = done / total clamped to 0 ... 1 (1 for a total of 0); the percentage rounded half away
    // from zero. Reports only when the percentage differs from `lastPercent` (start it at -1), which it
    // then updates, so one verification reports each percentage at most once.
    static void report(quint64 done, quint64 total, int& lastPercent, const StageReporter& reporter);
};

}  // namespace nuvra
