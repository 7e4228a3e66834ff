/*
 * Keeps the ordered list of jobs to retry, mirrors it to the settings store, and holds their
 * secrets in memory, backed by the keyring when the queue is set to use it. A job names its
 * secrets by account, so whatever drops a job also deletes its accounts. Keyring work runs through
 * an executor and is answered later; a deletion counter stops a slow read from bringing back a
 * secret deleted meanwhile. Before a replay, the secrets are fetched into memory, from where they
 * are then looked up synchronously.
 */
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <utility>

#include "Core/SettingsStore.h"
#include "Engine/NextEventLoopTurn.h"
#include "Engine/RecoveryQueue/RecoveryScopedLocation.h"
#include "Models/RecoverySecretEnvelope.h"
#include "Platform/KeyringExecutor.h"
#include "Platform/SecurityScopedBookmark.h"

namespace nuvra {

namespace {

// The job kind that retries a finished operation of `kind`.
RecoveryJobKind recoveryKindOf(OperationSummary::Kind kind) {
    // Several summary kinds may share one job kind: a created vault and a created batch both map
    // to packaging, so a lookup by either finds jobs of both.
    switch (kind) {
        case OperationSummary::Kind::created:
        case OperationSummary::Kind::batchCreated:
            return RecoveryJobKind::packaging;
        case OperationSummary::Kind::opened:
            return RecoveryJobKind::opening;
        case OperationSummary::Kind::extracted:
            return RecoveryJobKind::extraction;
        case OperationSummary::Kind::healthChecked:
            return RecoveryJobKind::healthCheck;
        case OperationSummary::Kind::compared:
            return RecoveryJobKind::comparison;
        case OperationSummary::Kind::reported:
            return RecoveryJobKind::reportExport;
    }
    return RecoveryJobKind::packaging;
}

void insertAccount(QSet<QString>& accounts, const std::optional<QString>& account) {
    if (account) accounts.insert(*account);
}

}  // namespace

// Nothing is read here: the list stays empty until loadRecoveryJobs is called.
RecoveryJobQueue::RecoveryJobQueue(SettingsStore& defaults, Replay replay, Clock now, SecretKeeping keeping,
                                   QObject* parent)
    : QObject(parent), m_defaults(defaults), m_replay(std::move(replay)), m_now(std::move(now)), m_keeping(keeping) {}

// The signal is sent only on a real change and after the new value is in place, so a listener that
// asks for the active id gets the new one.
void RecoveryJobQueue::setActiveRecoveryJobID(std::optional<QString> id) {
    if (id == m_activeRecoveryJobID) return;
    m_activeRecoveryJobID = std::move(id);
    emit activeRecoveryJobIDChanged();
}

// Adds a job unless one with the same deduplication key is queued. The queued job wins: the
// newcomer is discarded and its freshly stored secrets are deleted, so a record must not share an
// account with a job already in the list.
void RecoveryJobQueue::enqueueRecoveryJob(const RecoveryJobRecord& record) {
    const auto sameTarget = [&](const JobPointer& job) { return job->dedupeKey() == record.dedupeKey; };
    if (m_activeRecoveryJobID) {
        const auto active = std::find_if(m_jobs.begin(), m_jobs.end(),
                                         [&](const JobPointer& job) { return job->id() == *m_activeRecoveryJobID; });
        if (active != m_jobs.end() && sameTarget(*active)) {
            syncRecoverySecrets(record);
            // The active job's own replay has failed again and reported the same target. The flag
            // keeps the job queued even if its operation is later reported as finished.
            m_activeRecoveryJobDidFail = true;
            return;
        }
    }
    if (std::any_of(m_jobs.begin(), m_jobs.end(), sameTarget)) {
        syncRecoverySecrets(record);
        return;
    }
    m_jobs.push_back(makeRecoveryJob(record));
    emit recoveryJobsChanged();
    persistRecoveryJobs();
}

// Replaces the list in memory with the stored one, leaving out jobs past the maximum age, then
// sweeps the keyring for secrets no remaining job names.
void RecoveryJobQueue::loadRecoveryJobs() {
    const Date cutoff = m_now().addingSeconds(-maximumAgeSeconds);
    std::optional<std::vector<RecoveryJobRecord>> stored;
    const auto data = m_defaults.bytesValue(QString::fromLatin1(recoveryJobsKey));
    if (data) {
        try {
            auto list = RecoveryJobRecord::decodeList(*data);
            // One unreadable record makes the list unreadable: rewriting it without that record would lose it.
            if (list.droppedCount == 0) stored = std::move(list.records);
        } catch (const std::exception&) {
        }
    }

    std::vector<RecoveryJobRecord> kept;
    bool dropped = false;
    for (const RecoveryJobRecord& record : stored.value_or(std::vector<RecoveryJobRecord>{})) {
        // A record created exactly at the cutoff is kept; the sweep below likewise deletes only
        // items strictly older than it.
        if (record.createdAt >= cutoff) {
            kept.push_back(record);
        } else {
            // Deleted by name here, since the orphan sweep skips the keyring when secrets are held
            // in memory only.
            syncRecoverySecrets(record);
            dropped = true;
        }
    }
    m_jobs.clear();
    for (const RecoveryJobRecord& record : kept) m_jobs.push_back(makeRecoveryJob(record));
    emit recoveryJobsChanged();
    if (dropped) persistRecoveryJobs();

    // An unreadable list stays stored, and its records may yet name the younger items.
    const bool unreadableListKept = data.has_value() && !stored.has_value();
    // With an unreadable list no names are known, so every item would look orphaned. The cutoff
    // then limits the sweep to items too old to belong to a job that could still be loaded.
    deleteOrphanSecrets(kept, unreadableListKept ? std::optional<Date>(cutoff) : std::nullopt);
}

void RecoveryJobQueue::deleteOrphanSecrets(const std::vector<RecoveryJobRecord>& kept, std::optional<Date> olderThan) {
    if (m_keeping == SecretKeeping::memoryOnly) return;
    QSet<QString> named;
    for (const RecoveryJobRecord& record : kept) named.unite(recoverySecretAccounts(record));
    // The predicate holds its own copies because the sweep may run after this method has returned.
    QFuture<QStringList> sweeping =
        KeyringExecutor::shared().deleteWhere(m_secureStore, [named, olderThan](const auto& item) {
            return !named.contains(item.account) && (!olderThan || Date::fromDateTime(item.created) < *olderThan);
        });
    // The state is passed as parameters, which are copied into the coroutine's frame. Captures
    // would live in the temporary lambda and be gone once the coroutine resumes.
    [](QPointer<RecoveryJobQueue> self, QFuture<QStringList> sweeping) -> QCoro::Task<> {
        QStringList deleted;
        try {
            deleted = co_await sweeping;
        } catch (...) {
            co_return;  // a sweep that failed deleted nothing we know of
        }
        if (!self) co_return;
        for (const QString& account : std::as_const(deleted)) self->m_transientRecoverySecrets.erase(account);
    }(QPointer<RecoveryJobQueue>(this), std::move(sweeping));
}

RecoveryArchiveAccessPayload RecoveryJobQueue::makeRecoveryArchiveAccess(const QString& archivePath,
                                                                         const std::optional<QString>& keyfilePath,
                                                                         const SecureBytes& password) {
    // Each call makes an account name for this job alone, so deleting one job's secrets leaves
    // those of another job on the same vault in place.
    const QString account = RecoverySecretEnvelope::makeAccountName();
    RecoverySecrets secrets;
    secrets.primaryPassword = SecureBytes::copyOf(password.view());
    storeRecoverySecrets(account, std::move(secrets));
    return {scopedLocation(archivePath),
            keyfilePath ? std::optional<RecoveryScopedURL>(scopedLocation(*keyfilePath)) : std::nullopt, account};
}

RecoveryArchiveAccessPayload RecoveryJobQueue::makeRecoveryArchiveAccessWithoutSecret(
    const QString& archivePath, const std::optional<QString>& keyfilePath) {
    return {scopedLocation(archivePath),
            keyfilePath ? std::optional<RecoveryScopedURL>(scopedLocation(*keyfilePath)) : std::nullopt, std::nullopt};
}

// The secrets are encoded before they are moved into memory; the other way round, an emptied
// object would be saved. If encoding yields nothing, the memory copy is still kept.
void RecoveryJobQueue::storeRecoverySecrets(const QString& account, RecoverySecrets secrets) {
    // The keyring's answer is not looked at: the copy in memory serves this run in any case.
    if (auto document = secrets.encoded(); document && m_keeping == SecretKeeping::keyring)
        KeyringExecutor::shared().save(m_secureStore, std::move(*document), account);
    m_transientRecoverySecrets.insert_or_assign(account, std::move(secrets));
}

// Collects the accounts a record names, and is the basis for both fetching and deleting. A payload
// type that holds a secret but is not listed here would have its keyring item swept as an orphan
// at the next load. A comparison can name two accounts; equal names merge into one.
QSet<QString> RecoveryJobQueue::recoverySecretAccounts(const RecoveryJobRecord& record) {
    QSet<QString> accounts;
    const RecoveryJobPayload& payload = record.payload;
    if (const auto* p = payload.get<SinglePackagingRecoveryPayload>()) insertAccount(accounts, p->secretAccount);
    if (const auto* p = payload.get<BatchPackagingRecoveryPayload>()) insertAccount(accounts, p->secretAccount);
    if (const auto* p = payload.get<RecoveryArchiveAccessPayload>()) insertAccount(accounts, p->secretAccount);
    if (const auto* p = payload.get<ExtractionRecoveryPayload>()) {
        insertAccount(accounts, p->archiveContext.secretAccount);
    }
    if (const auto* p = payload.get<HealthCheckRecoveryPayload>()) {
        insertAccount(accounts, p->archiveContext.secretAccount);
    }
    if (const auto* p = payload.get<ComparisonRecoveryPayload>()) {
        insertAccount(accounts, p->baseArchiveContext.secretAccount);
        insertAccount(accounts, p->comparedSecretAccount);
    }
    // A report's Markdown names the files inside a vault, so it is kept as a secret too.
    if (const auto* p = payload.get<ReportExportRecoveryPayload>()) insertAccount(accounts, p->secretAccount);
    return accounts;
}

// Deletes the record's secrets from memory and, if used, the keyring. Call it only for a record
// that is leaving the queue or was never let in.
void RecoveryJobQueue::syncRecoverySecrets(const RecoveryJobRecord& record) {
    const QSet<QString> accounts = recoverySecretAccounts(record);
    // Counted up first, so this deletion's number is higher than the one noted by any read already
    // under way. Accounts nobody is reading need no mark.
    ++m_secretDeletions;
    for (const QString& account : accounts) {
        m_transientRecoverySecrets.erase(account);
        if (m_secretReads.contains(account)) m_secretDeletedAt.insert(account, m_secretDeletions);
    }
    if (m_keeping == SecretKeeping::keyring) KeyringExecutor::shared().deleteItems(m_secureStore, accounts.values());
}

// The callback owns copies of the replay function and the record, so it does not reach back into
// the queue. Without a replay function it does nothing.
RecoveryJobQueue::JobPointer RecoveryJobQueue::makeRecoveryJob(const RecoveryJobRecord& record) const {
    return std::make_shared<const RecoveryJob>(record, [replay = m_replay, record] {
        if (replay) replay(record);
    });
}

// Writes the whole list in queue order, so it must be called after the change to the list, not
// before.
void RecoveryJobQueue::persistRecoveryJobs() {
    std::vector<RecoveryJobRecord> records;
    records.reserve(m_jobs.size());
    for (const JobPointer& job : m_jobs) records.push_back(job->record());
    try {
        m_defaults.setValue(QString::fromLatin1(recoveryJobsKey), RecoveryJobRecord::encodeList(records));
    } catch (const std::exception&) {
        // Nothing is written; the stored list stays as it was.
    }
}

// Returns the first job in queue order that meets the criteria given. An unset criterion matches
// everything, so with neither set the head of the queue is returned.
RecoveryJobQueue::JobPointer RecoveryJobQueue::recoveryJob(const std::optional<QString>& path,
                                                           const std::optional<OperationSummary::Kind>& kind) const {
    for (const JobPointer& job : m_jobs) {
        if (path && job->path() != path) continue;
        if (kind && job->kind() != recoveryKindOf(*kind)) continue;
        return job;
    }
    return nullptr;
}

// Brings the accounts' secrets into memory. True means the lookup is over, not that each secret
// was found, so the caller still has to check for null; false means the read failed or the queue
// is gone.
QCoro::Task<bool> RecoveryJobQueue::fetchRecoverySecrets(QSet<QString> accounts) {
    QStringList missing;
    for (const QString& account : accounts)
        if (!m_transientRecoverySecrets.contains(account)) missing.append(account);
    // Kept in memory alone, a secret memory lacks is nowhere.
    if (missing.isEmpty() || m_keeping == SecretKeeping::memoryOnly) co_return true;
    const QPointer<RecoveryJobQueue> self(this);
    // Marks the moment of asking. If the counter stands at 4 and the account is deleted during the
    // read, its mark becomes 5, and 5 > 4 drops the result. A read asked for afterwards notes 5
    // and is not affected.
    const quint64 asked = m_secretDeletions;
    // Counted per account because reads can overlap: a deletion mark has to last until the last
    // read that might need it has been handled.
    for (const QString& account : std::as_const(missing)) ++m_secretReads[account];
    // Behind the saves and deletions still queued, so a deleted secret never comes back.
    using Documents = std::vector<std::pair<QString, std::optional<SecureBytes>>>;
    // The work takes copies of the store and the names, so it does not touch the queue from the
    // executor. The shared pointer hands the documents back without copying the secrets.
    QFuture<std::shared_ptr<Documents>> reading = KeyringExecutor::shared().run([store = m_secureStore, missing] {
        auto documents = std::make_shared<Documents>();
        for (const QString& account : missing) documents->emplace_back(account, store.load(account));
        return documents;
    });
    std::shared_ptr<Documents> documents;
    try {
        documents = co_await reading;
    } catch (...) {
        co_return false;  // as a read that never answered
    }
    // From the event loop also when the read ended before the call returned: its caller goes on first.
    NextEventLoopTurn next;
    co_await next;
    // Checked after the last suspension, since the queue may be destroyed during either wait;
    // members are reached through the guarded pointer from here on.
    if (!self) co_return false;
    for (auto& [account, document] : *documents) {
        // Deleted after the read was asked for (its job went meanwhile): what was read is dropped.
        const bool deletedSince = self->m_secretDeletedAt.value(account, 0) > asked;
        if (--self->m_secretReads[account] == 0) {
            self->m_secretReads.remove(account);
            self->m_secretDeletedAt.remove(account);
        }
        // A secret already in memory wins, as it may have been stored while the read was under
        // way. A missing or undecodable document just leaves its account without an entry.
        if (deletedSince || !document || self->m_transientRecoverySecrets.contains(account)) continue;
        if (std::optional<RecoverySecrets> secrets = RecoverySecrets::decode(document->view()))
            self->m_transientRecoverySecrets.insert_or_assign(account, std::move(*secrets));
    }
    co_return true;
}

// Finds where a kept location is now, by path and bookmark. Only a destination may be missing: for
// /srv/out/a.bin it is enough that /srv/out is a folder, and the path is returned as it was
// stored.
std::optional<QString> RecoveryJobQueue::resolveRecoveryURL(const std::optional<RecoveryScopedURL>& location,
                                                            LocationRole role) {
    if (!location) return std::nullopt;
    if (auto found = SecurityScopedBookmark::resolveLocation(location->path, location->bookmarkData)) return found;
    if (role != LocationRole::destination || !QDir::isAbsolutePath(location->path)) return std::nullopt;
    // A file that was never written: its folder is what must still be there.
    const QFileInfo file(location->path);
    // A path ending in a slash has no file name and is turned down, since its parent would be the
    // folder itself.
    if (file.fileName().isEmpty() || !QFileInfo(file.absolutePath()).isDir()) return std::nullopt;
    return location->path;
}

// Takes the job out together with its secrets and returns false, changing nothing, for an unknown
// id. The active id is left alone, so a caller removing the active job has to reset it.
bool RecoveryJobQueue::removeRecoveryJob(const QString& id) {
    std::optional<RecoveryJobRecord> removed;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if ((*it)->id() != id) {
            ++it;
            continue;
        }
        // The record is copied before the erase, which may release the job and with it the account
        // names needed below.
        if (!removed) removed = (*it)->record();
        it = m_jobs.erase(it);
    }
    if (!removed) return false;
    syncRecoverySecrets(*removed);
    emit recoveryJobsChanged();
    persistRecoveryJobs();
    return true;
}

