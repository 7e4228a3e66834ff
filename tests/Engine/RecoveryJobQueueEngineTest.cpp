// The engine's recovery queue against a real gnome-keyring on a private session bus: what reaches the
// keyring and what never reaches the settings file, clearing, the sweep at start, and how a replay's
// outcome decides the fate of its keyring item.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "Core/Date.h"
#include "Core/SystemError.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenedVaultFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/RecoveryQueue/RecoveryScopedLocation.h"
#include "Models/RecoverySecretEnvelope.h"
#include "Platform/KeychainSecretStore.h"
#include "Platform/KeychainTestKeyring.h"
#include "Platform/KeyringExecutor.h"
#include "Vault/VaultAccessContext.h"

namespace nuvra {
namespace {

namespace kt = keychaintest;

constexpr const char* kBasePassword = "taban-parola-7Q";
constexpr const char* kComparedPassword = "ikinci-parola-9Z";
constexpr const char* kReportMarker = "RAPOR-ISARETI-5K";

class RecoveryJobQueueEngineTest : public testing::OpenedVaultFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kt::insidePrivateKeyring())
            << "run this program through scripts/with-private-keyring.sh (ctest does), never against your own keyring";
        OpenedVaultFixture::SetUp();
        for (const auto& item : keyring().items()) keyring().deleteItem(item.account);
    }

    // The engine writes the keyring on its own thread: what was asked of it is done first.
    static const KeychainSecretStore& keyring() {
        KeyringExecutor::shared().waitForIdle();
        static const KeychainSecretStore store(QString::fromLatin1(RecoveryJobQueue::secretService));
        return store;
    }
    static QStringList keyringAccounts() {
        QStringList accounts;
        for (const auto& item : keyring().items()) accounts.append(item.account);
        accounts.sort();
        return accounts;
    }
    static QStringList accountsOf(const RecoveryJobRecord& record) {
        QStringList accounts = RecoveryJobQueue::recoverySecretAccounts(record).values();
        accounts.sort();
        return accounts;
    }

    // An open vault's access data, as the opening flow leaves it.
    static void openVaultContext(ArchiveEngine& engine, const QString& vault) {
        engine.openVault().setActiveArchiveRecoveryContext(
            VaultAccessContext{vault, std::nullopt, SecureBytes::copyOf(QByteArray(kBasePassword))});
    }
    // What a failing comparison that had unlocked the second vault hands the queue: the open vault's access
    // data and the second vault's password, each kept as a secret of its own.
    static RecoveryJobRecord failComparison(ArchiveEngine& engine, const QString& compared) {
        RecoveryJobQueue& queue = engine.recoveryQueue();
        const VaultAccessContext& base = *engine.openVault().activeArchiveRecoveryContext();
        ComparisonRecoveryPayload payload;
        payload.baseArchiveContext = queue.makeRecoveryArchiveAccess(base.archiveURL, base.keyfileURL, base.password);
        payload.comparedArchiveURL = scopedLocation(compared);
        payload.comparedSecretAccount = RecoverySecretEnvelope::makeAccountName();
        RecoverySecrets secrets;
        secrets.primaryPassword = SecureBytes::copyOf(QByteArray(kComparedPassword));
        queue.storeRecoverySecrets(*payload.comparedSecretAccount, std::move(secrets));
        const RecoveryJobRecord record{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                       RecoveryJobKind::comparison,
                                       QStringLiteral("Kasa karşılaştırmasını yeniden dene"),
                                       QFileInfo(compared).fileName(),
                                       compared,
                                       Date::now(),
                                       QStringLiteral("compare:") + compared,
                                       RecoveryJobPayload::comparison(std::move(payload))};
        queue.enqueueRecoveryJob(record);
        return record;
    }
    // A comparison report naming a marked item, whose save fails.
    RecoveryJobRecord failReportSave(ArchiveEngine& engine, const QString& destination) {
        ArchiveItem item;
        item.id = item.path = item.name = QString::fromLatin1(kReportMarker) + ".txt";
        item.hash = QStringLiteral("a");
        engineHooks().setReportWriteFaults([](ReportFileWriter::Step) { throw SystemError::fromErrno(EIO, "open"); });
        engine.health().exportComparisonReport(VaultComparisonResult({item}, {}, "A.nv", "B.nv", Date::now()),
                                               destination);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 30'000));
        engineHooks().setReportWriteFaults({});
        return engine.recovery().recoveryJobs().last()->record();
    }

    // Everything the settings file holds as text: the document and every bytes value decoded.
    QByteArray settingsText() {
        EXPECT_TRUE(store().synchronize());
        QFile file(store().filePath());
        QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        for (const QString& key : store().keys())
            if (const auto bytes = store().bytesValue(key)) text += "\n" + *bytes;
        return text;
    }
    // The secrets of `account` once the keyring's thread has read them into memory.
    static const RecoverySecrets* fetched(ArchiveEngine& engine, const QString& account) {
        QCoro::Task<bool> fetching = engine.recoveryQueue().fetchRecoverySecrets({account});
        EXPECT_TRUE(QTest::qWaitFor([&] { return fetching.isReady(); }, 30'000));
        return engine.recoveryQueue().transientRecoverySecrets(account);
    }
    static void waitForQueueToRest(ArchiveEngine& engine) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !engine.recovery().isRecoveryQueueRunning() && !engine.recovery().activeRecoveryJobID() &&
                       !engine.operations().isProcessing();
            },
            30'000));
    }
};

