// Replaying each kind of recovery job on a real engine: a failed operation queues one job with its secrets,
// a replay that fails again keeps both and stops the queue, one that succeeds removes both; and every
// refusal of a replay shows its alert and keeps the job.

#include <gtest/gtest.h>

#include <QUuid>

#include "Core/JsonCodec.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/RecoveryFixture.h"
#include "Engine/Session/SessionController.h"
#include "Models/ArchivePreviewCatalog.h"
#include "Models/RecoverySecretEnvelope.h"
#include "Platform/SecurityScopedBookmark.h"
#include "Vault/VaultReadingSupport.h"
#include "support/CreationControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::RecoveryFixture;

// Which members the secrets of a record hold, over all its accounts.
struct SecretShape {
    bool primary = false;
    bool secondary = false;
    bool notes = false;
    bool report = false;
    friend bool operator==(const SecretShape&, const SecretShape&) = default;
};
std::ostream& operator<<(std::ostream& out, const SecretShape& s) {
    return out << "{primary " << s.primary << ", secondary " << s.secondary << ", notes " << s.notes << ", report "
               << s.report << "}";
}

RecoveryScopedURL scoped(const QString& path) { return {path, SecurityScopedBookmark::create(path)}; }

RecoveryJobRecord jobRecord(RecoveryJobPayload payload, const QString& dedupeKey) {
    const RecoveryJobKind kind = payload.kind();
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
            kind,
            QStringLiteral("Yeniden dene"),
            QStringLiteral("iş"),
            std::nullopt,
            Date::now(),
            dedupeKey,
            std::move(payload)};
}

class RecoveryReplayTest : public RecoveryFixture {
protected:
    void SetUp() override {
        RecoveryFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder() + "/out"));
        m_vault = pack();
    }

    SecretShape shapeOf(ArchiveEngine& engine, const RecoveryJobRecord& record) {
        SecretShape shape;
        for (const QString& account : RecoveryJobQueue::recoverySecretAccounts(record)) {
            const RecoverySecrets* secrets = engine.recoveryQueue().transientRecoverySecrets(account);
            if (!secrets) continue;
            shape.primary |= secrets->primaryPassword.has_value();
            shape.secondary |= secrets->secondaryPassword.has_value();
            shape.notes |= secrets->secureNotes.has_value();
            shape.report |= secrets->reportMarkdown.has_value();
        }
        return shape;
    }

    // An account whose secrets are held as a failing flow holds them.
    static QString storedAccount(ArchiveEngine& engine, const char* password) {
        const QString account = RecoverySecretEnvelope::makeAccountName();
        RecoverySecrets secrets;
        secrets.primaryPassword = SecureBytes::copyOf(QByteArray(password));
        engine.recoveryQueue().storeRecoverySecrets(account, std::move(secrets));
        return account;
    }
    RecoveryArchiveAccessPayload vaultAccess(ArchiveEngine& engine, const QString& vault) {
        return engine.recoveryQueue().makeRecoveryArchiveAccess(vault, std::nullopt,
                                                                SecureBytes::copyOf(QByteArray(kPassword)));
    }

    void failPackagingSteps() {
        engineHooks().setCreationCheckpoint([](CreationStep step) {
            if (step == CreationStep::packaging) throw ArchiveError(ArchiveError::invalidArchiveEntry);
        });
    }

    // A vault at `path` that unlocks with the fixture's password and then fails: its manifest is one file
    // over the limit.
    static void writeOversizedVault(const QString& path) {
        ArchivePreviewCatalog catalog;
        catalog.metadata.version = 11;
        catalog.metadata.archiveName = QStringLiteral("Büyük.nv");
        for (int i = 0; i < 25'001; ++i) {
            ArchiveEntryManifest entry;
            entry.path = QStringLiteral("dosya-%1.txt").arg(i);
            entry.size = 1;
            entry.hash = QString(64, QLatin1Char('a'));
            catalog.manifest.entries.push_back(entry);
        }
        catalog.metadata.fileCount = 25'001;
        testing::writeVaultWithCatalog(path, QByteArray("zip"), QString::fromUtf8(kPassword),
                                       json::serialize(catalog.toJson()));
    }

    static void replaceFile(const QString& path, const QString& with) {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(with, path));
    }
    static void flipByteIn(const QString& path, qint64 offset) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(offset));
        char byte = 0;
        ASSERT_TRUE(file.getChar(&byte));
        ASSERT_TRUE(file.seek(offset));
        ASSERT_TRUE(file.putChar(char(byte ^ 0x5A)));
    }

    QString m_vault;
};

