#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "Models/OperationHistoryEntry.h"
#include "Models/OperationPerformanceMetric.h"
#include "Views/Centres/CentreHealthPanelState.h"

namespace nuvra {

// The sections of the performance centre's scrolling column, each built from its state; the centre
// rebuilds them when the engine changes.

// What the live vault-health panel's buttons do.
struct HealthPanelActions {
    std::function<void()> startHealthCheck;
    std::function<void()> saveCertificate;
};
QWidget* makeLiveHealthPanel(const CentreHealthPanelState& state, const HealthPanelActions& actions);
QWidget* makeAverageDurationChart(const QList<OperationPerformanceMetric>& metrics);
QWidget* makeSlowestOperationsSection(const QList<OperationPerformanceMetric>& slowest);
QWidget* makeGainTrendSection(const QList<OperationPerformanceMetric>& metrics);
QWidget* makeRecentHealthChecksSection(const QList<OperationHistoryEntry>& checks);

}  // namespace nuvra