TEST_F(RecoveryJobQueueEngineTest, TwoFailedComparisonsKeepOneJobAndNoSecretReachesTheSettingsFile) {
    ArchiveEngine& engine = makeEngine();
    const QString compared = folder() + "/İkinci.nv";
    openVaultContext(engine, folder() + "/Kasa.nv");

    const RecoveryJobRecord first = failComparison(engine, compared);
    ASSERT_EQ(accountsOf(first).size(), 2);
    EXPECT_EQ(keyringAccounts(), accountsOf(first));
    failComparison(engine, compared);

    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    EXPECT_EQ(engine.recovery().recoveryJobs().first()->record(), first);
    EXPECT_EQ(engine.recovery().recoveryJobs().first()->dedupeKey(), "compare:" + compared);
    EXPECT_EQ(keyringAccounts(), accountsOf(first)) << "the refused record's two items are deleted";
    const auto* payload = first.payload.get<ComparisonRecoveryPayload>();
    ASSERT_TRUE(payload && payload->baseArchiveContext.secretAccount && payload->comparedSecretAccount);
    EXPECT_EQ(keyring().load(*payload->baseArchiveContext.secretAccount)->view().toByteArray(),
              QByteArray(R"({"primaryPassword":"taban-parola-7Q"})"));
    EXPECT_EQ(keyring().load(*payload->comparedSecretAccount)->view().toByteArray(),
              QByteArray(R"({"primaryPassword":"ikinci-parola-9Z"})"));

    const RecoveryJobRecord report = failReportSave(engine, folder() + "/rapor.md");
    engine.recoveryQueue().enqueueRecoveryJob(*engine.health().makeHealthCheckRecoveryRecord());
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 3);
    EXPECT_EQ(keyringAccounts().size(), 4);
    EXPECT_TRUE(
        QString::fromUtf8(keyring().load(accountsOf(report).value(0))->view().toByteArray()).contains(kReportMarker));

    const QByteArray settings = settingsText();
    EXPECT_TRUE(settings.contains("compare:")) << "the queue is in the settings file";
    for (const char* secret : {kBasePassword, kComparedPassword, kReportMarker})
        EXPECT_FALSE(settings.contains(secret)) << secret;
}

