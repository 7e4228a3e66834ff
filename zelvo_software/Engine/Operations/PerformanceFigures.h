#pragma once

#include <QList>
#include <QString>

#include "Models/OperationPerformanceMetric.h"

namespace nuvra {

// The performance figures of finished operations, newest first, at most `capacity`; kept in memory only.
class PerformanceFigures {
public:
    static constexpr qsizetype capacity = 12;

    // A new figure at the head (every optional field empty); the oldest beyond the capacity fall off.
    static void record(QList<OperationPerformanceMetric>& figures, const QString& title, double duration);

    // The verification outcome of the newest figure whose path is exactly `path`; false when none has it.
    static bool recordVerification(QList<OperationPerformanceMetric>& figures, const QString& path,
                                   OperationVerificationState state);
};

}  // namespace nuvra
