// The health check of a real vault open in the engine: its refusals, a first check that decrypts and keeps
// its copy, a second that reuses it, a tampered working archive, and cancelling or closing while it runs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSignalSpy>

#include "Engine/Desktop/HistoryController.h"
#include "Engine/OpenedVaultFixture.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Models/ArchiveError.h"
#include "Engine/Health/HealthController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "support/FileEvents.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::OpenedVaultFixture;

class HealthCheckTest : public OpenedVaultFixture {
protected:
    // Runs the check to its end, recording every published fraction and detail.
    void runCheck(ArchiveEngine& engine) {
        const QMetaObject::Connection fractions =
            QObject::connect(&engine.operations(), &OperationController::progressValueChanged, [&] {
                if (engine.operations().progressValue()) m_fractions.append(*engine.operations().progressValue());
            });
        const QMetaObject::Connection details =
            QObject::connect(&engine.operations(), &OperationController::progressDetailChanged, [&] {
                if (engine.operations().progressDetail()) m_details.append(*engine.operations().progressDetail());
            });
        // Views tell a running check by its kind, not by its translated title. Recorded as published: on a
        // small vault and a busy machine the workers may finish before the check's first await.
        std::optional<ForegroundOperationKind> firstKind;
        const QMetaObject::Connection kinds =
            QObject::connect(&engine.operations(), &OperationController::runningOperationKindChanged, [&] {
                if (!firstKind) firstKind = engine.operations().runningOperationKind();
            });
        engine.health().startHealthCheck();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 30'000));
        EXPECT_EQ(firstKind, ForegroundOperationKind::healthCheck);
        EXPECT_EQ(engine.operations().runningOperationKind(), std::nullopt);
        QObject::disconnect(fractions);
        QObject::disconnect(details);
        QObject::disconnect(kinds);
    }

    static int modeOf(const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
    }

    QList<double> m_fractions;
    QStringList m_details;
};

TEST_F(HealthCheckTest, RefusesWithoutAnOpenVaultAndWhileBusy) {
    ArchiveEngine& engine = makeEngine();
    const QString vault = pack();
    struct Row {
        const char* name;
        bool open;
        const char* message;
    };
    const Row rows[] = {
        {"no vault, an operation running", false, "Önce bir kasayı açın."},
        {"vault open, an operation running", true, "Devam eden işlem bitmeden sağlık kontrolü başlatılamaz."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.open) openInEngine(engine, vault, false);
        engine.operations().beginProcessing("Başka bir işlem");
        engine.health().startHealthCheck();
        ASSERT_TRUE(engine.operations().appAlert().has_value());
        EXPECT_EQ(engine.operations().appAlert()->title, "Sağlık Kontrolü");
        EXPECT_EQ(engine.operations().appAlert()->message, QString::fromUtf8(row.message));
        EXPECT_FALSE(engine.health().showVaultHealthPanel());
        EXPECT_EQ(engine.operations().statusMessage(), "Başka bir işlem");
        engine.operations().finishProcessing("Bekleniyor...");
    }
}