// A comparison whose second vault never opened proved no password: its retry is queued, as every failed
// comparison's is, but the password typed for it never reaches the keyring (only the open vault's, which
// the retry reopens it with).
TEST_F(RecoveryJobQueueEngineTest, AComparisonThatNeverUnlockedQueuesItsRetryWithoutTheTypedPassword) {
    const QString vault = pack();
    ArchiveEngine& engine = makeEngine();
    openInEngine(engine, vault, false);
    const QString foreignKeyfile = folder() + "/başka.key";
    writeFile(foreignKeyfile, "bu kasanın anahtarı değil");
    const struct {
        const char* name;
        QByteArray password;
        std::optional<QString> keyfile;
    } cases[] = {
        {"wrong password", "yanlış-parola-3X", std::nullopt},
        {"empty password", "", std::nullopt},
        {"right password with a key file the vault was not made with", kPassword, foreignKeyfile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QCoro::Task<> comparing = engine.health().compareVaults({vault, SecureBytes::copyOf(c.password), c.keyfile});
        ASSERT_TRUE(QTest::qWaitFor([&] { return comparing.isReady(); }, 60'000));
        ASSERT_TRUE(engine.operations().appAlert());
        EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::failed);
        ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
        const RecoveryJobRecord& job = engine.recovery().recoveryJobs().first()->record();
        const auto* payload = job.payload.get<ComparisonRecoveryPayload>();
        ASSERT_TRUE(payload);
        EXPECT_FALSE(payload->comparedSecretAccount);
        EXPECT_EQ(keyringAccounts(), accountsOf(job));
        EXPECT_TRUE(settingsText().contains("compare:"));
        EXPECT_FALSE(engine.health().latestComparisonResult());
    }
    engine.recoveryQueue().clearRecoveryJobs();

    // The same comparison with the right password succeeds and keeps nothing either.
    QCoro::Task<> comparing =
        engine.health().compareVaults({vault, SecureBytes::copyOf(QByteArray(kPassword)), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparing.isReady(); }, 60'000));
    EXPECT_TRUE(engine.health().latestComparisonResult());
    EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::succeeded);
    EXPECT_EQ(keyringAccounts(), QStringList());
}

TEST_F(RecoveryJobQueueEngineTest, ClearingTheQueueRemovesEveryItemAndTheStoredKey) {
    ArchiveEngine& engine = makeEngine();
    openVaultContext(engine, folder() + "/Kasa.nv");
    failComparison(engine, folder() + "/İkinci.nv");
    failReportSave(engine, folder() + "/rapor.md");
    ASSERT_EQ(keyringAccounts().size(), 3);

    engine.recovery().clearRecoveryJobs();
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_TRUE(keyringAccounts().isEmpty());
    EXPECT_FALSE(store().contains("recoveryJobs"));
    EXPECT_FALSE(settingsText().contains("recoveryJobs"));
}

// A secret saved just before the program died, whose record never reached the settings file.
TEST_F(RecoveryJobQueueEngineTest, AnItemNoJobNamesIsSweptAtStart) {
    const RecoveryJobRecord kept = [&] {
        ArchiveEngine& engine = makeEngine();
        openVaultContext(engine, folder() + "/Kasa.nv");
        return failComparison(engine, folder() + "/İkinci.nv");
    }();
    const QString orphan = RecoverySecretEnvelope::makeAccountName();
    ASSERT_TRUE(keyring().save(R"({"primaryPassword":"yetim"})", orphan));
    ASSERT_TRUE(store().synchronize());

    ArchiveEngine& restarted = makeEngine();
    ASSERT_EQ(restarted.recovery().recoveryJobs().size(), 1);
    EXPECT_EQ(restarted.recovery().recoveryJobs().first()->record(), kept);
    EXPECT_EQ(keyringAccounts(), accountsOf(kept));
    EXPECT_EQ(kt::itemCount(QString::fromLatin1(RecoveryJobQueue::secretService), orphan), 0);
}

TEST_F(RecoveryJobQueueEngineTest, OnlyASuccessfulReplayDeletesTheKeyringItem) {
    ArchiveEngine& engine = makeEngine();
    const QString destination = folder() + "/rapor.md";
    const RecoveryJobRecord job = failReportSave(engine, destination);
    const QString account = accountsOf(job).value(0);
    KeyringExecutor::shared().waitForIdle();
    ASSERT_EQ(kt::itemCount(QString::fromLatin1(RecoveryJobQueue::secretService), account), 1);

    engineHooks().setReportWriteFaults([](ReportFileWriter::Step) { throw SystemError::fromErrno(ENOSPC, "write"); });
    engine.recovery().runRecoveryQueue();
    waitForQueueToRest(engine);
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    KeyringExecutor::shared().waitForIdle();
    EXPECT_EQ(kt::itemCount(QString::fromLatin1(RecoveryJobQueue::secretService), account), 1);

    // After a restart the report comes back from the keyring, and the saved file is that report.
    engineHooks().setReportWriteFaults({});
    ASSERT_TRUE(store().synchronize());
    ArchiveEngine& restarted = makeEngine();
    restarted.recovery().runRecoveryQueue();
    waitForQueueToRest(restarted);
    EXPECT_TRUE(restarted.recovery().recoveryJobs().isEmpty());
    KeyringExecutor::shared().waitForIdle();  // the deletion is written on the keyring's thread
    EXPECT_EQ(kt::itemCount(QString::fromLatin1(RecoveryJobQueue::secretService), account), 0);
    QFile saved(destination);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains(kReportMarker));
}

TEST_F(RecoveryJobQueueEngineTest, SecretsComeFromMemoryFirstAndOnlyFromTheKeyringAfterARestart) {
    const auto [stored, memoryOnly] = [&] {
        ArchiveEngine& engine = makeEngine();
        const auto a = engine.recoveryQueue().makeRecoveryArchiveAccess(folder() + "/a.nv", std::nullopt,
                                                                        SecureBytes::copyOf("kayıtlı"));
        // Bytes no envelope document can carry never reach the keyring.
        const auto b = engine.recoveryQueue().makeRecoveryArchiveAccess(folder() + "/b.nv", std::nullopt,
                                                                        SecureBytes::copyOf("\xFF"));
        EXPECT_NE(engine.recoveryQueue().transientRecoverySecrets(*b.secretAccount), nullptr);
        for (const auto& access : {a, b})
            engine.recoveryQueue().enqueueRecoveryJob({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                                       RecoveryJobKind::opening, "t", "m", access.archiveURL.path,
                                                       Date::now(), "open:" + access.archiveURL.path,
                                                       RecoveryJobPayload::opening(access)});
        return std::pair(*a.secretAccount, *b.secretAccount);
    }();
    ASSERT_TRUE(store().synchronize());

    ArchiveEngine& restarted = makeEngine();
    ASSERT_EQ(restarted.recovery().recoveryJobs().size(), 2);
    EXPECT_EQ(fetched(restarted, memoryOnly), nullptr);
    const RecoverySecrets* loaded = fetched(restarted, stored);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->primaryPassword->view().toByteArray(), QByteArray("kayıtlı"));
    keyring().deleteItem(stored);
    loaded = fetched(restarted, stored);
    ASSERT_NE(loaded, nullptr) << "once loaded, a secret is served from memory";
    EXPECT_EQ(loaded->primaryPassword->view().toByteArray(), QByteArray("kayıtlı"));
}

