/*
 * Maintains a list of performance figures that the caller owns, newest at the head. A new figure
 * has no path, so a verification outcome can reach it only once its path has been filled in
 * elsewhere.
 */
#include "Engine/Operations/PerformanceFigures.h"

#include <QUuid>

namespace nuvra {

void PerformanceFigures::record(QList<OperationPerformanceMetric>& figures, const QString& title, double duration) {
    OperationPerformanceMetric figure;
    figure.id = QUuid::createUuid();
    figure.title = title;
    figure.duration = duration;
    figure.finishedAt = Date::now();
    figures.prepend(std::move(figure));
    // With 12 figures held, the prepend makes 13 and the resize cuts the last, which is the
    // oldest.
    if (figures.size() > capacity) figures.resize(capacity);
}

bool PerformanceFigures::recordVerification(QList<OperationPerformanceMetric>& figures, const QString& path,
                                            OperationVerificationState state) {
    for (OperationPerformanceMetric& figure : figures) {
        if (!figure.path || *figure.path != path) continue;
        figure.verificationState = state;
        switch (state) {
            case OperationVerificationState::verified:
                figure.verified = true;
                break;
            case OperationVerificationState::pending:
                // Pending clears the flag instead of setting false, which stands for skipped or
                // failed.
                figure.verified = std::nullopt;
                break;
            case OperationVerificationState::skipped:
            case OperationVerificationState::failed:
                figure.verified = false;
                break;
        }
        // Stopping at the first match leaves older figures of the same path untouched.
        return true;
    }
    return false;
}

}  // namespace nuvra
