#pragma once

#include <QCoreApplication>

#include "Engine/ArchiveEngine.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "ReadCommandSupport.h"

namespace nuvra::bench {

// The engine every command runs through: no desktop services, and the recovery queue's secrets in memory
// alone. The keyring's recovery items are the application's; a command neither stores one (a failed
// creation's job dies with the run) nor sweeps the ones it does not know.
class ToolEngine : public ArchiveEngine {
public:
    explicit ToolEngine(SettingsStore& defaults)
        : ArchiveEngine(defaults, false, RecoveryJobQueue::SecretKeeping::memoryOnly) {
        // The engine's word that a stop's removal could not hand its overwrite on (once a process) is the
        // tool's notice, said as it comes.
        QObject::connect(&temporaryStorage(), &TemporaryStorageController::alertRequested,
                         [](const QString&, const QString& message) { printNotice(message); });
    }
    ~ToolEngine() override { settle(); }

    // Serves the events until each removal queued (a stop's, a close's) has reported back, then tells a
    // hand-off the flows made themselves: called before a command's report, the notices come first.
    void settle() {
        while (temporaryStorage().hasPendingRemovals())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        tellUnstartedFinisher();
    }
};

}  // namespace nuvra::bench