// A retry after a restart reads its secret on the keyring's thread: the GUI thread goes on while that
// thread is busy, and the replay begins once the secret has arrived.
TEST_F(RecoveryJobQueueEngineTest, ARetryAfterARestartReadsItsSecretWithoutHoldingTheGuiThread) {
    ArchiveEngine& engine = makeEngine();
    const QString destination = folder() + "/rapor.md";
    const RecoveryJobRecord job = failReportSave(engine, destination);
    ASSERT_TRUE(store().synchronize());
    ArchiveEngine& restarted = makeEngine();

    // The keyring's thread is held until the gate opens (or a minute passes): had the GUI thread waited for
    // the keyring, the holding job would have ended before runRecoveryQueue() returned.
    std::promise<void> gate;
    auto holding = std::make_shared<std::atomic_bool>(true);
    KeyringExecutor::shared().run([held = gate.get_future().share(), holding] {
        held.wait_for(std::chrono::minutes(1));
        *holding = false;
    });
    restarted.recovery().runRecoveryQueue();
    EXPECT_TRUE(*holding) << "the retry waited for the keyring on the GUI thread";
    EXPECT_EQ(restarted.recovery().activeRecoveryJobID(), job.id);
    EXPECT_FALSE(restarted.operations().isProcessing()) << "the replay began before its secret arrived";

    gate.set_value();
    waitForQueueToRest(restarted);
    EXPECT_TRUE(restarted.recovery().recoveryJobs().isEmpty());
    QFile saved(destination);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains(kReportMarker));
}

// A job removed while its secret is still being read: the deletion is queued behind the read, and what
// the read brings back is not kept, so the secret is gone from the keyring and from memory and the
// job is not replayed.
TEST_F(RecoveryJobQueueEngineTest, ASecretDeletedWhileItIsReadDoesNotComeBack) {
    ArchiveEngine& engine = makeEngine();
    const QString destination = folder() + "/rapor.md";
    const RecoveryJobRecord job = failReportSave(engine, destination);
    const QString account = accountsOf(job).value(0);
    ASSERT_TRUE(store().synchronize());
    ArchiveEngine& restarted = makeEngine();

    std::promise<void> gate;
    KeyringExecutor::shared().run([held = gate.get_future().share()] { held.wait_for(std::chrono::seconds(5)); });
    QSignalSpy ended(&restarted.recovery(), &RecoveryController::recoveryOperationEnded);
    restarted.recovery().runRecoveryQueue();
    restarted.recovery().removeRecoveryJob(job.id);
    gate.set_value();
    ASSERT_TRUE(ended.wait(30'000)) << "the read's answer was taken";
    KeyringExecutor::shared().waitForIdle();  // the deletion, queued behind the read

    EXPECT_EQ(restarted.recoveryQueue().transientRecoverySecrets(account), nullptr);
    EXPECT_EQ(kt::itemCount(QString::fromLatin1(RecoveryJobQueue::secretService), account), 0);
    EXPECT_FALSE(restarted.operations().isProcessing());
    EXPECT_FALSE(QFile::exists(destination));
}

}  // namespace
}  // namespace nuvra
