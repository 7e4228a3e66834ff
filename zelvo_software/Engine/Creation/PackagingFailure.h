#pragma once

// The ending of a vault creation that failed or was cancelled, shared by the single and the batch flow.

#include "Engine/Creation/CreationController.h"
#include "Engine/RecoveryQueue/PackagingRecovery.h"
#include "Engine/RecoveryQueue/RecoverySecrets.h"

namespace nuvra {

struct CreationController::PackagingFailure {
    bool isBatch = false;
    const char* cancelledTitle = "";  // history title of a cancellation
    const char* failedTitle = "";     // history title of a failure
    const char* alertTitle = "";      // the title the alert rule starts from
    const char* context = "";         // the context phrase of the failure texts
    // Its secret account is set when the secrets are stored. `writtenVault` names a vault that was
    // written and then failed its check: the history entry, the alert and the job name that file.
    PackagingRecoveryRequest recovery;
    RecoverySecrets secrets;
};

}  // namespace nuvra
