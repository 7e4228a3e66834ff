#pragma once

#include <functional>
#include <memory>

#include "Models/RecoveryJob.h"

namespace nuvra {

class RecoveryController;

// How "İlk işi çalıştır" hands the first queued job to the engine's recovery-queue driver.
using RecoveryJobRetry = std::function<void(const std::shared_ptr<const RecoveryJob>&)>;

// The engine's own runner, through its recovery controller; the one place that names it.
RecoveryJobRetry engineRecoveryJobRetry(RecoveryController& recovery);

}  // namespace nuvra