TEST_F(HealthCheckTest, FirstCheckDecryptsAndKeepsItsCopyTheSecondReusesIt) {
    ArchiveEngine& engine = makeEngine();
    const QString vault = pack();
    openInEngine(engine, vault, false);
    ASSERT_FALSE(engine.openVault().activeDecryptedArchiveURL());

    runCheck(engine);
    ASSERT_FALSE(engine.operations().appAlert().has_value());
    ASSERT_TRUE(engine.openVault().activeDecryptedArchiveURL());
    const QString copy = *engine.openVault().activeDecryptedArchiveURL();
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("preview-materialized-"));
    EXPECT_EQ(modeOf(copy), 0600);
    EXPECT_EQ(engine.operations().statusMessage(), "Sağlık kontrolü tamamlandı.");
    EXPECT_TRUE(engine.health().showVaultHealthPanel());

    ASSERT_TRUE(engine.health().lastHealthReport());
    const VaultHealthReport& report = *engine.health().lastHealthReport();
    EXPECT_EQ(report.verificationStatus, VaultVerificationStatus::verified);
    EXPECT_EQ(report.fileCount, 2);
    EXPECT_EQ(report.totalSize, 300 * QByteArray("merhaba dünya\n").size() + 200'000);
    EXPECT_EQ(report.archivePath, std::optional<QString>(vault));
    EXPECT_EQ(report.archiveSize, std::optional<qint64>(QFileInfo(vault).size()));
    EXPECT_EQ(report.compression, "Hızlı");
    EXPECT_TRUE(report.notesActive);
    ASSERT_TRUE(engine.operations().lastOperationSummary());
    EXPECT_EQ(engine.operations().lastOperationSummary()->message, "2 dosya doğrulandı.");
    EXPECT_EQ(engine.operations().lastOperationSummary()->timestamp, *report.checkedAt);
    ASSERT_FALSE(engine.history().operationHistory().isEmpty());
    EXPECT_EQ(engine.history().operationHistory().first().title, "Sağlık kontrolü tamamlandı");
    EXPECT_EQ(engine.history().operationHistory().first().itemCount, std::optional<qint64>(2));
    ASSERT_FALSE(engine.operations().recentPerformanceMetrics().isEmpty());
    EXPECT_EQ(engine.operations().recentPerformanceMetrics().first().verificationState,
              std::optional(OperationVerificationState::verified));
    EXPECT_EQ(engine.operations().recentPerformanceMetrics().first().outputBytes, report.archiveSize);

    // Fractions never go back; the detail runs through whole percentages only.
    ASSERT_FALSE(m_fractions.isEmpty());
    EXPECT_DOUBLE_EQ(m_fractions.first(), 0.12);
    EXPECT_TRUE(std::is_sorted(m_fractions.begin(), m_fractions.end()));
    EXPECT_DOUBLE_EQ(m_fractions.last(), 1.0);
    EXPECT_LE(m_details.filter("Doğrulanıyor").size(), 101);
    EXPECT_TRUE(m_details.contains("Doğrulanıyor 100%"));

    // The second check decrypts nothing.
    const QStringList copies = ownCopies();
    runCheck(engine);
    EXPECT_EQ(engine.openVault().activeDecryptedArchiveURL(), std::optional<QString>(copy));
    EXPECT_EQ(ownCopies(), copies);
    EXPECT_EQ(engine.health().lastHealthReport()->verificationStatus, VaultVerificationStatus::verified);

    engine.closing().lockVault();
    drainGeneralWorker(engine);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// Flips one byte of one file's data inside the decrypted ZIP.
void tamper(const QString& archive, const QString& source) {
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray content = original.readAll();
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray zip = file.readAll();
    const qsizetype at = zip.indexOf(content.mid(100'000, 64));
    ASSERT_GE(at, 0);
    zip[at + 10] = char(zip[at + 10] ^ 0x01);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(zip), zip.size());
}

TEST_F(HealthCheckTest, ATamperedWorkingArchiveFailsTheCheckAndIsRemoved) {
    ArchiveEngine& engine = makeEngine();
    const QString vault = pack();
    openInEngine(engine, vault, true);
    const QString working = *engine.openVault().activeDecryptedArchiveURL();
    tamper(working, folder() + "/Belgeler/alt/veri.bin");

    runCheck(engine);
    ASSERT_TRUE(engine.health().lastHealthReport());
    EXPECT_EQ(engine.health().lastHealthReport()->verificationStatus, VaultVerificationStatus::failed);
    EXPECT_TRUE(engine.health().lastHealthReport()->checkedAt.has_value());
    EXPECT_EQ(engine.health().lastHealthReport()->fileCount, 2);
    EXPECT_FALSE(engine.health().lastHealthReport()->hiddenVolumeVerified);
    EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");

    // The damaged file is named on a line of its own, before the advice.
    QString message = FailureMessages::userMessage(
        std::make_exception_ptr(ArchiveError(ArchiveError::invalidArchiveState)), "kasa sağlık kontrolü yapılırken");
    EXPECT_TRUE(message.startsWith("Sağlık kontrolü kasanın bütünlüğünü doğrulayamadı."));
    message.insert(message.indexOf("\n\n"), "\nÖğe: Belgeler/alt/veri.bin");
    ASSERT_FALSE(engine.history().operationHistory().isEmpty());
    EXPECT_EQ(engine.history().operationHistory().first().title, "Sağlık kontrolü başarısız");
    EXPECT_EQ(engine.history().operationHistory().first().message, message);
    EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::failed);
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->title, "Kontrol tamamlanamadı");
    EXPECT_EQ(engine.operations().appAlert()->message, message);

    drainGeneralWorker(engine);
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    ASSERT_FALSE(engine.operations().recentPerformanceMetrics().isEmpty());
    EXPECT_EQ(engine.operations().recentPerformanceMetrics().first().verificationState,
              std::optional(OperationVerificationState::failed));
    EXPECT_EQ(engine.operations().recentPerformanceMetrics().first().verified, std::optional(false));
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    EXPECT_EQ(engine.recovery().recoveryJobs().first()->dedupeKey(), "health:" + vault);
    engine.closing().lockVault();
}

