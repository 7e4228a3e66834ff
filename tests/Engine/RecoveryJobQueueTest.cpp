#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <memory>
#include <thread>

#include "Core/JsonCodec.h"
#include "Core/SettingsStore.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Models/RecoverySecretEnvelope.h"
#include "Platform/KeychainSecretStore.h"
#include "Platform/KeychainTestKeyring.h"
#include "Platform/KeyringExecutor.h"
#include "support/RecoveryJobQueueTestPeer.h"

namespace nuvra {
namespace {

namespace kt = keychaintest;

constexpr double kDay = 86'400;
constexpr double kThirtyDays = 30 * kDay;
const QString kKey = QString::fromLatin1(RecoveryJobQueue::recoveryJobsKey);

// Runs against the throwaway gnome-keyring of scripts/with-private-keyring.sh, under the real recovery
// service; every test starts with no item of that service.
class RecoveryJobQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kt::insidePrivateKeyring())
            << "run this program through scripts/with-private-keyring.sh (ctest does), never against your own keyring";
        ASSERT_TRUE(m_folder.isValid());
        // A write the previous test queued on the keyring's thread lands before this one starts.
        KeyringExecutor::shared().waitForIdle();
        const KeychainSecretStore store(QString::fromLatin1(RecoveryJobQueue::secretService));
        for (const auto& item : store.items()) store.deleteItem(item.account);
        ASSERT_TRUE(store.items().empty());
    }

    QString settingsPath() const { return m_folder.filePath(QStringLiteral("settings.json")); }

    // A queue over a store read afresh from disk, as at a start of the program, with the clock at `now`.
    std::unique_ptr<RecoveryJobQueue> startQueue(Date now) {
        m_defaults.reset();  // the previous run's store writes out what it holds first
        m_defaults = std::make_unique<SettingsStore>(settingsPath());
        return std::make_unique<RecoveryJobQueue>(
            *m_defaults, [this](const RecoveryJobRecord& record) { m_replayed.push_back(record); },
            [now] { return now; });
    }

    // Writes the stored list as a previous run left it.
    void storeList(const QByteArray& bytes) {
        SettingsStore defaults(settingsPath());
        defaults.setValue(kKey, bytes);
        ASSERT_TRUE(defaults.synchronize());
    }
    QByteArray storedList() const { return m_defaults->bytesValue(kKey).value_or("<nothing>"); }

    // An opening job on `dedupeKey` whose password was stored the way a failing flow stores it.
    static RecoveryJobRecord failedOpening(RecoveryJobQueue& queue, const QString& dedupeKey, const QString& message,
                                           Date createdAt) {
        const QString vault = QStringLiteral("/home/ayse/") + dedupeKey + QStringLiteral(".nv");
        return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                RecoveryJobKind::opening,
                QStringLiteral("Kasayı açmayı yeniden dene"),
                message,
                vault,
                createdAt,
                dedupeKey,
                RecoveryJobPayload::opening(queue.makeRecoveryArchiveAccess(
                    vault, std::nullopt, SecureBytes::copyOf("parola " + dedupeKey.toUtf8())))};
    }
    // The record as stored, with an account whose item is saved now straight into the keyring.
    static RecoveryJobRecord storedOpening(const QString& dedupeKey, Date createdAt) {
        const QString account = RecoverySecretEnvelope::makeAccountName();
        EXPECT_TRUE(saveSecret(account));
        return {
            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
            RecoveryJobKind::opening,
            QStringLiteral("Kasayı açmayı yeniden dene"),
            dedupeKey,
            std::nullopt,
            createdAt,
            dedupeKey,
            RecoveryJobPayload::opening({{QStringLiteral("/home/ayse/a.nv"), std::nullopt}, std::nullopt, account})};
    }
    static bool saveSecret(const QString& account) {
        return KeychainSecretStore(QString::fromLatin1(RecoveryJobQueue::secretService))
            .save(R"({"primaryPassword":"eski"})", account);
    }
    static QString accountOf(const RecoveryJobRecord& record) {
        return *record.payload.get<RecoveryArchiveAccessPayload>()->secretAccount;
    }
    // Waits for the keyring's thread first: the queue writes the keyring there.
    static bool secretKept(const RecoveryJobQueue& queue, const QString& account) {
        KeyringExecutor::shared().waitForIdle();
        return kt::itemCount(QString::fromLatin1(RecoveryJobQueue::secretService), account) == 1 &&
               RecoveryJobQueueTestPeer::secureStore(queue).load(account).has_value();
    }
    static QStringList keysOf(const RecoveryJobQueue& queue) {
        QStringList keys;
        for (const auto& job : queue.recoveryJobs()) keys.append(job->dedupeKey());
        return keys;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_defaults;
    std::vector<RecoveryJobRecord> m_replayed;
};

