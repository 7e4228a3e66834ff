/*
 * Drives the packaging of staged files into a single vault from request to result, and checks what
 * the user and the records are told at the end. A test stages files, picks a verification mode,
 * calls single() with a destination and passwords, then reads the outcome from the controllers:
 * status, alert, history, health report, performance figure and recovery jobs. The inline check is
 * over when single() returns, while a background check has to be waited for with
 * settleBackground(). The tests cover successful plans, refusals that begin nothing, and failures
 * or cancellations injected at the creation checkpoints. Tests that loop over rows on one engine
 * must undo or allow for what the previous row left.
 */
#include <gtest/gtest.h>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "Engine/CreationFixture.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Models/RecoverySecretEnvelope.h"
#include "Vault/Container/HeaderLocator.h"
#include "support/CreationControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::CreationFixture;
using testing::StepAction;

// Gives the tests two staged files and an existing, empty output folder. Tests that need other
// items call stage() again, which replaces these.
class SinglePackagingFlowTest : public CreationFixture {
protected:
    void SetUp() override {
        CreationFixture::SetUp();
        // The contents matter to later sums: "# not" is 5 bytes, and "içerik" is 7 bytes in UTF-8
        // because "ç" takes two.
        stage({tree.file("in/belge.txt", "içerik"), tree.file("in/klasör/not.md", "# not")});
        tree.folder("out");
    }
    // The requested path, which is not necessarily the one written: a taken name makes the vault
    // go to a sibling, so several tests read the real path from the reveal call.
    QString destination() { return tree.path("out/Kasa.nv"); }
};

