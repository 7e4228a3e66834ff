#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "Engine/Desktop/HistoryNotice.h"
#include "Engine/EngineState.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/OperationSummary.h"
#include "Models/RecentVault.h"

namespace nuvra {

class ArchiveBackgroundWorker;
class EnginePreferences;
class NotificationController;
class RecoveryJobQueue;
class SettingsStore;
class Workspace;
struct HistoryControllerTestPeer;

// The operation history (at most 40 entries, kept in the settings) and the recent-vault list (at most
// 10, found again by their bookmarks), with what the centres and the sidebar do with their entries.
// On the GUI thread; opening an entry that holds a vault asks for it to be opened.
class HistoryController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(QList<nuvra::RecentVault>, recentVaults, setRecentVaults);
    NUVRA_ENGINE_STATE(QList<nuvra::OperationHistoryEntry>, operationHistory, setOperationHistory);

public:
    struct Context {
        SettingsStore& defaults;
        const EnginePreferences& preferences;
        NotificationController& notifications;
        // A failure's notification offers a retry only when the queue holds its job.
        const RecoveryJobQueue& recoveryQueue;
        Workspace& workspace;
        // Reads the header of a picture an entry names, to see whether a vault hides in it.
        ArchiveBackgroundWorker& worker;
    };
    explicit HistoryController(Context context, QObject* parent = nullptr);
    ~HistoryController() override;

    // --- The operation history ---

    // Inserts an entry at the head of the history (at most 40) and persists the list; unless `notice` is
    // silent, announces it under the completion-notification rule.
    void recordHistory(OperationSummary::Kind kind, OperationHistoryEntry::Status status, const QString& title,
                       const QString& message, const std::optional<QString>& path,
                       std::optional<qint64> itemCount = std::nullopt, std::optional<qint64> totalSize = std::nullopt,
                       HistoryNotice notice = HistoryNotice::announce);
    // Reads the stored list; an undecodable one shows empty and stays stored as it is.
    void loadOperationHistory();
    // Empties the history and removes its stored list, so that it stays empty after a restart.
    void clearOperationHistory();
    // A vault it names is opened, a picture is probed for a vault inside, anything else is shown.
    void openHistoryEntry(const OperationHistoryEntry& entry);

    // --- Recent vaults ---

    // Puts the vault at the head of the recent list (at most 10, one per path) when the user allows it.
    void rememberRecentVault(const QString& path);
    void persistRecentVaults();
    // Publishes the stored list, each record found again by its bookmark (or, without one, its path);
    // a record whose file is gone, or whose bookmark now names another file, is dropped. Writes the list
    // back only when it changed.
    void loadRecentVaults();
    void openRecentVault(const RecentVault& vault);
    // Forgets every recent entry with the vault's path and stores the rest.
    void removeRecentVault(const RecentVault& vault);
    // Empties the recent list and removes its stored key, so a later start finds nothing stored.
    void clearRecentVaults();
    // Shows a recent vault in the file manager: where its bookmark leads (stale or not), else its path
    // while something is there. False, and nothing shown, when neither gives a location.
    bool revealRecentVault(const RecentVault& vault);

signals:
    // The entry names a vault to open; the session asks the window to open it.
    void openRequested(const QString& path);
    // An alert for the operation framework to show (Turkish keys).
    void alertRequested(const QString& title, const QString& message);

private:
    friend struct HistoryControllerTestPeer;

    void persistOperationHistory();
    // The completion notification of a history entry, under the posting rule.
    void announceHistoryEntry(const OperationHistoryEntry& entry);
    QCoro::Task<> probeHistoryEntry(OperationHistoryEntry entry, QString path);

    Context m_context;
};

}  // namespace nuvra
