#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Core/Date.h"
#include "Core/SecureBytes.h"
#include "Engine/RecoveryQueue/RecoverySecrets.h"
#include "Models/OperationSummary.h"
#include "Models/RecoveryArchiveAccessPayload.h"
#include "Models/RecoveryJob.h"
#include "Models/RecoveryJobRecord.h"
#include "Platform/KeychainSecretStore.h"

namespace nuvra {

class SettingsStore;
struct RecoveryJobQueueTestPeer;

// The queue of failed jobs that can be retried later: its intake, its persisted list in the settings
// store and the secrets of its jobs, kept in the keyring and, while the program runs, in wiped memory.
// A job's secrets live exactly as long as its record is queued, and never longer than the 30 days a
// record may wait. Lives on the GUI thread; the keyring is written and read on the KeyringExecutor's
// thread (the copy in memory serves at once), and nothing here waits for it.
class RecoveryJobQueue : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<Date()>;
    // Replays a record; the action of every job made here calls it with the job's own record.
    using Replay = std::function<void(const RecoveryJobRecord&)>;
    using JobPointer = std::shared_ptr<const RecoveryJob>;
    using JobList = QList<JobPointer>;

    static constexpr const char* recoveryJobsKey = "recoveryJobs";
    static constexpr const char* secretService = "com.zelvosoftware.archive.recovery";
    // 30 days: the longest a record, and with it its secrets, may wait.
    static constexpr double maximumAgeSeconds = 2'592'000;

    // Where the secrets live besides wiped memory. A program that only borrows the engine (the developer
    // tool) keeps them in memory alone: the keyring's items of the recovery service are the application's,
    // and such a program neither stores, reads, deletes nor sweeps any of them.
    enum class SecretKeeping { keyring, memoryOnly };

    // `defaults` must outlive the queue. `now` is the clock that ages records and keyring items.
    RecoveryJobQueue(SettingsStore& defaults, Replay replay, Clock now = &Date::now,
                     SecretKeeping keeping = SecretKeeping::keyring, QObject* parent = nullptr);

    // In queue order; the queue's driver takes the first.
    const JobList& recoveryJobs() const { return m_jobs; }

    // The id of the job being retried, set by the queue's driver; a new failure of its target marks the retry failed.
    const std::optional<QString>& activeRecoveryJobID() const { return m_activeRecoveryJobID; }
    void setActiveRecoveryJobID(std::optional<QString> id);
    bool activeRecoveryJobDidFail() const { return m_activeRecoveryJobDidFail; }
    void setActiveRecoveryJobDidFail(bool failed) { m_activeRecoveryJobDidFail = failed; }

    // Takes a failed job's record, whose secrets the failing flow has already stored: a retry that failed
    // again sets activeRecoveryJobDidFail, a target already queued keeps its job, and in both cases the
    // new record's secrets are deleted; otherwise the job joins the end of the queue, which is persisted.
    void enqueueRecoveryJob(const RecoveryJobRecord& record);

    // Reads the stored queue at start-up. Records older than 30 days are dropped with their secrets (the
    // shorter list is written back); a list that cannot be read shows as empty and stays stored as it
    // is. Then keyring items of the recovery service that no kept record names are deleted: all of them
    // (a secret saved just before a crash left its record unwritten), or, while an unreadable list is
    // kept, only those older than 30 days, since its records may still name the younger ones.
    void loadRecoveryJobs();

    // Stores `password` as a new secret ("recovery." + a new UUID) in the keyring, whether or not that
    // succeeds, and in memory, and answers the access part of a record naming it.
    RecoveryArchiveAccessPayload makeRecoveryArchiveAccess(const QString& archivePath,
                                                           const std::optional<QString>& keyfilePath,
                                                           const SecureBytes& password);

    // The access part of a record that keeps no secret: its retry asks for the password again.
    static RecoveryArchiveAccessPayload makeRecoveryArchiveAccessWithoutSecret(
        const QString& archivePath, const std::optional<QString>& keyfilePath);

    // Keeps `secrets` under `account`: in the keyring when their document encodes, in memory always.
    void storeRecoverySecrets(const QString& account, RecoverySecrets secrets);

    // The keyring accounts whose secrets a record's payload names.
    static QSet<QString> recoverySecretAccounts(const RecoveryJobRecord& record);

    // Deletes every secret the record names, in the keyring and in memory. Looks at no other job.
    void syncRecoverySecrets(const RecoveryJobRecord& record);

    // A job for the record whose action replays the record; changes nothing.
    JobPointer makeRecoveryJob(const RecoveryJobRecord& record) const;

    // Writes the queued records, in order, under recoveryJobsKey; a failure leaves the stored list as it was.
    void persistRecoveryJobs();

    // The first queued job about `path` (when given) whose kind answers to the finished operation's
    // `kind` (when given), or none.
    JobPointer recoveryJob(const std::optional<QString>& path, const std::optional<OperationSummary::Kind>& kind) const;

    // The secrets held in memory under `account`, or null.
    const RecoverySecrets* transientRecoverySecrets(const QString& account) const;

    // Reads the secrets of `accounts` that memory lacks from the keyring on its thread, behind the saves and
    // deletions queued before, and keeps them in memory. Ends true once they are in: inside the call when
    // memory holds them all or when it alone keeps secrets, else from the event loop; false when the read
    // failed or the queue went. A secret deleted after the read was asked for is not kept, nor is one
    // without a readable item or that does not decode.
    QCoro::Task<bool> fetchRecoverySecrets(QSet<QString> accounts);

    // What a kept location must be to resolve.
    enum class LocationRole {
        existingItem,  // something exists there (a source, a vault, a folder to write into)
        destination    // a file to be written: its folder exists, the file itself need not
    };
    // A kept location back as a path: its bookmark when that resolves, else its stored path while the
    // role's condition holds there; nothing otherwise or without a location.
    static std::optional<QString> resolveRecoveryURL(const std::optional<RecoveryScopedURL>& location,
                                                     LocationRole role = LocationRole::existingItem);

    // Takes every job with `id` out of the queue (the rest keep their order), deletes its secrets and
    // persists the queue. False when no job had that id.
    bool removeRecoveryJob(const QString& id);
    // Moves the first job with `id` to the head and persists the queue; false (nothing written) without one.
    bool moveRecoveryJobToFront(const QString& id);
    // Deletes the secrets of every job, empties the queue and removes the stored key itself.
    void clearRecoveryJobs();

signals:
    void recoveryJobsChanged();
    void activeRecoveryJobIDChanged();

private:
    friend struct RecoveryJobQueueTestPeer;

    // Deletes the items no kept record names; with `olderThan`, only those created before it.
    void deleteOrphanSecrets(const std::vector<RecoveryJobRecord>& kept, std::optional<Date> olderThan);

    SettingsStore& m_defaults;
    Replay m_replay;
    Clock m_now;
    SecretKeeping m_keeping;
    KeychainSecretStore m_secureStore{QString::fromLatin1(secretService)};
    std::map<QString, RecoverySecrets> m_transientRecoverySecrets;
    // Keyring reads still under way per account, and when (by m_secretDeletions) a secret was deleted
    // while one was: a read asked for before that deletion brings nothing back.
    quint64 m_secretDeletions = 0;
    QHash<QString, int> m_secretReads;
    QHash<QString, quint64> m_secretDeletedAt;
    JobList m_jobs;
    std::optional<QString> m_activeRecoveryJobID;
    bool m_activeRecoveryJobDidFail = false;
};

}  // namespace nuvra