// Runs the verification plans one after the other and checks that every place reporting the
// outcome agrees with the plan. For a background plan it looks twice: once while the check is
// pending, and again after it has settled.
TEST_F(SinglePackagingFlowTest, EachPlanEndsWithItsStatusFigureAndReport) {
    struct Row {
        const char* name;
        const char* mode;
        bool autoVerify;
        qint64 documentBytes;  // the size the staged document is given; 0: as it is
        const char* status;
        OperationVerificationState state;
        VaultVerificationStatus report;
        bool background;
    };
    // The two smart rows sit on both sides of the switch. With 268,435,434 bytes the document, the
    // 5-byte note file and the 16 bytes of secure notes add up to 268,435,455, which is still
    // checked inline. One byte more makes 268,435,456, and the check moves to the background.
    const Row rows[] = {
        {"auto-verify off", "İşlem içinde", false, 0, "Kasa hazır.", OperationVerificationState::skipped,
         VaultVerificationStatus::notRun, false},
        {"inline", "İşlem içinde", true, 0, "Kasa hazır.", OperationVerificationState::verified,
         VaultVerificationStatus::verified, false},
        {"background", "Arka planda", true, 0, "Kasa hazır. Doğrulama arka planda.",
         OperationVerificationState::pending, VaultVerificationStatus::notRun, true},
        // The plan weighs the files as packed (the document and the 5-byte note file) and the notes.
        {"smart at the threshold", "Akıllı", true, 268'435'455 - 16 - 5, "Kasa hazır.",
         OperationVerificationState::verified, VaultVerificationStatus::verified, false},
        {"smart one byte over", "Akıllı", true, 268'435'456 - 16 - 5, "Kasa hazır. Doğrulama arka planda.",
         OperationVerificationState::pending, VaultVerificationStatus::notRun, true},
    };
    // The rows share one engine and one staged document. A resize is not undone, so the rows with
    // 0, which take the document as it is, have to come before those that set a size.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setMode(row.mode, row.autoVerify);
        // Zeros, and a sparse file: large to weigh, quick to pack and to verify.
        if (row.documentBytes) ASSERT_TRUE(QFile::resize(tree.path("in/belge.txt"), row.documentBytes));
        // Set again for each row because finishing a packaging clears the notes. Without them the
        // smart rows would weigh 16 bytes less and both would fall below the switch.
        nuvra::testing::CreationControllerTestPeer::setSecureNotes(
            engine().creation(), QStringLiteral("0123456789abcdef"));  // 16 bytes of input
        // History carries over from row to row, so entries are counted from here: one more for the
        // creation and, after a background check, a second.
        const qsizetype historyBefore = engine().history().operationHistory().size();
        workspace.revealCalls.clear();
        QList<double> fractions;
        // The value is optional, and the signal may also announce that it has gone, so empty
        // values are skipped and the list holds just the fractions shown.
        QObject::connect(&engine().operations(), &OperationController::progressValueChanged, &engine(), [&] {
            if (engine().operations().progressValue()) fractions << *engine().operations().progressValue();
        });

        single(destination());
        // value() yields an empty string when nothing was revealed, so a failed packaging reaches
        // the assertion below, which prints the alert's text, instead of reading past the end of a
        // list.
        const QString vault = workspace.revealCalls.value(0).value(0);
        // The lambda writes to a list that lives for this row, while the engine lives on, so the
        // connection must end here. It comes before the first assertion that could leave the test,
        // and it keeps the background check's progress out of the list.
        QObject::disconnect(&engine().operations(), &OperationController::progressValueChanged, &engine(), nullptr);

        ASSERT_EQ(workspace.revealCalls.size(), 1)
            << engine().operations().appAlert().value_or(AppAlert{}).message.toStdString();
        EXPECT_TRUE(QFileInfo::exists(vault));
        EXPECT_FALSE(engine().operations().isProcessing());
        EXPECT_EQ(engine().operations().statusMessage(), row.status);
        EXPECT_EQ(engine().history().operationHistory().size(), historyBefore + 1);
        EXPECT_EQ(engine().history().operationHistory().first().status, OperationHistoryEntry::Status::succeeded);
        EXPECT_EQ(engine().history().operationHistory().first().path, vault);
        EXPECT_EQ(newestFigure().path, vault);
        EXPECT_EQ(newestFigure().verificationState, row.state);
        ASSERT_TRUE(engine().health().lastHealthReport());
        EXPECT_EQ(engine().health().lastHealthReport()->verificationStatus, row.report);
        // The report made while a background check is pending carries a warning; the other plans,
        // including the one with no check at all, leave it out.
        EXPECT_EQ(engine().health().lastHealthReport()->warningMessage.has_value(), row.background);
        // The registration key is "single:" followed by the path of the vault as written. It must
        // still be there for a background plan, since the check has not been settled yet.
        EXPECT_EQ(nuvra::testing::CreationControllerTestPeer::isBackgroundVerificationRegistered(engine().creation(),
                                                                                                 "single:" + vault),
                  row.background);
        EXPECT_TRUE(engine().creation().secureNotes().isEmpty());  // the open vault was closed, notes with it
        // The staged items stay staged and are listed again for the browser.
        ASSERT_EQ(engine().creation().stagingURLs().size(), 2);
        EXPECT_EQ(engine().openVault().filteredPreviewItems().size(), 2);
        // An inline check adds the second fraction. The whole list is compared, so an extra,
        // missing or repeated value fails the row as well.
        const QList<double> expected =
            row.state == OperationVerificationState::verified ? QList<double>{0.08, 0.96} : QList<double>{0.08};
        EXPECT_EQ(fractions, expected);
        if (row.state == OperationVerificationState::verified) {
            EXPECT_TRUE(engine().operations().lastOperationSummary()->message.startsWith("2 dosya doğrulandı."));
        } else {
            // The notes are no item: the two staged files.
            EXPECT_TRUE(engine().operations().lastOperationSummary()->message.startsWith("2 öğe ile kasa hazırlandı."));
        }
        // Once settled, the check has an entry of its own on top of the creation's, and the
        // status, newest figure and health report move from pending or not run to verified.
        if (row.background) {
            settleBackground();
            EXPECT_EQ(engine().history().operationHistory().size(), historyBefore + 2);
            EXPECT_EQ(engine().history().operationHistory().first().title, "Arka plan doğrulaması tamamlandı");
            EXPECT_EQ(engine().operations().statusMessage(), "Kasa doğrulandı.");
            EXPECT_EQ(newestFigure().verificationState, OperationVerificationState::verified);
            EXPECT_EQ(engine().health().lastHealthReport()->verificationStatus, VaultVerificationStatus::verified);
        }
        EXPECT_TRUE(plaintextCopies().isEmpty());
        EXPECT_TRUE(engine().recovery().recoveryJobs().isEmpty());
        // Frees the name for the next row, which would otherwise be given a sibling such as "Kasa
        // 2.nv".
        QFile::remove(vault);
    }
}