TEST_F(RecoveryReplayTest, EachKindFailsIntoOneJobAndOnlyASuccessfulReplayRemovesIt) {
    struct Row {
        const char* name;
        // Runs the operation so that it fails; answers the dedupe key its job must carry.
        std::function<QString(ArchiveEngine&)> fail;
        SecretShape shape;
        QStringList stagedByReplay;  // packaging: what the replay stages in place of the user's items
        // Makes the replay fail again, then lets it succeed.
        std::function<void(ArchiveEngine&)> breakReplay;
        std::function<void(ArchiveEngine&)> repair;
    };
    const QString destination = folder() + "/out/Yeni.nv";
    const QString report = folder() + "/out/Rapor.md";
    const QString oversized = folder() + "/Büyük.nv";
    QByteArray original;
    const Row rows[] = {
        {"single packaging",
         [&](ArchiveEngine& engine) {
             store().setValue("autoVerifyAfterPackaging", false);
             nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine.creation(),
                                                                        QStringList{folder() + "/Belgeler"});
             nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine.creation(), QStringLiteral("not"));
             failPackagingSteps();
             QCoro::waitFor(engine.creation().startSinglePackaging(
                 {destination, testing::secret("parola-1"), SecureBytes(), std::nullopt, {}}));
             // Whatever is staged now, the replay stages the job's own.
             nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine.creation(),
                                                                        QStringList{folder() + "/Belgeler/alt"});
             return "single-pack:" + destination;
         },
         {true, true, true, false},
         {folder() + "/Belgeler"},
         [](ArchiveEngine&) {},
         [this](ArchiveEngine&) { engineHooks().setCreationCheckpoint({}); }},
        {"batch packaging",
         [&](ArchiveEngine& engine) {
             store().setValue("autoVerifyAfterPackaging", false);
             nuvra::testing::CreationControllerTestPeer::setStagingURLs(
                 engine.creation(), QStringList{folder() + "/Belgeler/not.txt", folder() + "/Belgeler/alt/veri.bin"});
             failPackagingSteps();
             QCoro::waitFor(engine.creation().startBatchPackaging(
                 {folder() + "/out", testing::secret("parola-1"), std::nullopt, {}}));
             return "batch-pack:" + folder() + "/out";
         },
         {true, false, false, false},
         {folder() + "/Belgeler/not.txt", folder() + "/Belgeler/alt/veri.bin"},
         [](ArchiveEngine& engine) {
             nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine.creation(), QStringList());
         },
         [this](ArchiveEngine&) { engineHooks().setCreationCheckpoint({}); }},
        {"opening",
         [&](ArchiveEngine& engine) {
             writeOversizedVault(oversized);
             QCoro::waitFor(engine.openVault().open({oversized, testing::secret(kPassword), std::nullopt}));
             return "open:" + oversized;
         },
         // Refused on the worker: no unproven password is kept, so its replay asks for one again.
         {false, false, false, false},
         {},
         [](ArchiveEngine&) {},
         nullptr},
        {"health check",
         [&](ArchiveEngine& engine) {
             openInEngine(engine, m_vault, false);
             original = contentsOf(m_vault);
             flipByteIn(m_vault, original.size() / 2);
             engine.health().startHealthCheck();
             waitWhileProcessing(engine);
             return "health:" + m_vault;
         },
         {true, false, false, false},
         {},
         [](ArchiveEngine&) {},
         [&](ArchiveEngine&) {
             QFile file(m_vault);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(original);
         }},
        {"report export",
         [&](ArchiveEngine& engine) {
             failReportSave(engine, report);
             return "comparison-report:" + report;
         },
         {false, false, false, true},
         {},
         [this](ArchiveEngine&) { engineHooks().setReportWriteFaults(failingWrites()); },
         [this](ArchiveEngine&) { engineHooks().setReportWriteFaults({}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ArchiveEngine& engine = recoveryEngine();
        const QString dedupeKey = row.fail(engine);
        ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
        const RecoveryJobRecord record = engine.recovery().recoveryJobs().first()->record();
        EXPECT_EQ(record.dedupeKey, dedupeKey);
        EXPECT_EQ(shapeOf(engine, record), row.shape);

        row.breakReplay(engine);
        engine.recovery().runRecoveryQueue();
        if (!row.stagedByReplay.isEmpty()) EXPECT_EQ(engine.creation().stagingURLs(), row.stagedByReplay);
        if (record.payload.get<SinglePackagingRecoveryPayload>()) EXPECT_EQ(engine.creation().secureNotes(), "not");
        waitForQueueToRest(engine);
        EXPECT_EQ(queuedIDs(engine), QStringList{record.id});
        EXPECT_EQ(shapeOf(engine, record), row.shape);

        if (row.repair) {
            row.repair(engine);
            engine.recovery().runRecoveryQueue();
            waitForQueueToRest(engine);
            EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty())
                << engine.operations().appAlert().value_or(AppAlert{}).message.toStdString();
            EXPECT_TRUE(secretsGone(engine, record));
        }
        engine.recovery().clearRecoveryJobs();  // the next row's engine reads the same store
        engine.closing().lockVault();
    }
    EXPECT_TRUE(QFileInfo::exists(destination));
    EXPECT_TRUE(QFileInfo::exists(report));
}