TEST_F(RecoveryJobQueueTest, IntakeKeepsOneJobPerTargetAndMarksARetryThatFailsAgain) {
    const struct {
        const char* name;
        QStringList queued;
        const char* activeJob;  // dedupe key of the queued job being retried, "gone" for an id no longer queued
        QString newKey;
        QStringList expectedKeys;
        bool expectRetryFailed;
        bool expectNewSecretKept;
    } cases[] = {
        {"a new target joins the end", {"a", "b"}, nullptr, "c", {"a", "b", "c"}, false, true},
        {"a queued target keeps its job", {"a", "b"}, nullptr, "b", {"a", "b"}, false, false},
        {"the retried job failing again", {"a", "b"}, "b", "b", {"a", "b"}, true, false},
        {"another target failing during a retry", {"a", "b"}, "a", "c", {"a", "b", "c"}, false, true},
        {"an unknown active job goes on to the queue check", {"a"}, "gone", "a", {"a"}, false, false},
        {"an unknown active job lets a new target in", {"a"}, "gone", "c", {"a", "c"}, false, true},
    };
    const Date now = Date::now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_defaults.reset();
        ASSERT_TRUE(QFile::remove(settingsPath()) || !QFile::exists(settingsPath()));
        auto queue = startQueue(now);
        queue->loadRecoveryJobs();
        std::map<QString, RecoveryJobRecord> queued;
        for (const QString& key : c.queued) {
            queued.emplace(key, failedOpening(*queue, key, QStringLiteral("ilk ") + key, now));
            queue->enqueueRecoveryJob(queued.at(key));
        }
        if (c.activeJob) {
            const QString key = QString::fromLatin1(c.activeJob);
            queue->setActiveRecoveryJobID(queued.contains(key) ? queued.at(key).id : QStringLiteral("GONE"));
        }
        QSignalSpy published(queue.get(), &RecoveryJobQueue::recoveryJobsChanged);

        const RecoveryJobRecord again = failedOpening(*queue, c.newKey, QStringLiteral("yeni"), now.addingSeconds(5));
        ASSERT_TRUE(secretKept(*queue, accountOf(again)));
        queue->enqueueRecoveryJob(again);

        EXPECT_EQ(keysOf(*queue), c.expectedKeys);
        EXPECT_EQ(queue->activeRecoveryJobDidFail(), c.expectRetryFailed);
        EXPECT_EQ(published.count(), c.expectNewSecretKept ? 1 : 0);
        EXPECT_EQ(secretKept(*queue, accountOf(again)), c.expectNewSecretKept);
        EXPECT_EQ(queue->transientRecoverySecrets(accountOf(again)) != nullptr, c.expectNewSecretKept);
        // Queued jobs keep their own texts, places and secrets.
        for (const auto& [key, record] : queued) {
            EXPECT_TRUE(secretKept(*queue, accountOf(record))) << key.toStdString();
            EXPECT_EQ(queue->recoveryJob(record.path, OperationSummary::Kind::opened)->message(), record.message);
        }
        // What is queued is what is stored.
        std::vector<RecoveryJobRecord> records;
        for (const auto& job : queue->recoveryJobs()) records.push_back(job->record());
        EXPECT_EQ(storedList(), RecoveryJobRecord::encodeList(records));
    }
}

TEST_F(RecoveryJobQueueTest, AJobsActionReplaysItsOwnRecord) {
    const Date now = Date::now();
    auto queue = startQueue(now);
    const RecoveryJobRecord first = failedOpening(*queue, "a", "ilk", now);
    const RecoveryJobRecord second = failedOpening(*queue, "b", "ikinci", now);
    queue->enqueueRecoveryJob(first);
    queue->enqueueRecoveryJob(second);
    queue->recoveryJobs().at(1)->run();
    ASSERT_EQ(m_replayed.size(), 1u);
    EXPECT_EQ(m_replayed.front(), second);
}

