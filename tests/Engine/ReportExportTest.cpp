// Saving the verification certificate and the comparison report through the engine: refusals, the
// written file, a failed save with its recovery job, and the replay of a comparison report's job.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Core/SystemError.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenedVaultFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {
namespace {

using testing::OpenedVaultFixture;

// Records what the engine asks the file manager to show.
class RevealRecorder final : public WorkspaceServices {
public:
    // Adds one list per call, so a test can tell a single request for one path from repeated
    // requests.
    void revealInFileManager(const QStringList& paths) override { revealed.append(paths); }
    bool openWithDefaultApplication(const QString&) override { return false; }
    void copyPathToClipboard(const QString&) override {}
    QList<QStringList> revealed;
};

class ReportExportTest : public OpenedVaultFixture {
protected:
    // Tests that look at m_workspace.revealed need the engine from here: it is given the fixture's
    // recorder before any export starts.
    ArchiveEngine& engineWithWorkspace() {
        ArchiveEngine& engine = makeEngine();
        engine.workspace().use(&m_workspace);
        return engine;
    }
    // qWaitFor keeps the event loop running while it waits, for at most 30 seconds. A failed
    // ASSERT leaves only this helper, so the calling test goes on to its next line after a
    // timeout.
    static void waitForEnd(ArchiveEngine& engine) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 30'000));
    }
    // A file that cannot be opened reads as empty, the same as an empty file. The tests compare
    // with text that is not empty, so a missing file still fails them.
    static QByteArray contentsOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Gives one changed item (a.txt), two removed (b.txt, c.txt) and two added (d.txt, e.txt).
    // Each call stamps the current time, so a test that compares a saved file with its text must
    // render the text once and keep it.
    static VaultComparisonResult comparison() {
        const auto file = [](const QString& path, qint64 size, const QString& hash) {
            ArchiveItem item;
            item.id = item.path = path;
            item.name = path;
            item.size = size;
            item.hash = hash;
            return item;
        };
        return VaultComparisonResult({file("a.txt", 10, "a"), file("b.txt", 20, "b"), file("c.txt", 1, "c")},
                                     {file("a.txt", 11, "a2"), file("d.txt", 5, "d"), file("e.txt", 6, "e")}, "A.nv",
                                     "B.nv", Date::now());
    }

    RevealRecorder m_workspace;
};

