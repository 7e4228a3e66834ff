#pragma once

#include <QString>
#include <optional>

#include "Models/OperationSummary.h"
#include "Models/RecoveryJobRecord.h"

namespace nuvra {

// A failed operation: what the history, the alert and the recovery queue are told.
struct FailedOperation {
    QString title;    // the caller's title, Turkish
    QString context;  // "kasa açılırken", ...
    OperationSummary::Kind kind = OperationSummary::Kind::opened;
    std::optional<QString> path;
    std::optional<RecoveryJobRecord> recoveryJob;  // when the operation can be retried
};

}  // namespace nuvra