TEST_F(RecoveryJobQueueTest, StoresThePasswordAsTheEnvelopeInTheKeyringAndInMemory) {
    auto queue = startQueue(Date::now());
    const QString vault = m_folder.filePath(QStringLiteral("Vergi 2026.nv"));
    QFile file(vault);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const auto access = queue->makeRecoveryArchiveAccess(vault, QStringLiteral("/nowhere/anahtar.key"),
                                                         SecureBytes::copyOf("şifre \"tırnaklı\""));
    ASSERT_TRUE(access.secretAccount.has_value());
    EXPECT_TRUE(access.secretAccount->startsWith(QStringLiteral("recovery.")));
    EXPECT_EQ(access.archiveURL.path, vault);
    EXPECT_TRUE(access.archiveURL.bookmarkData.has_value());
    ASSERT_TRUE(access.keyfileURL.has_value());
    EXPECT_FALSE(access.keyfileURL->bookmarkData.has_value());  // nothing there to bookmark
    const QByteArray envelope =
        json::encodeDocument(RecoverySecretEnvelope{QStringLiteral("şifre \"tırnaklı\""), {}, {}, {}});
    KeyringExecutor::shared().waitForIdle();
    EXPECT_EQ(RecoveryJobQueueTestPeer::secureStore(*queue).load(*access.secretAccount)->view().toByteArray(),
              envelope);
    ASSERT_NE(queue->transientRecoverySecrets(*access.secretAccount), nullptr);
    EXPECT_EQ(queue->transientRecoverySecrets(*access.secretAccount)->encoded()->view().toByteArray(), envelope);

    // Bytes no JSON document can carry stay in memory only, under an account of their own.
    const auto unencodable = queue->makeRecoveryArchiveAccess(vault, std::nullopt, SecureBytes::copyOf("\xFF\xFE"));
    EXPECT_NE(unencodable.secretAccount, access.secretAccount);
    EXPECT_FALSE(RecoveryJobQueueTestPeer::secureStore(*queue).load(*unencodable.secretAccount).has_value());
    ASSERT_NE(queue->transientRecoverySecrets(*unencodable.secretAccount), nullptr);
    EXPECT_EQ(queue->transientRecoverySecrets(*unencodable.secretAccount)->primaryPassword->view(), "\xFF\xFE");
}

// A busy keyring never holds up the GUI thread: saving a failed job's secret, queueing the job and the
// sweep at start-up all return while the keyring's thread is held, memory serves the secret meanwhile,
// and the keyring catches up once the thread is free.
TEST_F(RecoveryJobQueueTest, TheKeyringIsWrittenOnItsOwnThreadWhileMemoryServes) {
    const Date now = Date::now();
    const QString service = QString::fromLatin1(RecoveryJobQueue::secretService);
    const QString orphan = RecoverySecretEnvelope::makeAccountName();
    ASSERT_TRUE(saveSecret(orphan));
    auto queue = startQueue(now);
    EXPECT_NE(KeyringExecutor::shared().run([] { return std::this_thread::get_id(); }).result(),
              std::this_thread::get_id());

    std::promise<void> gate;
    KeyringExecutor::shared().run([held = gate.get_future().share()] { held.wait(); });
    queue->loadRecoveryJobs();
    const RecoveryJobRecord record = failedOpening(*queue, "meşgul", QStringLiteral("ilk"), now);
    queue->enqueueRecoveryJob(record);
    const QString account = accountOf(record);
    EXPECT_EQ(keysOf(*queue), QStringList{"meşgul"});
    ASSERT_NE(queue->transientRecoverySecrets(account), nullptr);
    EXPECT_EQ(kt::itemCount(service, account), 0);  // not yet written
    EXPECT_EQ(kt::itemCount(service, orphan), 1);   // not yet swept

    gate.set_value();
    EXPECT_TRUE(secretKept(*queue, account));
    EXPECT_EQ(kt::itemCount(service, orphan), 0);
    // A job removed while its save may still be queued: the deletion comes after it, so nothing stays.
    ASSERT_TRUE(queue->removeRecoveryJob(record.id));
    EXPECT_FALSE(secretKept(*queue, account));
}

