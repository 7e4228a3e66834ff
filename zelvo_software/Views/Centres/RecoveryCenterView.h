#pragma once

#include <QSet>
#include <memory>

#include "Views/Centres/RecoveryQueueControl.h"
#include "Views/Kit/CentreFrame.h"
#include "Views/Kit/ViewServices.h"

class QLabel;
class QToolButton;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class ArchiveEngine;
class CardFrame;
class RecoveryJob;

// The recovery centre: the queue of failed jobs with its runner controls, the open vault's temporary
// files and the newest failed operations. The sidebar presents it as a sheet (presentSheet), built
// afresh each time. `control` serves the runner's operations (none: the engine's).
class RecoveryCenterView : public CentreFrame {
    Q_OBJECT
public:
    RecoveryCenterView(ArchiveEngine& engine, const ViewServices& services,
                       std::unique_ptr<RecoveryQueueControl> control = nullptr, QWidget* parent = nullptr);
    ~RecoveryCenterView() override;

    // Start or pause: pausing only clears the engine's running flag.
    void toggleQueue();
    void revealInFileManager(const QString& path);

private:
    void refresh();
    QWidget* makeJobRow(const std::shared_ptr<const RecoveryJob>& job, int index);
    QWidget* makeArtifactRow(const QString& path, int index);

    ArchiveEngine& m_engine;
    ViewServices m_services;
    std::unique_ptr<RecoveryQueueControl> m_control;
    QSet<QString> m_expandedJobs;
    QLabel* m_pendingValue = nullptr;
    QLabel* m_temporaryValue = nullptr;
    QLabel* m_failedValue = nullptr;
    QLabel* m_statusValue = nullptr;
    CardFrame* m_statusCard = nullptr;
    QLabel* m_runningMarker = nullptr;
    QPushButton* m_startPauseButton = nullptr;
    QPushButton* m_clearAllButton = nullptr;
    QVBoxLayout* m_jobs = nullptr;
    QVBoxLayout* m_artifacts = nullptr;
    QVBoxLayout* m_failures = nullptr;
};

}  // namespace nuvra