TEST_F(RecoveryReplayTest, EachRefusalShowsItsAlertAndKeepsTheJob) {
    const QString missing = folder() + "/yok";
    const QString sources = folder() + "/Belgeler";
    using Make = std::function<RecoveryJobRecord(ArchiveEngine&)>;
    const auto single = [&](QString destination, bool secret, QString root, QString hiddenRoot) -> Make {
        return [=](ArchiveEngine& engine) {
            SinglePackagingRecoveryPayload p;
            p.roots = {scoped(root)};
            p.hiddenRoots = {scoped(hiddenRoot)};
            p.destinationURL = scoped(destination);
            p.secretAccount = secret ? storedAccount(engine, "parola") : RecoverySecretEnvelope::makeAccountName();
            return jobRecord(RecoveryJobPayload::singlePackaging(p), "single-pack:" + destination);
        };
    };
    const auto batch = [&](QString output, QString root) -> Make {
        return [=](ArchiveEngine& engine) {
            BatchPackagingRecoveryPayload p;
            p.roots = {scoped(sources + "/not.txt"), scoped(root)};
            p.outputDirectory = scoped(output);
            p.secretAccount = storedAccount(engine, "parola");
            return jobRecord(RecoveryJobPayload::batchPackaging(p), "batch-pack:" + output);
        };
    };
    const auto withoutSecret = [](RecoveryArchiveAccessPayload access) {
        access.secretAccount.reset();
        return access;
    };
    const auto extraction = [&](bool secret, QString destination, std::optional<QString> item) -> Make {
        return [=, this](ArchiveEngine& engine) {
            ExtractionRecoveryPayload p;
            p.archiveContext = vaultAccess(engine, m_vault);
            if (!secret) p.archiveContext = withoutSecret(p.archiveContext);
            p.destinationDirectory = scoped(destination);
            p.itemPath = item;
            return jobRecord(RecoveryJobPayload::extraction(p), "extract:" + destination);
        };
    };
    const auto comparison = [&](QString vault, QString compared) -> Make {
        return [=, this](ArchiveEngine& engine) {
            ComparisonRecoveryPayload p;
            p.baseArchiveContext = vaultAccess(engine, vault);
            p.comparedArchiveURL = scoped(compared);
            p.comparedSecretAccount = storedAccount(engine, "ikinci");
            return jobRecord(RecoveryJobPayload::comparison(p), "compare:" + compared);
        };
    };
    const auto health = [&](QString vault) -> Make {
        return [=, this](ArchiveEngine& engine) {
            return jobRecord(RecoveryJobPayload::healthCheck({vaultAccess(engine, vault)}), "health:" + vault);
        };
    };
    const auto reportExport = [&](QString destination, bool secret) -> Make {
        return [=](ArchiveEngine& engine) {
            const QString account = RecoverySecretEnvelope::makeAccountName();
            if (secret) {
                RecoverySecrets secrets;
                secrets.reportMarkdown = SecureBytes::copyOf("# Rapor");
                engine.recoveryQueue().storeRecoverySecrets(account, std::move(secrets));
            }
            return jobRecord(
                RecoveryJobPayload::reportExport(ReportExportRecoveryPayload::sealed(scoped(destination), account)),
                "report:" + destination);
        };
    };

    const char* kPackagingMissing =
        "Bu kasa işi için gerekli bilgiler eksik. İsterseniz işi kaldırıp yeniden başlatabilirsiniz.";
    const char* kVaultMissing = "Kurtarma işi için gereken kasa bilgisi eksik.";
    struct Row {
        const char* name;
        Make make;
        bool vaultOpen;
        const char* title;
        const char* message;
        bool secretStored = true;  // whether the job had a secret to keep
    };
    const Row rows[] = {
        {"single: the destination's folder is gone", single(missing + "/Kasa.nv", true, sources, sources), false,
         "Kurtarma Hazır", kPackagingMissing},
        {"single: the secret is gone", single(folder() + "/Yeni.nv", false, sources, sources), false, "Kurtarma Hazır",
         kPackagingMissing, false},
        {"single: a main source is gone", single(folder() + "/Yeni.nv", true, missing, sources), false,
         "Kaynak Dosya Eksik", "Kurtarma kuyruğundaki kasa için bazı kaynak dosyalar artık bulunamıyor."},
        {"single: only a hidden source is gone", single(folder() + "/Yeni.nv", true, sources, missing), false,
         "Kaynak Dosya Eksik", "Kurtarma kuyruğundaki kasa için bazı kaynak dosyalar artık bulunamıyor."},
        {"batch: the output folder is gone", batch(missing, sources), false, "Kurtarma Hazır",
         "Bu toplu kasa işi için gerekli bilgiler eksik. İsterseniz işi kaldırıp yeniden başlatabilirsiniz."},
        {"batch: a source is gone", batch(folder() + "/out", missing), false, "Kaynak Dosya Eksik",
         "Toplu kasa işi için bazı kaynaklar artık bulunamıyor."},
        {"opening: its secret is gone",
         [&](ArchiveEngine& engine) {
             RecoveryArchiveAccessPayload access = vaultAccess(engine, m_vault);
             access.secretAccount = RecoverySecretEnvelope::makeAccountName();  // names nothing held
             return jobRecord(RecoveryJobPayload::opening(access), "open:" + m_vault);
         },
         false, "Kasa Yeniden Açılamadı", "Kasayı yeniden açmak için gereken gizli bilgi bulunamadı.", false},
        {"health: the vault is gone", health(missing + "/Kasa.nv"), false, "Kasa Yeniden Açılamadı", kVaultMissing},
        {"extraction: no secret", extraction(false, folder(), std::nullopt), true, "Kasa Yeniden Açılamadı",
         kVaultMissing},
        {"comparison: the vault is gone", comparison(missing + "/Kasa.nv", m_vault), false, "Kasa Yeniden Açılamadı",
         kVaultMissing},
        {"extraction: the vault is closed", extraction(true, folder(), std::nullopt), false, "Kasa Yeniden Açılıyor",
         "Kasa tekrar açılmaya başladı. Açıldıktan sonra aynı kurtarma işini yeniden çalıştırın."},
        {"comparison: its vault is closed", comparison(m_vault, m_vault), false, "Kasa Yeniden Açılıyor",
         "Kasa tekrar açılmaya başladı. Açıldıktan sonra aynı kurtarma işini yeniden çalıştırın."},
        {"extraction: the folder is gone", extraction(true, missing, std::nullopt), true, "Dışa Aktarma Hazır",
         "Hedef klasör artık bulunamıyor."},
        {"extraction: the item is gone", extraction(true, folder(), QStringLiteral("Belgeler/silindi.txt")), true,
         "Öğe Bulunamadı", "Kasa yeniden açıldı. Şimdi aynı işi tekrar deneyebilirsiniz."},
        {"comparison: the second vault is gone", comparison(m_vault, missing + "/İkinci.nv"), true,
         "Karşılaştırma Hazır", "Karşılaştırılacak ikinci kasa bulunamıyor."},
        {"report: the destination's folder is gone", reportExport(missing + "/rapor.md", true), false,
         "Sertifika Kaydedilemedi", "Sertifikanın yazılacağı konum artık bulunamıyor."},
        {"report: its text is gone", reportExport(folder() + "/rapor.md", false), false, "Sertifika Kaydedilemedi",
         "Sertifikanın metni artık bulunamıyor.", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ArchiveEngine& engine = recoveryEngine();
        if (row.vaultOpen) openInEngine(engine, m_vault, false);
        const RecoveryJobRecord record = row.make(engine);
        engine.recoveryQueue().enqueueRecoveryJob(record);
        const QStringList stagedBefore = engine.creation().stagingURLs();

        engine.recovery().runRecoveryQueue();
        // A secret memory lacks is read on the keyring's thread first: the refusal follows its answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine.operations().appAlert().has_value(); }, 60'000));
        EXPECT_EQ(engine.operations().appAlert()->title, QString::fromUtf8(row.title));
        EXPECT_EQ(engine.operations().appAlert()->message, QString::fromUtf8(row.message));
        waitForQueueToRest(engine);
        EXPECT_EQ(queuedIDs(engine), QStringList{record.id});
        if (row.secretStored) EXPECT_TRUE(secretsHeld(engine, record));
        EXPECT_EQ(engine.creation().stagingURLs(), stagedBefore);  // a refused packaging job stages nothing
        if (std::string_view(row.title) == "Kasa Yeniden Açılıyor")
            EXPECT_EQ(engine.openVault().activeArchiveURL(), std::optional<QString>(m_vault));
        engine.recovery().clearRecoveryJobs();  // the next row's engine reads the same store
        engine.closing().lockVault();
    }
}

// A wrong password is never kept: the job's replay hands its vault to the window's opening route, which
// asks for the password; the vault opening with the right one leaves nothing for the job to do.
TEST_F(RecoveryReplayTest, AnOpeningJobWithoutAKeptPasswordAsksForItAndTheOpeningCompletesIt) {
    ArchiveEngine& engine = recoveryEngine();
    QCoro::waitFor(engine.openVault().open({m_vault, testing::secret("yanlış parola"), std::nullopt}));
    waitForQueueToRest(engine);
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    const RecoveryJobRecord record = engine.recovery().recoveryJobs().first()->record();
    ASSERT_FALSE(record.payload.get<RecoveryArchiveAccessPayload>()->secretAccount.has_value());
    engine.operations().dismissAlert();

    engine.recovery().runRecoveryQueue();
    waitForQueueToRest(engine);
    EXPECT_EQ(engine.session().pendingOpenURL(), std::optional<QString>(m_vault));
    EXPECT_FALSE(engine.operations().appAlert().has_value())
        << engine.operations().appAlert().value_or(AppAlert{}).message.toStdString();
    EXPECT_EQ(queuedIDs(engine), QStringList{record.id});  // waits for the answer at the head

    engine.session().clearOpenRequest();
    QCoro::waitFor(engine.openVault().open({m_vault, testing::secret(kPassword), std::nullopt}));
    waitForQueueToRest(engine);
    EXPECT_TRUE(engine.openVault().isPreviewMode());
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    engine.closing().lockVault();
}

// The replay opens with the job's own key file: a vault sealed with one opens from its job alone.
TEST_F(RecoveryReplayTest, AnOpeningJobReplaysWithItsOwnKeyFile) {
    ArchiveEngine& engine = recoveryEngine();
    const QString key = folder() + "/anahtar.key";
    writeFile(key, "anahtar");
    SingleVaultPackagingRequest r;
    r.roots = {folder() + "/Belgeler"};
    r.destinationURL = folder() + "/Anahtarlı.nv";
    r.password = SecureBytes::copyOf(QByteArray(kPassword));
    r.keyfileURL = key;
    r.argon2idParameters = testing::kFastParameters;
    const QString keyed = m_worker.packageSingleVault(r);
    const RecoveryArchiveAccessPayload access{scoped(keyed), scoped(key), storedAccount(engine, kPassword)};
    const RecoveryJobRecord record = jobRecord(RecoveryJobPayload::opening(access), "open:" + keyed);
    engine.recoveryQueue().enqueueRecoveryJob(record);

    engine.recovery().runRecoveryQueue();
    waitForQueueToRest(engine);
    EXPECT_EQ(engine.openVault().activeArchiveURL(), std::optional<QString>(keyed))
        << engine.operations().appAlert().value_or(AppAlert{}).message.toStdString();
    ASSERT_TRUE(engine.openVault().activeArchiveRecoveryContext().has_value());
    EXPECT_EQ(engine.openVault().activeArchiveRecoveryContext()->keyfileURL, std::optional<QString>(key));
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    engine.closing().lockVault();
}

// A wrong second password is never kept: the comparison job's replay asks the window for it, with the job's
// key file. A cancelled prompt leaves the job as it was (unfailed, no history entry, no alert) while the run goes
// on with the job behind it; the right password answered completes it.
TEST_F(RecoveryReplayTest, AComparisonJobWithoutAKeptSecondPasswordAsksForIt) {
    ArchiveEngine& engine = recoveryEngine();
    openInEngine(engine, m_vault, false);
    const QString key = folder() + "/anahtar.key";
    writeFile(key, "anahtar");
    QCoro::waitFor(engine.health().compareVaults({m_vault, testing::secret("yanlış parola"), key}));
    waitForQueueToRest(engine);
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    const RecoveryJobRecord record = engine.recovery().recoveryJobs().first()->record();
    ASSERT_FALSE(record.payload.get<ComparisonRecoveryPayload>()->comparedSecretAccount.has_value());
    const QString behind = failReportSave(engine, folder() + "/out/rapor.md");
    ASSERT_EQ(queuedIDs(engine), (QStringList{record.id, behind}));
    engine.operations().dismissAlert();
    const qsizetype historyBefore = engine.history().operationHistory().size();
    const auto waitForPrompt = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine.recovery().pendingComparisonPassword().has_value(); }, 60'000));
    };

    engine.recovery().runRecoveryQueue();
    waitForPrompt();
    ASSERT_TRUE(engine.recovery().pendingComparisonPassword().has_value());
    EXPECT_EQ(*engine.recovery().pendingComparisonPassword(), (ComparisonPasswordRequest{record.id, m_vault, key}));
    EXPECT_EQ(engine.recovery().activeRecoveryJobID(), std::optional<QString>(record.id));  // waits for the answer
    EXPECT_FALSE(engine.operations().isProcessing());

    engine.recovery().cancelComparisonPassword();
    waitForQueueToRest(engine);
    EXPECT_EQ(queuedIDs(engine), QStringList{record.id});  // the job behind it ran and left
    EXPECT_EQ(recordOf(engine, record.id), std::optional<RecoveryJobRecord>(record));
    EXPECT_FALSE(engine.operations().appAlert().has_value())
        << engine.operations().appAlert().value_or(AppAlert{}).message.toStdString();
    const QList<OperationHistoryEntry> history = engine.history().operationHistory();
    ASSERT_EQ(history.size(), historyBefore + 1);
    EXPECT_EQ(history.first().kind, OperationSummary::Kind::reported);

    engine.recovery().runRecoveryQueue();
    waitForPrompt();
    engine.recovery().answerComparisonPassword(testing::secret(kPassword), std::nullopt);
    waitForQueueToRest(engine);
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_TRUE(engine.health().latestComparisonResult().has_value());
    EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::succeeded);
    engine.closing().lockVault();
}