TEST_F(RecoveryJobQueueTest, StartUpDropsRecordsOlderThanThirtyDaysWithTheirSecrets) {
    const Date now = Date::now().addingSeconds(3 * kDay);
    const RecoveryJobRecord tooOld = storedOpening("eski", now.addingSeconds(-kThirtyDays - 1));
    const RecoveryJobRecord atTheCutoff = storedOpening("sınırda", now.addingSeconds(-kThirtyDays));
    const RecoveryJobRecord recent = storedOpening("yeni", now.addingSeconds(-kDay));
    storeList(RecoveryJobRecord::encodeList({tooOld, atTheCutoff, recent}));

    auto queue = startQueue(now);
    QSignalSpy published(queue.get(), &RecoveryJobQueue::recoveryJobsChanged);
    queue->loadRecoveryJobs();

    EXPECT_EQ(keysOf(*queue), (QStringList{"sınırda", "yeni"}));
    EXPECT_EQ(published.count(), 1);
    EXPECT_FALSE(secretKept(*queue, accountOf(tooOld)));
    EXPECT_TRUE(secretKept(*queue, accountOf(atTheCutoff)));
    EXPECT_TRUE(secretKept(*queue, accountOf(recent)));
    EXPECT_FALSE(queue->activeRecoveryJobID().has_value());
    EXPECT_FALSE(queue->activeRecoveryJobDidFail());

    // The shorter list is written back and is what the next start finds.
    ASSERT_TRUE(m_defaults->synchronize());
    queue.reset();
    auto next = startQueue(now);
    EXPECT_EQ(storedList(), RecoveryJobRecord::encodeList({atTheCutoff, recent}));
}

TEST_F(RecoveryJobQueueTest, AStoredListWithNothingOldIsNotRewritten) {
    const Date now = Date::now();
    // Spaced out as no encoder of ours writes it, so any rewrite would show.
    const QByteArray spaced = "[\n  " + json::serialize(storedOpening("a", now.addingSeconds(-29 * kDay)).toJson()) +
                              " ,\n  " + json::serialize(storedOpening("b", now).toJson()) + "\n]";
    storeList(spaced);

    auto queue = startQueue(now);
    QSignalSpy writes(m_defaults.get(), &SettingsStore::changed);
    queue->loadRecoveryJobs();

    EXPECT_EQ(keysOf(*queue), (QStringList{"a", "b"}));
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(storedList(), spaced);
}