// The rows share one engine and run in order, each starting from the state the previous one left:
// no vault, an open but unchecked vault, a checked vault with another operation running, and that
// operation still running. Reordering them changes which refusal is met.
TEST_F(ReportExportTest, RefusalsChangeNothing) {
    ArchiveEngine& engine = engineWithWorkspace();
    const QString destination = folder() + "/sertifika.md";
    const QString certificateRefusal = "Sertifika üretmek için önce sağlık kontrolünü başarıyla tamamlayın.";
    const QString busyRefusal = "Devam eden işlem bitmeden rapor kaydedilemez.";
    struct Row {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> act;
        const char* title;
        QString message;
    };
    const QString vault = pack();
    const Row rows[] = {
        {"certificate, no vault", [] {}, [&] { engine.health().exportVerificationCertificate(destination); },
         "Doğrulama Sertifikası", certificateRefusal},
        {"certificate, no check yet", [&] { openInEngine(engine, vault, false); },
         [&] { engine.health().exportVerificationCertificate(destination); }, "Doğrulama Sertifikası",
         certificateRefusal},
        {"certificate, busy",
         [&] {
             // A completed check comes first, so that the missing check is no longer a reason to
             // refuse and the running operation is the only one left.
             engine.health().startHealthCheck();
             waitForEnd(engine);
             // Marks the engine busy without starting any work, so it stays busy until
             // finishProcessing() is called at the end of the test. The next row relies on this
             // and prepares nothing.
             engine.operations().beginProcessing("Başka bir işlem");
         },
         [&] { engine.health().exportVerificationCertificate(destination); }, "Doğrulama Sertifikası", busyRefusal},
        {"comparison report, busy", [] {}, [&] { engine.health().exportComparisonReport(comparison(), destination); },
         "Karşılaştırma Raporu", busyRefusal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare();
        // Taken after prepare(), because opening and checking a vault may change history and
        // status themselves; only what act() does is to be measured.
        const auto history = engine.history().operationHistory();
        const QString status = engine.operations().statusMessage();
        row.act();
        // Lets the event loop run briefly, so that a save started in spite of the refusal has a
        // chance to show up in the checks below.
        QTest::qWait(20);
        // The alert is dereferenced on the next lines, so the test has to stop here if there is
        // none.
        ASSERT_TRUE(engine.operations().appAlert());
        EXPECT_EQ(engine.operations().appAlert()->title, QString::fromUtf8(row.title));
        EXPECT_EQ(engine.operations().appAlert()->message, row.message);
        EXPECT_EQ(engine.history().operationHistory(), history);
        EXPECT_EQ(engine.operations().statusMessage(), status);
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
    // The earlier operation is still the one that can be cancelled.
    EXPECT_TRUE(engine.operations().isProcessing());
    // The refused exports must leave the running operation's text alone as well as its processing
    // state.
    EXPECT_EQ(engine.operations().statusMessage(), "Başka bir işlem");
    // Nothing else will end the operation started by hand, so it is finished here before the vault
    // is locked.
    engine.operations().finishProcessing("Bekleniyor...");
    engine.closing().lockVault();
}

TEST_F(ReportExportTest, CertificateAfterASuccessfulCheck) {
    ArchiveEngine& engine = engineWithWorkspace();
    openInEngine(engine, pack(), false);
    engine.health().startHealthCheck();
    waitForEnd(engine);
    const QString destination = folder() + "/Kasa-Doğrulama-Sertifikası.md";
    {
        QFile old(destination);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is longer than the report, so the exact comparison below would also catch
        // leftover bytes if the new text were written over the old without replacing it.
        old.write(QByteArray(5000, 'x'));
    }
    engine.health().exportVerificationCertificate(destination);
    // The export returns while the save is still pending. These two checks have to come before
    // waitForEnd(), which runs the event loop until processing is over.
    EXPECT_TRUE(engine.operations().isProcessing());
    EXPECT_EQ(engine.operations().statusMessage(), "Doğrulama sertifikası hazırlanıyor...");
    waitForEnd(engine);
    // The certificate is saved as the whole health report, with the certificate as its last
    // section, built from the report the check left in the engine.
    EXPECT_EQ(contentsOf(destination),
              HealthController::makeHealthReportMarkdown(*engine.health().lastHealthReport()).toUtf8());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(destination).constData(), &status), 0);
    // The mask drops the file type bits. The saved file is readable and writable by its owner
    // alone, even though it took the place of one created with default permissions.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(engine.operations().statusMessage(), "Doğrulama sertifikası hazır.");
    // One call with one path: the saved file is shown once.
    EXPECT_EQ(m_workspace.revealed, QList<QStringList>{{destination}});
    ASSERT_TRUE(engine.operations().lastOperationSummary());
    EXPECT_EQ(engine.operations().lastOperationSummary()->title, "Doğrulama sertifikası kaydedildi");
    EXPECT_EQ(engine.operations().lastOperationSummary()->itemCount,
              std::optional<qint64>(engine.health().lastHealthReport()->fileCount));
    EXPECT_EQ(engine.operations().lastOperationSummary()->totalSize,
              std::optional<qint64>(engine.health().lastHealthReport()->totalSize));
    EXPECT_EQ(engine.history().operationHistory().first().title, "Doğrulama sertifikası kaydedildi");

    // A save that fails after the check succeeded is titled for the save, never as a failed check.
    engineHooks().setReportWriteFaults([](ReportFileWriter::Step step) {
        // Fails only the step that writes the contents; the steps before it run as usual. ENOSPC
        // is the system's "no space left" error, and the alert must begin with the matching text.
        if (step == ReportFileWriter::Step::writeContents) throw SystemError::fromErrno(ENOSPC, "write");
    });
    engine.health().exportVerificationCertificate(destination);
    waitForEnd(engine);
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->title, "Doğrulama sertifikası kaydedilemedi");
    EXPECT_TRUE(engine.operations().appAlert()->message.startsWith("Diskte yeterli boş alan yok."))
        << engine.operations().appAlert()->message.toStdString();
    engine.closing().lockVault();
}