// With every location and secret in place, export and comparison jobs reach their operations unrefused,
// and the operation's outcome alone decides whether the job leaves the queue.
TEST_F(RecoveryReplayTest, ExportAndComparisonJobsAreHandedToTheirOperations) {
    const QStringList refusalTitles{"Kurtarma Hazır",        "Kaynak Dosya Eksik",     "Kasa Yeniden Açılamadı",
                                    "Kasa Yeniden Açılıyor", "Dışa Aktarma Hazır",     "Öğe Bulunamadı",
                                    "Karşılaştırma Hazır",   "Sertifika Kaydedilemedi"};
    const auto extraction = [&](ArchiveEngine& engine, std::optional<QString> item) {
        ExtractionRecoveryPayload p{vaultAccess(engine, m_vault), scoped(folder() + "/out"), item, std::nullopt};
        return jobRecord(RecoveryJobPayload::extraction(p), "extract:" + item.value_or("*"));
    };
    const struct {
        const char* name;
        std::function<RecoveryJobRecord(ArchiveEngine&)> make;
        OperationSummary::Kind kind;
    } rows[] = {
        {"whole export", [&](ArchiveEngine& engine) { return extraction(engine, std::nullopt); },
         OperationSummary::Kind::extracted},
        {"item export", [&](ArchiveEngine& engine) { return extraction(engine, QStringLiteral("Belgeler/not.txt")); },
         OperationSummary::Kind::extracted},
        {"comparison with its second password",
         [&](ArchiveEngine& engine) {
             ComparisonRecoveryPayload p;
             p.baseArchiveContext = vaultAccess(engine, m_vault);
             p.comparedArchiveURL = scoped(m_vault);
             p.comparedSecretAccount = storedAccount(engine, kPassword);
             return jobRecord(RecoveryJobPayload::comparison(p), "compare:" + m_vault);
         },
         OperationSummary::Kind::compared},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ArchiveEngine& engine = recoveryEngine();
        openInEngine(engine, m_vault, false);
        const RecoveryJobRecord record = row.make(engine);
        engine.recoveryQueue().enqueueRecoveryJob(record);
        const qsizetype historyBefore = engine.history().operationHistory().size();
        engine.recovery().runRecoveryQueue();
        waitForQueueToRest(engine);
        if (engine.operations().appAlert()) EXPECT_FALSE(refusalTitles.contains(engine.operations().appAlert()->title));
        const bool succeeded =
            engine.history().operationHistory().size() > historyBefore &&
            engine.history().operationHistory().first().kind == row.kind &&
            engine.history().operationHistory().first().status == OperationHistoryEntry::Status::succeeded;
        EXPECT_EQ(queuedIDs(engine).contains(record.id), !succeeded);
        engine.recovery().clearRecoveryJobs();  // the next row's engine reads the same store
        engine.closing().lockVault();
    }
}