bool RecoveryJobQueue::moveRecoveryJobToFront(const QString& id) {
    const auto found =
        std::find_if(m_jobs.begin(), m_jobs.end(), [&](const JobPointer& job) { return job->id() == id; });
    if (found == m_jobs.end()) return false;
    // The pointer is copied first because erasing invalidates the iterator and drops the list's
    // hold on the job.
    JobPointer job = *found;
    m_jobs.erase(found);
    m_jobs.prepend(std::move(job));
    emit recoveryJobsChanged();
    // Saved so that the new order also holds after the next load.
    persistRecoveryJobs();
    return true;
}

void RecoveryJobQueue::clearRecoveryJobs() {
    // The list is emptied before any signal goes out, so listeners told of the active id's change
    // already see an empty queue.
    const JobList jobs = std::exchange(m_jobs, {});
    for (const JobPointer& job : jobs) syncRecoverySecrets(job->record());
    m_activeRecoveryJobDidFail = false;
    setActiveRecoveryJobID(std::nullopt);
    emit recoveryJobsChanged();
    // The key itself is removed, which also discards a stored list that could not be read.
    m_defaults.remove(QString::fromLatin1(recoveryJobsKey));
}

// Looks in memory alone and returns null when the account has not been stored or fetched. The
// pointer refers to the queue's own entry and must not be used once that entry is deleted.
const RecoverySecrets* RecoveryJobQueue::transientRecoverySecrets(const QString& account) const {
    const auto found = m_transientRecoverySecrets.find(account);
    return found == m_transientRecoverySecrets.end() ? nullptr : &found->second;
}

}  // namespace nuvra
