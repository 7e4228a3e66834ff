#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

#include "Engine/EngineState.h"
#include "Engine/TemporaryStorageCleanupOutcome.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/TemporaryStorageUsage.h"

namespace nuvra {

class ArchiveBackgroundWorker;
struct TemporaryStorageControllerTestPeer;

// The temporary root as the engine and the settings window see it: its usage, the clean-up asked for
// and the sweep at start, the secure removal of what flows leave there, and whether anything may still
// own an item of it. Every walk of the root runs on the general worker. On the GUI thread.
class TemporaryStorageController : public QObject {
    Q_OBJECT
    NUVRA_ENGINE_STATE(nuvra::TemporaryStorageUsage, temporaryStorageUsage, setTemporaryStorageUsage);
    NUVRA_ENGINE_STATE(bool, isTemporaryStorageCleanupRunning, setIsTemporaryStorageCleanupRunning);
    NUVRA_ENGINE_STATE(std::optional<QString>, temporaryStorageCleanupMessage, setTemporaryStorageCleanupMessage);
    // What the last clean-up message reports; `none` while there is no message.
    NUVRA_ENGINE_STATE(nuvra::TemporaryStorageCleanupOutcome, temporaryStorageCleanupOutcome,
                       setTemporaryStorageCleanupOutcome);

public:
    struct Context {
        ArchiveBackgroundWorker& worker;
        // Whether an owner of temporary items is active (an open vault, an operation, a search...).
        std::function<bool()> ownersActive;
        // Runs after every removal, before the usage is published (the recovery artifacts follow it).
        std::function<void()> afterRemoval;
    };
    explicit TemporaryStorageController(Context context, QObject* parent = nullptr);
    ~TemporaryStorageController() override;

    // Empties the temporary root off the GUI thread; refused while anything may still own an item in it.
    void cleanTemporaryStorage();
    // Removes items that ended instances left and this one's own left for more than 12 hours, off the GUI
    // thread.
    void sweepStaleTemporaryItems();

    // Whether anything may still own an item of the temporary root; a requested clean-up is refused
    // meanwhile.
    bool isTemporaryStorageInUse() const { return m_context.ownersActive(); }
    Q_SIGNAL void temporaryStorageInUseChanged();
    // An owner of temporary items began or ended (temporaryStorageInUseChanged fires on a real change).
    void noteTemporaryStorageOwners();

    // Measures the temporary root on the general worker; temporaryStorageUsage changes when it is done.
    void remeasureTemporaryStorage();
    // Removes decrypted items on the general worker, after what is queued there, so the GUI thread never waits
    // on it; the usage is measured again when it is done. They go as a stop abandons them (AbandonedFiles): every
    // name first, handed to nuvra-finish-overwrite, and their overwrite here ends at `abandonedUntil` (a stop's
    // bound), or SecureRemover::cancelledOverwriteTime after the worker takes them.
    using AbandonedUntil = std::optional<std::chrono::steady_clock::time_point>;
    void removeSecurely(const QStringList& paths, AbandonedUntil abandonedUntil = std::nullopt);
    QCoro::Task<> removeSecurelyInBackground(QStringList paths, AbandonedUntil abandonedUntil = std::nullopt);
    // Measures on this thread: at start, and at quitting once the root was emptied.
    void measureNow() { setTemporaryStorageUsage(FileService::temporaryStorageUsage()); }
    // Waits until the removals queued are done: no plaintext outlives the engine.
    void waitForRemovals();
    // Whether a removal queued has not reported back yet (its usage, and its alert when it had one).
    bool hasPendingRemovals() const { return m_pendingRemovals > 0; }

signals:
    // An alert for the operation framework to show (Turkish keys): once a process, that a stop frees what it
    // leaves of decrypted files without its overwrite, nuvra-finish-overwrite being missing.
    void alertRequested(const QString& title, const QString& message);

private:
    void applyCleanup(const TemporaryCleanupResult& result, const TemporaryStorageUsage& usage, bool requested);
    void publishCleanupMessage(const std::optional<QString>& message, TemporaryStorageCleanupOutcome outcome);
    // Tells the user where the program that finishes a stop's overwrites was looked for, when a job of the
    // worker found it missing (takeUnstartedOverwriteFinisher()).
    void tellUnstartedFinisher(const std::optional<QString>& program);
    // The sweep at start (FileService::sweepAtLaunch), or the clean-up asked for.
    QCoro::Task<> runCleanup(bool atLaunch);

    friend struct TemporaryStorageControllerTestPeer;
    Context m_context;
    int m_pendingRemovals = 0;  // removals queued and not yet reported back
    bool m_wasInUse = false;
};

}  // namespace nuvra