TEST_F(RecoveryReplayTest, DestinationsResolveWhileTheirFolderExists) {
    using Role = RecoveryJobQueue::LocationRole;
    const QString unwritten = folder() + "/out/hiç-yazılmadı.nv";
    const struct {
        const char* name;
        std::optional<RecoveryScopedURL> location;
        Role role;
        std::optional<QString> expected;
    } cases[] = {
        {"no location", std::nullopt, Role::destination, std::nullopt},
        {"an existing file", scoped(m_vault), Role::existingItem, m_vault},
        {"an unwritten file as a source", RecoveryScopedURL{unwritten, std::nullopt}, Role::existingItem, std::nullopt},
        {"an unwritten file as a destination", RecoveryScopedURL{unwritten, std::nullopt}, Role::destination,
         unwritten},
        {"a destination whose folder is gone", RecoveryScopedURL{folder() + "/yok/a.nv", std::nullopt},
         Role::destination, std::nullopt},
        {"a relative destination", RecoveryScopedURL{"out/a.nv", std::nullopt}, Role::destination, std::nullopt},
        {"a destination under a file", RecoveryScopedURL{m_vault + "/a.nv", std::nullopt}, Role::destination,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecoveryJobQueue::resolveRecoveryURL(c.location, c.role), c.expected);
    }
}

}  // namespace
}  // namespace nuvra
