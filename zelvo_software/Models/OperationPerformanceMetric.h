#pragma once

#include <QString>
#include <QUuid>
#include <optional>

#include "Core/Date.h"
#include "Models/OperationVerificationState.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// Timing figures of one finished operation, kept in memory for the performance centre.
struct OperationPerformanceMetric {
    QUuid id;
    QString title;
    double duration = 0;  // seconds
    Date finishedAt;
    std::optional<QString> path;
    std::optional<qint64> itemCount;
    std::optional<qint64> inputBytes;
    std::optional<qint64> outputBytes;
    std::optional<CompressionLevel> compression;
    std::optional<bool> verified;
    std::optional<OperationVerificationState> verificationState;

    QString durationText() const;
    // Input bytes per second through the shared byte-count formatter, as "%@/sn".
    std::optional<QString> throughputText() const;
    std::optional<QString> compressionRatioText() const;
    std::optional<QString> verificationText() const;
    // The texts above that are present, joined with " · ".
    QString summaryText() const;

    friend bool operator==(const OperationPerformanceMetric& a, const OperationPerformanceMetric& b);
};

size_t qHash(const OperationPerformanceMetric& metric, size_t seed = 0);

}  // namespace nuvra