// Items no kept record names go at start, whatever their age (a crash can come between saving a secret
// and saving its record); only beside an unreadable list, whose records may name them, do the young stay.
TEST_F(RecoveryJobQueueTest, SecretsNoKeptRecordNamesAreSweptAtStart) {
    // Items are made now; the clock is set past or short of their 30 days.
    const Date madeNow = Date::now();
    const Date pastThirtyDays = madeNow.addingSeconds(kThirtyDays + 60);
    const Date shortOfThirtyDays = madeNow.addingSeconds(kThirtyDays - kDay);
    // Rewriting this list without the record it cannot read would lose that record for good.
    const QByteArray partlyReadable =
        "[" + json::serialize(storedOpening("eski", pastThirtyDays.addingSeconds(-31 * kDay)).toJson()) +
        ",{\"id\":\"X\"}]";
    const struct {
        const char* name;
        std::optional<QByteArray> stored;  // nothing: no list at all
        Date now;
        bool expectOrphanDeleted;
    } cases[] = {
        {"no stored list", std::nullopt, pastThirtyDays, true},
        {"not JSON", QByteArray("[{\"id\":"), pastThirtyDays, true},
        {"not a list", QByteArray("{\"recoveryJobs\":[]}"), pastThirtyDays, true},
        {"a list with one unreadable record", QByteArray("[{\"id\":\"X\"}]"), pastThirtyDays, true},
        {"an old record beside an unreadable one", partlyReadable, pastThirtyDays, true},
        {"an empty list", QByteArray("[]"), pastThirtyDays, true},
        {"orphan short of 30 days", QByteArray("[]"), shortOfThirtyDays, true},
        {"orphan short of 30 days, no stored list", std::nullopt, shortOfThirtyDays, true},
        {"orphan short of 30 days beside an unreadable list", QByteArray("[{\"id\":\"X\"}]"), shortOfThirtyDays, false},
        {"orphan short of 30 days beside a list that is not JSON", QByteArray("[{\"id\":"), shortOfThirtyDays, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_defaults.reset();
        ASSERT_TRUE(QFile::remove(settingsPath()) || !QFile::exists(settingsPath()));
        if (c.stored) storeList(*c.stored);
        const QString orphan = RecoverySecretEnvelope::makeAccountName();
        ASSERT_TRUE(saveSecret(orphan));

        auto queue = startQueue(c.now);
        queue->loadRecoveryJobs();

        EXPECT_TRUE(queue->recoveryJobs().empty());
        EXPECT_EQ(secretKept(*queue, orphan), !c.expectOrphanDeleted);
        // The list itself stays exactly as stored, readable or not.
        EXPECT_EQ(m_defaults->bytesValue(kKey), c.stored);
        if (!c.expectOrphanDeleted) RecoveryJobQueueTestPeer::secureStore(*queue).deleteItem(orphan);
    }
}

TEST_F(RecoveryJobQueueTest, AKeptRecordsSecretOutlivesItsItemsThirtyDays) {
    const Date now = Date::now().addingSeconds(kThirtyDays + 60);
    // Its record was made (or re-queued) a day ago, though its keyring item is older.
    const RecoveryJobRecord kept = storedOpening("kalan", now.addingSeconds(-kDay));
    const QString orphan = RecoverySecretEnvelope::makeAccountName();
    ASSERT_TRUE(saveSecret(orphan));
    const QByteArray list = RecoveryJobRecord::encodeList({kept});
    storeList(list);

    auto queue = startQueue(now);
    queue->loadRecoveryJobs();

    EXPECT_EQ(keysOf(*queue), QStringList{"kalan"});
    EXPECT_TRUE(secretKept(*queue, accountOf(kept)));
    EXPECT_FALSE(secretKept(*queue, orphan));
    EXPECT_EQ(storedList(), list);
}

TEST_F(RecoveryJobQueueTest, FindsTheFirstJobByPathAndFinishedOperation) {
    const Date now = Date::now();
    auto queue = startQueue(now);
    const auto record = [&](RecoveryJobKind kind, std::optional<QString> path, const char* key) {
        RecoveryJobRecord r{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                            kind,
                            "t",
                            "m",
                            path,
                            now,
                            QString::fromLatin1(key),
                            RecoveryJobPayload::reportExport({{QStringLiteral("/r.md"), std::nullopt}, "", {}})};
        queue->enqueueRecoveryJob(r);
        return r.id;
    };
    const QString vault = QStringLiteral("/home/ayse/Vergi.nv");
    const QString pack = record(RecoveryJobKind::packaging, vault, "p");
    const QString open = record(RecoveryJobKind::opening, vault, "o");
    const QString noPath = record(RecoveryJobKind::healthCheck, std::nullopt, "h");
    const QString report = record(RecoveryJobKind::reportExport, QStringLiteral("/r.md"), "r");

    using K = OperationSummary::Kind;
    const struct {
        const char* name;
        std::optional<QString> path;
        std::optional<K> kind;
        std::optional<QString> expected;
    } cases[] = {
        {"path and kind", vault, K::opened, open},
        {"a batch creation asks for packaging", vault, K::batchCreated, pack},
        {"path only: the first in queue order", vault, std::nullopt, pack},
        {"kind only: a job without path matches", std::nullopt, K::healthChecked, noPath},
        {"a path never matches a job without one", QStringLiteral("/x"), K::healthChecked, std::nullopt},
        {"report", std::nullopt, K::reported, report},
        {"no comparison queued", std::nullopt, K::compared, std::nullopt},
        {"extraction of that vault", vault, K::extracted, std::nullopt},
        {"neither: the head", std::nullopt, std::nullopt, pack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto job = queue->recoveryJob(c.path, c.kind);
        EXPECT_EQ(job ? std::optional<QString>(job->id()) : std::nullopt, c.expected);
    }
}

}  // namespace
}  // namespace nuvra
