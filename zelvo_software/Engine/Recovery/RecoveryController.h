#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "Engine/EngineState.h"
#include "Models/RecoveryJob.h"

namespace nuvra {

class ArchiveEngine;
struct RecoveryControllerTestPeer;

// The recovery queue's jobs as the windows see them, in queue order.
using RecoveryJobList = QList<std::shared_ptr<const RecoveryJob>>;

// The recovery queue as the windows see it: the queued jobs, the open vault's working files left to
// recover, whether the queue runs and which job it runs. The engine owns one on the GUI thread and
// publishes the queue's state here; views read it.
class RecoveryController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(nuvra::RecoveryJobList, recoveryJobs, setRecoveryJobs);
    NUVRA_ENGINE_STATE(QStringList, recoveryArtifacts, setRecoveryArtifacts);
    NUVRA_ENGINE_STATE(bool, isRecoveryQueueRunning, setIsRecoveryQueueRunning);
    NUVRA_ENGINE_STATE(std::optional<QString>, activeRecoveryJobID, setActiveRecoveryJobID);

public:
    explicit RecoveryController(ArchiveEngine& engine, QObject* parent = nullptr);
    ~RecoveryController() override;

private:
    // The engine publishes the queue's state through the private setters.
    friend class ArchiveEngine;
    friend struct RecoveryControllerTestPeer;

    [[maybe_unused]] ArchiveEngine& m_engine;
};

}  // namespace nuvra