// What a check leaves when the user acts while it waits for the verification worker.
TEST_F(HealthCheckTest, CancellingOrClosingLeavesNoPlaintextAndRaisesNoAlert) {
    const QString vault = pack();
    struct Row {
        const char* name;
        bool workingArchive;
        bool close;
    };
    const Row rows[] = {
        {"cancel while the working archive waits to be verified", true, false},
        {"close while the working archive waits to be verified", true, true},
        {"cancel while its own copy waits to be decrypted", false, false},
        {"close while its own copy waits to be decrypted", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ArchiveEngine& engine = makeEngine();
        openInEngine(engine, vault, row.workingArchive);
        const std::optional<QString> working = engine.openVault().activeDecryptedArchiveURL();
        const qsizetype jobsBefore = engine.recovery().recoveryJobs().size();
        {
            WorkerGate gate(engine.workers().verification());
            engine.health().startHealthCheck();
            if (row.close)
                engine.closing().lockVault();
            else
                engine.closing().cancelCurrentOperation();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 30'000));
        EXPECT_FALSE(engine.operations().appAlert().has_value());
        EXPECT_EQ(engine.operations().statusMessage(), "İşlem iptal edildi.");
        ASSERT_FALSE(engine.history().operationHistory().isEmpty());
        EXPECT_EQ(engine.history().operationHistory().first().title, "Sağlık kontrolü iptal edildi");
        EXPECT_EQ(engine.history().operationHistory().first().message, "İşlem kullanıcı tarafından durduruldu.");
        EXPECT_FALSE(engine.health().lastHealthReport().has_value());
        // The working archive stays with a cancelled check; closing removes it.
        drainGeneralWorker(engine);
        if (working) EXPECT_EQ(QFileInfo::exists(*working), !row.close);
        // A closed vault has no access context left to offer again; a cancelled check is queued once per vault.
        if (row.close) {
            EXPECT_EQ(engine.recovery().recoveryJobs().size(), jobsBefore);
            EXPECT_TRUE(ownCopies().isEmpty());
        } else {
            ASSERT_FALSE(engine.recovery().recoveryJobs().isEmpty());
            EXPECT_EQ(engine.recovery().recoveryJobs().last()->dedupeKey(), "health:" + vault);
        }
        engine.closing().lockVault();
        drainGeneralWorker(engine);
        EXPECT_TRUE(ownCopies().isEmpty());
    }
}

// The verification has finished and its result waits for the GUI thread when the vault closes: the copy
// is removed, not adopted as the working archive of a vault that is no longer open.
TEST_F(HealthCheckTest, AResultArrivingAfterTheVaultClosedIsNotAdopted) {
    ArchiveEngine& engine = makeEngine();
    openInEngine(engine, pack(), false);
    ArchiveBackgroundWorker& worker = engine.workers().verification();
    {
        WorkerGate first(worker);
        engine.health().startHealthCheck();  // the decryption waits behind the gate
    }
    drain(worker);  // decrypted; the flow has not resumed yet
    {
        WorkerGate second(worker);  // ahead of the verification the flow queues when it resumes
        QTest::qWait(500);
        ASSERT_EQ(ownCopies().size(), 1);
    }
    drain(worker);  // verified; the result waits for the GUI thread
    engine.closing().lockVault();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 30'000));
    EXPECT_FALSE(engine.openVault().activeDecryptedArchiveURL());
    EXPECT_FALSE(engine.health().lastHealthReport());
    EXPECT_FALSE(engine.operations().appAlert());
    EXPECT_TRUE(ownCopies().isEmpty());
    EXPECT_EQ(engine.operations().statusMessage(), "İşlem iptal edildi.");
}

// A check stopped once it has decrypted its own copy: the copy loses its name before anything is written to it,
// so a kill after the stop leaves nothing decrypted under a name (its watch reports the unlink and each write in
// the order they came).
TEST_F(HealthCheckTest, AStoppedCheckTakesItsOwnCopysNameBeforeOverwritingIt) {
    const QString vault = pack();
    const struct {
        const char* name;
        bool close;
    } rows[] = {{"cancelled", false}, {"its vault closed", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ArchiveEngine& engine = makeEngine();
        openInEngine(engine, vault, false);
        ArchiveBackgroundWorker& worker = engine.workers().verification();
        {
            WorkerGate gate(worker);
            engine.health().startHealthCheck();  // the decryption waits behind the gate
        }
        drain(worker);  // decrypted; the flow has not resumed yet
        ASSERT_EQ(ownCopies().size(), 1);
        testsupport::FileEvents events;
        ASSERT_GE(events.watch(FileService::temporaryRoot() + u'/' + ownCopies().first(), IN_MODIFY | IN_ATTRIB), 0);
        if (row.close)
            engine.closing().lockVault();
        else
            engine.closing().cancelCurrentOperation();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 30'000));
        drainGeneralWorker(engine);
        EXPECT_TRUE(ownCopies().isEmpty());
        const std::vector<testsupport::FileEvents::Event> seen = events.take();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().mask, quint32(IN_ATTRIB)) << "the copy was written to while it had its name";
        engine.closing().lockVault();
    }
}

// The engine goes while a check waits for its worker: the flow resumes without touching it, and the copy
// it decrypted for itself is removed all the same. The worker is held while the check starts: a small vault's
// job could otherwise end before the flow awaits it, and the check with it.
TEST_F(HealthCheckTest, AnEngineDestroyedWhileACheckRunsIsNotTouchedAndLeavesNoCopy) {
    const QString vault = pack();
    const struct {
        const char* name;
        bool workingArchive;
    } rows[] = {
        {"its own copy decrypted", false},
        {"the working archive verified", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto engine = std::make_unique<ArchiveEngine>(store(), false);
        openInEngine(*engine, vault, row.workingArchive);
        const std::optional<QString> working = engine->openVault().activeDecryptedArchiveURL();
        {
            WorkerGate gate(engine->workers().verification());
            engine->health().startHealthCheck();
            ASSERT_TRUE(engine->operations().isProcessing());
        }
        // The worker's job is done and its result waits for the GUI thread when the engine goes.
        drain(engine->workers().verification());
        engine.reset();
        QTest::qWait(200);
        QStringList left = ownCopies();
        if (working) left.removeAll(QFileInfo(*working).fileName());
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        if (working) FileService::securelyRemoveItem(*working);
    }
}

TEST_F(HealthCheckTest, HealthReportOfTheOpenVault) {
    ArchiveEngine& engine = makeEngine();
    EXPECT_FALSE(engine.health().makeHealthReport());
    const QString vault = pack();
    openInEngine(engine, vault, false);
    std::optional<VaultHealthReport> summary = engine.health().makeHealthReport();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->verificationStatus, VaultVerificationStatus::notRun);
    EXPECT_FALSE(summary->checkedAt);
    EXPECT_EQ(summary->fileCount, 2);
    runCheck(engine);
    EXPECT_EQ(engine.health().makeHealthReport(), engine.health().lastHealthReport());
    // A stored report of another vault is ignored.
    OpenVaultControllerTestPeer::setActiveArchiveURL(engine.openVault(),
                                                     std::optional<QString>(folder() + "/Başka.nv"));
    EXPECT_EQ(engine.health().makeHealthReport()->verificationStatus, VaultVerificationStatus::notRun);
    engine.closing().lockVault();
}

}  // namespace
}  // namespace nuvra