// The creation's record and the background check's record of the same vault count the same things: the
// staged files and their bytes, the notes in neither.
TEST_F(SinglePackagingFlowTest, TheCreationAndItsBackgroundCheckCountTheSameItemsAndBytes) {
    setMode("Arka planda", true);
    StagingSizeSummary sizes;
    // 7 + 5 = 12 bytes. The notes set below are left out of this sum, so a record that counted
    // them would show a larger total.
    sizes.mainBytes = QByteArray("içerik").size() + QByteArray("# not").size();
    setSizes(sizes);
    nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine().creation(), QStringLiteral("gizli bir not"));
    single(destination());
    settleBackground();
    const QList<OperationHistoryEntry>& history = engine().history().operationHistory();
    // Guards the two reads by index below. The newest entry comes first, so the check is at 0 and
    // the creation at 1.
    ASSERT_GE(history.size(), 2);
    const OperationHistoryEntry& checked = history.at(0);
    const OperationHistoryEntry& created = history.at(1);
    EXPECT_EQ(checked.title, "Arka plan doğrulaması tamamlandı");
    EXPECT_EQ(created.title, "Kasa oluşturuldu");
    EXPECT_EQ(created.itemCount, 2);
    EXPECT_EQ(created.itemCount, checked.itemCount);
    EXPECT_EQ(created.totalSize, sizes.mainBytes);
    EXPECT_EQ(created.totalSize, checked.totalSize);
}

// The vault records the Argon2id cost the controller was given, not the chosen mode's.
TEST_F(SinglePackagingFlowTest, TheVaultRecordsTheCostItWasMadeWith) {
    // Picks a mode other than the parameters the fixture works with, so a vault that took its cost
    // from the mode would be told apart by its header.
    engine().creation().chooseArgon2idSecurityMode(Argon2idSecurityMode::high);
    single(destination());
    EXPECT_EQ(HeaderLocator::locate(destination()).parsed.argon2idParameters, testing::kFastParameters);
}

// A finished packaging closes whatever vault was open, and with it the carrier picture and notes staged
// for it, but not its own operation: it never says it is being cancelled.
TEST_F(SinglePackagingFlowTest, AFinishedPackagingNeverShowsItselfCancelling) {
    setMode("İşlem içinde", true);
    nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine().creation(), QStringLiteral("not"));
    // Collects each status as it changes, because a cancelling text shown for a moment would be
    // overwritten by the final status and escape a check made at the end.
    QStringList statuses;
    int cancelling = 0;
    QObject::connect(&engine().operations(), &OperationController::statusMessageChanged, &engine(),
                     [&] { statuses << engine().operations().statusMessage(); });
    QObject::connect(&engine().operations(), &OperationController::isCancellingChanged, &engine(), [&] {
        // The signal also fires when the flag drops, so just the changes to true are counted.
        if (engine().operations().isCancelling()) ++cancelling;
    });

    single(destination());

    EXPECT_EQ(cancelling, 0);
    EXPECT_TRUE(statuses.filter(QStringLiteral("İptal")).isEmpty()) << statuses.join(" | ").toStdString();
    EXPECT_EQ(engine().operations().statusMessage(), "Kasa hazır.");
    EXPECT_TRUE(engine().creation().secureNotes().isEmpty());
    ASSERT_FALSE(engine().history().operationHistory().isEmpty());
    EXPECT_EQ(engine().history().operationHistory().first().status, OperationHistoryEntry::Status::succeeded);
}

