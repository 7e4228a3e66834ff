#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// One stage of the health check as the progress card shows it; the stages are derived from the one
// fraction the check publishes.
struct HealthProgressStage {
    const char* title;   // string-table key
    const char* detail;  // string-table key
    const char* systemImage;
    double start;
    double finish;
};

enum class HealthProgressStageState { pending, active, completed };

// The seven stages in order; their ranges tile 0.12 to 1.00.
const QList<HealthProgressStage>& healthProgressStages();

// Absent, negative or NaN read 0; above 1 reads 1.
double clampedHealthFraction(std::optional<double> progress);
// The fraction × 100 rounded half away from zero, then "%" (never localised).
QString roundedPercentText(std::optional<double> progress);
HealthProgressStageState stageState(const HealthProgressStage& stage, std::optional<double> progress);

}  // namespace nuvra
