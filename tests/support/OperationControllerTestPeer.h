#pragma once

#include <QList>
#include <optional>

#include "Engine/Operations/OperationController.h"

namespace nuvra {

// Puts the operation state a test starts from in place, through the controller's own writers.
struct OperationControllerTestPeer {
    static void setIsProcessing(OperationController& c, bool value) { c.setIsProcessing(value); }
    static void setAppAlert(OperationController& c, const std::optional<AppAlert>& value) { c.setAppAlert(value); }
    static void setLastOperationSummary(OperationController& c, const std::optional<OperationSummary>& value) {
        c.setLastOperationSummary(value);
    }
    static void setRecentPerformanceMetrics(OperationController& c, const QList<OperationPerformanceMetric>& value) {
        c.setRecentPerformanceMetrics(value);
    }
};

}  // namespace nuvra
