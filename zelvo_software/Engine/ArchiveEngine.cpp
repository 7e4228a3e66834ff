#include "Engine/ArchiveEngine.h"

#include <QPointer>

#include "Engine/Desktop/DesktopFolderController.h"
#include "Core/CancellationToken.h"
#include "Core/JsonCodec.h"
#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/EngineEnvironment.h"
#include "Engine/EngineLog.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Desktop/SleepSource.h"
#include "Engine/Desktop/SystemSleepSource.h"
#include "Platform/DesktopWorkspace.h"
#include "Platform/DeviceOwnerAuthenticator.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/SessionController.h"

namespace nuvra {

namespace {

std::unique_ptr<ArchiveBackgroundWorker> makeWorker(const char* name) {
    return std::make_unique<ArchiveBackgroundWorker>(QString::fromLatin1(name));
}

}  // namespace

ArchiveEngine::ArchiveEngine(SettingsStore& defaults, bool startServices, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_preferences(defaults),
      m_operations(std::make_unique<OperationController>(*this)),
      m_history(std::make_unique<HistoryController>(*this, defaults, m_preferences)),
      // Every job's action replays its own record here (the queue lives and dies with the engine).
      m_recoveryQueue(defaults, [this](const RecoveryJobRecord& record) { m_recovery->runRecoveryJob(record); }),
      m_openVault(std::make_unique<OpenVaultController>(*this, m_preferences)),
      m_desktopFolder(std::make_unique<DesktopFolderController>(
          defaults, [this] { return m_preferences.showDesktopFiles(); },
          DesktopFolderController::Reporting{
              [this](const QString& title, const QString& message) { presentAlert(title, message); },
              [this](const QString& title, const QString& context, const std::exception_ptr& error) {
                  presentFailure(title, context, error);
              }})),
      m_health(std::make_unique<HealthController>(*this)),
      m_recovery(std::make_unique<RecoveryController>(*this, m_recoveryQueue)),
      m_backgroundWorker(makeWorker("nuvra-background")),
      m_packagingWorker(makeWorker("nuvra-packaging")),
      m_backgroundVerificationWorker(makeWorker("nuvra-verification")),
      m_searchWorker(makeWorker("nuvra-search")) {
    m_runner = std::make_unique<OperationRunner>(*m_operations, *m_history, m_recoveryQueue, *m_recovery);
    m_creation = std::make_unique<CreationController>(*this);
    m_notificationController = std::make_unique<NotificationController>(*this);

    m_session = std::make_unique<SessionController>(*this);
    watchTemporaryStorageOwners();

    loadPreferences();
    m_history->loadRecentVaults();
    m_history->loadOperationHistory();
    m_recovery->loadRecoveryJobs();
    removeStaleCacheFolders();

    if (!startServices || isRunningUnderTestHost()) {
        m_temporaryStorageUsage = FileService::temporaryStorageUsage();
        return;
    }
    startDesktopServices();
    m_temporaryStorageUsage = FileService::temporaryStorageUsage();
    sweepStaleTemporaryItems();
}

ArchiveEngine::~ArchiveEngine() {
    // Plaintext queued for removal is removed before the worker that holds the job goes away; a job
    // queued behind it ends only once it is done.
    if (m_pendingRemovals > 0) m_backgroundWorker->run(CancellationToken(), [] {}).waitForFinished();
    // The watch and the notification server's signals must not reach a half-destroyed engine.
    m_desktopFolder->stopDesktopAccess(false);
    m_notificationController->releaseServerResponses();
}

void ArchiveEngine::loadPreferences() {
    const EnginePreferences::Mirrored mirrored = m_preferences.load();
    creation().setCompressionLevel(mirrored.compressionLevel);
    creation().setArgon2idSecurityModeState(mirrored.argon2idSecurityMode);
    openVault().search().setPreviewSearchScopeState(mirrored.previewSearchScope);
}

void ArchiveEngine::setArgon2idSecurityMode(Argon2idSecurityMode mode) {
    creation().setArgon2idSecurityModeState(mode);
    m_preferences.storeArgon2idSecurityMode(mode);
}


// The operation framework's entry points every flow calls.

void ArchiveEngine::beginProcessing(const QString& title, const std::optional<QString>& detail,
                                    std::optional<double> progress, ForegroundOperationKind kind) {
    m_operations->beginProcessing(title, detail, progress, kind);
}

void ArchiveEngine::updateProgress(const std::optional<QString>& title, const std::optional<QString>& detail,
                                   std::optional<double> progress) {
    m_operations->updateProgress(title, detail, progress);
}

void ArchiveEngine::finishProcessing(const QString& status) { m_operations->finishProcessing(status); }

void ArchiveEngine::presentAlert(const QString& title, const QString& message) {
    m_operations->presentAlert(title, message);
}

void ArchiveEngine::presentFailure(const QString& title, const QString& context, const std::exception_ptr& error) {
    m_operations->presentFailure(title, context, error);
}

void ArchiveEngine::reportOperationFailure(const FailedOperation& operation, const std::exception_ptr& error) {
    m_operations->reportOperationFailure(operation, error);
}

void ArchiveEngine::recordHistory(OperationSummary::Kind kind, OperationHistoryEntry::Status status,
                                  const QString& title, const QString& message, const std::optional<QString>& path,
                                  std::optional<qint64> itemCount, std::optional<qint64> totalSize,
                                  HistoryNotice notice) {
    m_history->recordHistory(kind, status, title, message, path, itemCount, totalSize, notice);
}

QString ArchiveEngine::userMessage(const std::exception_ptr& error, const QString& context) {
    return OperationController::userMessage(error, context);
}

void ArchiveEngine::startDesktopServices() {
    m_servicesStarted = true;
    m_ownedWorkspace = std::make_unique<DesktopWorkspace>();
    auto sleepSource = std::make_unique<SystemSleepSource>();
    subscribeToSleepNotifications(*sleepSource);
    sleepSource->start();
    m_systemSleepSource = std::move(sleepSource);
    m_desktopFolder->refreshDesktopAccessIfEnabled();
    m_notificationController->startDesktopNotifications();
}

void ArchiveEngine::subscribeToSleepNotifications(SleepSource& source) {
    m_sleepSources.append(&source);
    connect(&source, &SleepSource::sleeping, this, &ArchiveEngine::handleSystemSleep);
}

void ArchiveEngine::removeSecurely(const QStringList& paths) { removeSecurelyInBackground(paths); }

QCoro::Task<> ArchiveEngine::removeSecurelyInBackground(QStringList paths) {
    QPointer<ArchiveEngine> guard(this);
    ++m_pendingRemovals;
    // The overwrite passes and the measurement of the temporary root both read and write the disk.
    QFuture<TemporaryStorageUsage> removing = m_backgroundWorker->run(CancellationToken(), [paths] {
        for (const QString& path : paths) FileService::securelyRemoveItem(path);
        return FileService::temporaryStorageUsage();
    });
    TemporaryStorageUsage usage;
    try {
        usage = co_await removing;
    } catch (...) {
        // Not run because the worker went away; the engine's destructor waited for what it could.
        co_return;
    }
    if (!guard) co_return;
    --m_pendingRemovals;
    refreshRecoveryArtifacts();
    setTemporaryStorageUsage(usage);
}

}  // namespace nuvra
