#pragma once

// The vault health panel's state: which of its five states it shows, and its texts and buttons.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "Engine/Operations/ForegroundOperationKind.h"
#include "Models/VaultHealthReport.h"
#include "Views/Kit/StateTint.h"

namespace nuvra {

struct HealthPanelInputs {
    bool isBusy = false;  // the engine's busy rule
    std::optional<ForegroundOperationKind> runningOperationKind;
    std::optional<double> progressValue;
    std::optional<QString> progressDetail;
    bool hasActiveVaultContent = false;
    std::optional<VaultHealthReport> report;
};

enum class HealthPanelMode { running, noReport, notRun, verified, failed };

struct HealthMetric {
    QString title;
    QString value;
};

struct HealthPanelState {
    HealthPanelMode mode = HealthPanelMode::noReport;
    StateTint tint = StateTint::orange;
    QString symbol;
    QString title;
    QString detail;
    std::optional<double> progress;       // the bar, only while a check runs with a fraction
    QString progressLine;                  // "%d%% tamamlandı"
    StateTint chipTint = StateTint::secondary;
    std::vector<HealthMetric> metrics;     // empty without a report
    QString checkButtonTitle;
    bool checkEnabled = false;
    bool certificateEnabled = false;
    bool closeEnabled = true;
};

// A health check is running when the engine names it as its running operation.
bool isHealthCheckRunning(const HealthPanelInputs& inputs);
HealthPanelState makeHealthPanelState(const HealthPanelInputs& inputs);
// The four chips' texts and symbols, in order.
std::vector<std::pair<QString, QString>> healthCheckChips();

}  // namespace nuvra