// The password is handed over with blanks and a line break around it. If packing and checking
// treated it differently, the hidden volume would not open and hiddenVolumeVerified would be
// false, so both modes are tried. The space inside "gizli parola" is not at the edge and belongs
// to the password.
TEST_F(SinglePackagingFlowTest, AHiddenPasswordIsTrimmedForThePackingAndForBothChecks) {
    stage({tree.file("main/a.txt", "ana")},
          {tree.file("hidden/b.txt", "gizli içerik"), tree.file("hidden/c.txt", "c")});
    for (const char* mode : {"İşlem içinde", "Arka planda"}) {
        SCOPED_TRACE(mode);
        setMode(mode);
        workspace.revealCalls.clear();
        single(destination(), "parola-1", "  gizli parola \n");
        const QString vault = workspace.revealCalls.value(0).value(0);
        settleBackground();
        // settleBackground() runs in both modes, but the later text appears only where a check was
        // left to the background. The mode is compared through string_view because comparing the
        // bare pointers would not compare the text.
        EXPECT_EQ(engine().operations().statusMessage(),
                  QString::fromUtf8(std::string_view(mode) == "İşlem içinde" ? "Kasa hazır." : "Kasa doğrulandı."));
        ASSERT_TRUE(engine().health().lastHealthReport());
        EXPECT_TRUE(engine().health().lastHealthReport()->hiddenVolumeVerified);
        // One main file and two hidden ones: the report adds up both volumes.
        EXPECT_EQ(engine().health().lastHealthReport()->fileCount, 3);
        // Fields 0 to 5 are the first six words, which leaves out the rest of the message.
        EXPECT_EQ(engine().operations().lastOperationSummary()->message.section(' ', 0, 5),
                  "Ana kasa ve gizli bölüm doğrulandı.");
        EXPECT_EQ(newestFigure().verificationState, OperationVerificationState::verified);
        EXPECT_TRUE(plaintextCopies().isEmpty());
        QFile::remove(vault);
    }
}

// Hidden items staged while no hidden password is given are not written, so no record counts them; a
// staged folder counts by the files the vault holds, as its verification counts them.
TEST_F(SinglePackagingFlowTest, TheSummaryAndTheHistoryCountWhatTheVaultHolds) {
    for (const char* name : {"set/a.txt", "set/b.txt", "set/c.txt"}) tree.file(name, "x");
    // Two staged items hold four files: rapor.bin and the three in "set". A count of 2 would mean
    // the folder was taken as one item, and 5 would mean the unwritten hidden file was included.
    stage({tree.file("big/rapor.bin", "büyük"), tree.path("set")}, {tree.file("hidden/gizli.txt", "gizli")});
    struct Row {
        const char* mode;
        bool autoVerify;
        const char* head;
    };
    const Row rows[] = {
        {"İşlem içinde", false, "4 öğe ile kasa hazırlandı."},
        {"İşlem içinde", true, "4 dosya doğrulandı."},
        {"Arka planda", true, "4 öğe ile kasa hazırlandı."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + (row.autoVerify ? "" : ", no check"));
        setMode(row.mode, row.autoVerify);
        workspace.revealCalls.clear();
        single(destination(), "parola-1", "");
        const QString vault = workspace.revealCalls.value(0).value(0);
        ASSERT_FALSE(vault.isEmpty()) << engine().operations().appAlert().value_or(AppAlert{}).message.toStdString();
        // Taken as a copy before the background check settles, so first() stays the creation's
        // entry for the comparisons below.
        const QList<OperationHistoryEntry> history = engine().history().operationHistory();
        ASSERT_FALSE(history.isEmpty());
        EXPECT_EQ(history.first().title, "Kasa oluşturuldu");
        EXPECT_EQ(history.first().itemCount, 4);
        EXPECT_TRUE(history.first().message.startsWith(QString::fromUtf8(row.head)))
            << history.first().message.toStdString();
        ASSERT_TRUE(engine().operations().lastOperationSummary());
        EXPECT_EQ(engine().operations().lastOperationSummary()->itemCount, 4);
        EXPECT_EQ(engine().operations().lastOperationSummary()->message, history.first().message);
        EXPECT_EQ(newestFigure().itemCount, 4);
        ASSERT_TRUE(engine().health().lastHealthReport());
        EXPECT_EQ(engine().health().lastHealthReport()->fileCount, 4);
        EXPECT_FALSE(engine().health().lastHealthReport()->isHiddenVolume);
        settleBackground();
        // For the background row the newest entry is now the check's, for the others it is still
        // the creation's; both must say 4.
        EXPECT_EQ(engine().history().operationHistory().first().itemCount, 4);
        QFile::remove(vault);
    }
}