TEST_F(ReportExportTest, AFailedSaveKeepsTheOldFileAndQueuesOneJob) {
    ArchiveEngine& engine = engineWithWorkspace();
    const QString destination = folder() + "/Karşılaştırma-Raporu.md";
    {
        QFile old(destination);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Known old contents, so that the test can prove a failed save left the file as it was.
        old.write("eski rapor");
    }
    engineHooks().setReportWriteFaults([](ReportFileWriter::Step step) {
        if (step == ReportFileWriter::Step::writeContents) throw SystemError::fromErrno(ENOSPC, "write");
    });
    // Two attempts with the same report kind and destination give the same dedupe key. The first
    // queues a job and the second must find it, so the count is 1 after both.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        engine.health().exportComparisonReport(comparison(), destination);
        waitForEnd(engine);
        // The failure comes while the new contents are being written, and the old report must
        // still be whole. Writing straight into the destination would break this.
        EXPECT_EQ(contentsOf(destination), "eski rapor");
        EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
        ASSERT_TRUE(engine.operations().appAlert());
        EXPECT_EQ(engine.history().operationHistory().first().title, "Karşılaştırma raporu kaydedilemedi");
        EXPECT_EQ(engine.history().operationHistory().first().status, OperationHistoryEntry::Status::failed);
        ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);  // the second failure adds no second job
        // The key is the kind's prefix followed by the destination, so saves to different files
        // get different keys. The next check goes the other way and reads the kind back from the
        // key.
        EXPECT_EQ(engine.recovery().recoveryJobs().first()->dedupeKey(), "comparison-report:" + destination);
        EXPECT_EQ(HealthController::reportKindOfDedupeKey(engine.recovery().recoveryJobs().first()->dedupeKey()),
                  HealthController::ReportKind::comparison);
    }
    // Checked after both failures: a save that did not succeed must not open the file manager.
    EXPECT_TRUE(m_workspace.revealed.isEmpty());
}

// A comparison report's job replayed: its own texts, not the certificate's, and no summary.
TEST_F(ReportExportTest, ReplayOfAComparisonReportShowsItsOwnTexts) {
    ArchiveEngine& engine = engineWithWorkspace();
    const QString destination = folder() + "/Karşılaştırma-Raporu.md";
    // A replay takes finished Markdown, not a comparison. The text is rendered once and kept,
    // because a second comparison() would carry a later time and might not match the saved file.
    const QString markdown = HealthController::makeComparisonReportMarkdown(comparison());
    engine.health().retryReportExport(markdown, destination, HealthController::ReportKind::comparison);
    EXPECT_EQ(engine.operations().statusMessage(), "Karşılaştırma raporu hazırlanıyor...");
    // The detail text tells the user that this is a repeated attempt; the status text is that of
    // the report's kind.
    EXPECT_EQ(engine.operations().progressDetail(), std::optional<QString>("Kayıt tekrar deneniyor"));
    waitForEnd(engine);
    EXPECT_EQ(engine.operations().statusMessage(), "Karşılaştırma raporu hazır.");
    EXPECT_EQ(engine.history().operationHistory().first().title, "Karşılaştırma raporu kaydedildi");
    // The replay is handed only text, a path and a kind, so it has no item count to record and
    // leaves no operation summary.
    EXPECT_EQ(engine.history().operationHistory().first().itemCount, std::nullopt);
    EXPECT_FALSE(engine.operations().lastOperationSummary());
    EXPECT_EQ(contentsOf(destination), markdown.toUtf8());

    // A replay that fails again marks the job failed and queues nothing.
    engineHooks().setReportWriteFaults([](ReportFileWriter::Step) { throw SystemError::fromErrno(EIO, "open"); });
    engine.health().retryReportExport(markdown, destination, HealthController::ReportKind::comparison);
    waitForEnd(engine);
    EXPECT_TRUE(engine.recovery().activeRecoveryJobDidFail());
    // The replay was called directly, with no job queued before, so an empty list shows that its
    // failure added none. Queuing one here would make a failing job breed another.
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_EQ(engine.history().operationHistory().first().title, "Karşılaştırma raporu kaydedilemedi");
    EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
    // The text saved by the first, successful replay survives the second one's failure.
    EXPECT_EQ(contentsOf(destination), markdown.toUtf8());
}

}  // namespace
}  // namespace nuvra
