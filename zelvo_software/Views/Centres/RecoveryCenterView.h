#pragma once

#include <QList>
#include <QSet>
#include <memory>

#include "Views/Centres/RecoveryQueueControl.h"
#include "Views/Kit/CentreFrame.h"
#include "Views/Kit/ViewServices.h"

class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class HistoryController;
class OpenVaultController;
class OperationController;
class OperationRunner;
class RecoveryController;
class SessionController;
class CardFrame;
class CardListView;
class RecoveryArtifactListModel;
class RecoveryFailureListModel;
class RecoveryJob;
class RecoveryJobListModel;
enum class RecoveryJobTarget;

// The recovery centre: the queue of failed jobs with its driver's controls, the open vault's temporary
// files and the newest failed operations, each a list view of painted rows whose buttons answer in the
// row (RecoveryListModels, RecoveryJobDelegate, RecoveryFileRowDelegates); Return and the row menu
// reach the same actions by keyboard. The sidebar presents it as a sheet (presentSheet), built afresh
// each time. `control` serves the queue driver's operations (none: the engine's).
class RecoveryCenterView : public CentreFrame {
    Q_OBJECT
public:
    // The controllers the centre reads and drives, reached under the engine's names for them.
    struct Controllers {
        RecoveryController& recoveryController;
        HistoryController& historyController;
        OperationController& operationController;
        OpenVaultController& openVaultController;
        SessionController& sessionController;
        const OperationRunner& operationRunner;
        RecoveryController& recovery() const { return recoveryController; }
        HistoryController& history() const { return historyController; }
        OperationController& operations() const { return operationController; }
        OpenVaultController& openVault() const { return openVaultController; }
        SessionController& session() const { return sessionController; }
        const OperationRunner& runner() const { return operationRunner; }
    };
    RecoveryCenterView(Controllers engine, const ViewServices& services,
                       std::unique_ptr<RecoveryQueueControl> control = nullptr, QWidget* parent = nullptr);
    ~RecoveryCenterView() override;

    // Start or pause: pausing only clears the engine's running flag.
    void toggleQueue();
    void revealInFileManager(const QString& path);
    // A job row's menu: the buttons of its open card, for the keyboard, and copying its file's path.
    QMenu* makeJobMenu(int row);

private:
    void refresh();
    void refreshJobRows();
    void actOnJob(int row, RecoveryJobTarget target);
    void makeLists(QVBoxLayout* jobs, QVBoxLayout* artifacts, QVBoxLayout* failures);
    void discardTemporaryFiles();
    void addCopyPathAction(QMenu* menu, const QString& path);

    Controllers m_engine;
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
    QLabel* m_noJobs = nullptr;
    QLabel* m_noArtifacts = nullptr;
    QLabel* m_noFailures = nullptr;
    CardListView* m_jobList = nullptr;
    CardListView* m_artifactList = nullptr;
    CardListView* m_failureList = nullptr;
    RecoveryJobListModel* m_jobModel = nullptr;
    RecoveryArtifactListModel* m_artifactModel = nullptr;
    RecoveryFailureListModel* m_failureModel = nullptr;
    QPushButton* m_discardButton = nullptr;
    QList<std::shared_ptr<const RecoveryJob>> m_shownJobs;
};

}  // namespace nuvra