// The file already at the destination is compared by hash before and after. The new vault goes to
// "Kasa 2.nv", and the reveal, summary, health report and figure must all name that path rather
// than the requested one.
TEST_F(SinglePackagingFlowTest, ATakenDestinationKeepsItsBytesAndTheVaultTakesTheSiblingName) {
    setMode("İşlem içinde");
    const QString taken = tree.file("out/Kasa.nv", "önceki dosya");
    const QByteArray before = sha256(taken);
    single(destination());
    EXPECT_EQ(sha256(taken), before);
    const QString sibling = tree.path("out/Kasa 2.nv");
    EXPECT_EQ(workspace.revealCalls, QList<QStringList>{{sibling}});
    EXPECT_EQ(engine().operations().lastOperationSummary()->path, sibling);
    EXPECT_EQ(engine().health().lastHealthReport()->archivePath, sibling);
    EXPECT_EQ(newestFigure().path, sibling);
}

// Tries requests that are turned down before any work starts. Status, history, recovery jobs and
// disk must be as they were; an alert, where the row expects one, is the sole trace.
TEST_F(SinglePackagingFlowTest, RefusalsBeginNothing) {
    struct Row {
        const char* name;
        QStringList staged;
        const char* password;
        const char* hidden;
        const char* alertTitle;  // none: nothing at all happens
        const char* alertMessage = nullptr;
        QStringList hiddenStaged = {};
    };
    const QString file = tree.file("x.txt", "x");
    // Passwords are judged after trimming: "  " counts as none given, and " parola " equals
    // "parola".
    const Row rows[] = {
        {"nothing staged", {}, "parola", "", nullptr},
        {"no password and no key file", {file}, "  ", "", "Şifreleri kontrol edin"},
        {"hidden equals main once trimmed", {file}, "parola", " parola ", "Şifreleri kontrol edin"},
        // Said as what is missing, never as a selected file gone, and with no job to retry.
        {"a hidden password with neither hidden files nor notes",
         {file},
         "parola",
         "gizli",
         "Kasa Oluşturma",
         VaultCreationRules::kEmptyHiddenVolumeMessage},
        // Hidden items are written only with a hidden password: without one the vault would hold nothing.
        {"hidden items alone without a hidden password",
         {},
         "parola",
         "  ",
         "Kasa Oluşturma",
         VaultCreationRules::kNothingToWriteMessage,
         {file}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        stage(row.staged, row.hiddenStaged);
        // The engine is shared by the rows, so the previous row's alert is cleared first;
        // otherwise it could pass for this row's.
        OperationControllerTestPeer::setAppAlert(engine().operations(), std::nullopt);
        const QString status = engine().operations().statusMessage();
        single(destination(), row.password, row.hidden);
        EXPECT_FALSE(engine().operations().isProcessing());
        EXPECT_EQ(engine().operations().statusMessage(), status);
        EXPECT_EQ(engine().operations().appAlert().has_value(), row.alertTitle != nullptr);
        if (row.alertTitle) {
            EXPECT_EQ(engine().operations().appAlert()->title, row.alertTitle);
        }
        if (row.alertMessage) {
            EXPECT_EQ(engine().operations().appAlert()->message, localized(row.alertMessage));
        }
        EXPECT_TRUE(engine().history().operationHistory().isEmpty());
        EXPECT_TRUE(engine().recovery().recoveryJobs().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(destination()));
    }
}

// Every step of the job, failed and cancelled, with the requested name taken so that the vault the
// worker writes is "Kasa 2.nv".
TEST_F(SinglePackagingFlowTest, FailuresAndCancellationsAtEveryStepLeaveOneEntryAndOneJob) {
    // Seven steps with two actions make 14 runs, each with an engine of its own. The inline mode
    // is needed for the decryption and validation steps to be reached within the awaited job.
    setMode("İşlem içinde");
    const QString taken = tree.file("out/Kasa.nv", "önceki dosya");
    const QByteArray takenBytes = sha256(taken);
    const QString written = tree.path("out/Kasa 2.nv");
    stage({tree.file("in/belge.txt", "içerik")}, {tree.file("in/gizli.txt", "gizli")});
    const CreationStep steps[] = {CreationStep::packaging,       CreationStep::namingMain,
                                  CreationStep::mainDecryption,  CreationStep::mainValidation,
                                  CreationStep::namingHidden,    CreationStep::hiddenDecryption,
                                  CreationStep::hiddenValidation};
    for (const CreationStep step : steps) {
        for (const StepAction action : {StepAction::fail, StepAction::cancel}) {
            const bool cancelled = action == StepAction::cancel;
            // Packaging is the one step at which no vault exists under its final name yet; from
            // namingMain on, the file is there and stays.
            const bool vaultWritten = step != CreationStep::packaging;
            SCOPED_TRACE(std::to_string(int(step)) + (cancelled ? " cancelled" : " failed"));
            // A new engine on emptied lists, so each row's entry and job are its own.
            store().setValue("operationHistory", QByteArray("[]"));
            store().setValue("recoveryJobs", QByteArray("[]"));
            // A vault left by the previous run would take the sibling name too, and would make the
            // existence check below true for the packaging step.
            QFile::remove(written);
            // This local hides the fixture's engine(), which is why the staged lists are fetched
            // through this->engine().
            ArchiveEngine& engine = makeEngine();
            engine.workspace().use(&workspace);
            nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine.creation(),
                                                                       this->engine().creation().stagingURLs());
            // The hidden volume only where its steps are tested: each one costs two more key derivations.
            const bool hidden = step >= CreationStep::namingHidden;
            nuvra::testing::CreationControllerTestPeer::setHiddenStagingURLs(
                engine.creation(), hidden ? this->engine().creation().hiddenStagingURLs() : QStringList());
            // Replaced on each run, with both values captured by copy because the hook outlives
            // this pass of the loop. Steps other than the chosen one go through untouched.
            engineHooks().setCreationCheckpoint([step, cancelled](CreationStep reached) {
                if (reached != step) return;
                if (cancelled) {
                    // Cancels the job's own token and lets throwIfCancelled() raise, so the engine
                    // sees a real cancellation rather than a vault error.
                    CancellationToken::current().cancel();
                    throwIfCancelled();
                }
                throw ArchiveError(ArchiveError::invalidArchiveEntry);
            });
            workspace.revealCalls.clear();

            QCoro::waitFor(engine.creation().startSinglePackaging(
                {destination(), test::secret("parola-1"), test::secret(hidden ? "gizli-2" : ""), std::nullopt, {}}));

            EXPECT_FALSE(engine.operations().isProcessing());
            EXPECT_EQ(QFileInfo::exists(written), vaultWritten);  // a written vault is never removed
            EXPECT_EQ(sha256(taken), takenBytes);
            EXPECT_TRUE(plaintextCopies().isEmpty());
            EXPECT_TRUE(workspace.revealCalls.isEmpty());
            ASSERT_EQ(engine.history().operationHistory().size(), 1);
            const OperationHistoryEntry& entry = engine.history().operationHistory().first();
            EXPECT_EQ(entry.kind, OperationSummary::Kind::created);
            EXPECT_EQ(entry.status, OperationHistoryEntry::Status::failed);
            // A failure after the vault was written points the entry and the job to "Kasa 2.nv". A
            // failure during packaging, or a cancellation at whichever step, points them to the
            // requested "Kasa.nv".
            const bool namesWritten = vaultWritten && !cancelled;
            EXPECT_EQ(entry.path, namesWritten ? written : destination());
            ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
            const RecoveryJobRecord& job = engine.recovery().recoveryJobs().first()->record();
            // The key is built from the requested name in every run, even when the job's path is
            // the written sibling.
            EXPECT_EQ(job.dedupeKey, "single-pack:" + destination());
            EXPECT_EQ(job.title, "Kasa oluşturmayı yeniden dene");
            EXPECT_EQ(job.path, namesWritten ? written : destination());
            const auto* payload = job.payload.get<SinglePackagingRecoveryPayload>();
            ASSERT_TRUE(payload && payload->secretAccount);
            // The payload holds just an account name; the passwords and notes are looked up under
            // it in the queue. The hidden password must be present even when it is empty.
            const RecoverySecrets* secrets = engine.recoveryQueue().transientRecoverySecrets(*payload->secretAccount);
            ASSERT_TRUE(secrets && secrets->secondaryPassword && secrets->secureNotes);
            EXPECT_EQ(test::text(*secrets->secondaryPassword), hidden ? "gizli-2" : "");
            // History marks both outcomes as failed, so the title and message tell them apart. A
            // cancellation leaves its own status and no alert, while a failure returns to the idle
            // status and repeats the entry's message in an alert.
            if (cancelled) {
                EXPECT_EQ(entry.title, "Kasa oluşturma iptal edildi");
                EXPECT_EQ(entry.message, "İşlem kullanıcı tarafından durduruldu.");
                EXPECT_EQ(engine.operations().statusMessage(), "İşlem iptal edildi.");
                EXPECT_FALSE(engine.operations().appAlert());
            } else {
                EXPECT_EQ(entry.title, "Kasa oluşturulamadı");
                EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
                ASSERT_TRUE(engine.operations().appAlert());
                EXPECT_EQ(engine.operations().appAlert()->title, "Kasa oluşturulamadı");
                EXPECT_EQ(engine.operations().appAlert()->message, entry.message);
                EXPECT_EQ(entry.message.contains(written), vaultWritten);
            }
            // value(0) gives a default figure when none was recorded, which is how the runs
            // without a written and failed vault come to expect empty fields.
            const OperationPerformanceMetric figure = engine.operations().recentPerformanceMetrics().value(0);
            EXPECT_EQ(figure.verificationState,
                      namesWritten ? std::optional(OperationVerificationState::failed) : std::nullopt);
            EXPECT_EQ(figure.path, namesWritten ? std::optional(written) : std::nullopt);
        }
    }
}

// The counterpart of the cancelled runs above: the same word arrives as an ArchiveError while the
// token was not cancelled, so it must be reported like any other failure, alert included.
TEST_F(SinglePackagingFlowTest, TheVaultErrorCancelledIsAFailureNotACancellation) {
    setMode("İşlem içinde");
    // The step is ignored, so the first checkpoint reached already throws.
    engineHooks().setCreationCheckpoint([](CreationStep) { throw ArchiveError(ArchiveError::cancelled); });
    single(destination());
    EXPECT_EQ(engine().operations().statusMessage(), "Bekleniyor...");
    EXPECT_EQ(engine().history().operationHistory().first().title, "Kasa oluşturulamadı");
    EXPECT_TRUE(engine().operations().appAlert());
}

}  // namespace
}  // namespace nuvra
