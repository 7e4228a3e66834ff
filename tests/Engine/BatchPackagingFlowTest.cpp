/*
 * Runs whole batches, from staged roots to finished vaults, and checks the files, progress,
 * records and retry job they leave. Three roots are staged, and the verification mode decides
 * whether a vault is checked during the batch, afterwards in the background or not at all. The
 * row-driven tests reuse one output folder, so a row that writes vaults deletes them before the
 * next one starts. Failures and cancellations are injected through the creation checkpoint, which
 * counts arrivals at a chosen step. Background checks have to settle before their final records
 * are read.
 */
#include <gtest/gtest.h>

#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "Engine/CreationFixture.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "support/CreationControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::CreationFixture;
using testing::StepAction;

// The size assertion leaves this helper before the loop could index past the shorter list; the
// calling test carries on. The tolerance absorbs rounding in values such as 0.08 + 0.82 / 3.
void expectFractions(const QList<double>& actual, const QList<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

class BatchPackagingFlowTest : public CreationFixture {
protected:
    void SetUp() override {
        CreationFixture::SetUp();
        // Two files whose names collide once the extension changes, and a folder.
        roots = {tree.file("in/report.pdf", "pdf içerik"), tree.file("in/report.docx", "docx içerik!"),
                 QFileInfo(tree.file("in/Photos/a.jpg", "jpeg baytları")).path()};
        stage(roots);
        output = tree.folder("out");
    }
    // Sorted by name, not by root order: a space sorts before a dot, so "report 2.nv" comes ahead
    // of "report.nv", and the capital P puts "Photos.nv" first. Subfolders are left out.
    QStringList vaultNames() const { return QDir(output).entryList(QDir::Files, QDir::Name); }

    // The order fixes the vault names: roots[0] gives report.nv, roots[1] finds that name taken
    // and gives "report 2.nv", and the folder roots[2] gives Photos.nv.
    QStringList roots;
    QString output;
};

TEST_F(BatchPackagingFlowTest, EachPlanMakesOneVaultPerRootAndRevealsThemTogether) {
    struct Row {
        const char* name;
        const char* mode;
        bool autoVerify;
        const char* status;
        OperationVerificationState state;
        const char* headline;
    };
    const Row rows[] = {
        {"auto-verify off", "İşlem içinde", false, "Toplu kasa işlemi tamamlandı.", OperationVerificationState::skipped,
         "3 kasa hazırlandı."},
        {"inline", "İşlem içinde", true, "Toplu kasa işlemi tamamlandı.", OperationVerificationState::verified,
         "3 kasa doğrulandı."},
        {"background", "Arka planda", true, "Toplu kasalar hazır. Doğrulama arka planda.",
         OperationVerificationState::pending, "3 kasa hazırlandı."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setMode(row.mode, row.autoVerify);
        workspace.revealCalls.clear();
        const qsizetype historyBefore = engine().history().operationHistory().size();
        QList<double> fractions;
        // The slot writes to a list that lives for one row, so it must be disconnected before the
        // row ends. Doing so right after the batch also keeps later progress out of the list. An
        // unset progress value is skipped.
        const auto connection =
            QObject::connect(&engine().operations(), &OperationController::progressValueChanged, &engine(), [&] {
                if (engine().operations().progressValue()) fractions << *engine().operations().progressValue();
            });

        // The spaces around the password must do no harm: the inline and background rows still
        // have to verify vaults made with it.
        batch(output, "  parola-1  ");
        QObject::disconnect(connection);

        const QStringList expected{output + "/Photos.nv", output + "/report 2.nv", output + "/report.nv"};
        EXPECT_EQ(vaultNames(), QStringList({"Photos.nv", "report 2.nv", "report.nv"}));
        ASSERT_EQ(workspace.revealCalls.size(), 1)
            << engine().operations().appAlert().value_or(AppAlert{}).message.toStdString();
        // One call shows the three vaults together, in the order of the roots and not in the
        // sorted order of the folder listing.
        EXPECT_EQ(workspace.revealCalls.first(),
                  QStringList({output + "/report.nv", output + "/report 2.nv", output + "/Photos.nv"}));
        EXPECT_EQ(engine().operations().statusMessage(), row.status);
        EXPECT_EQ(engine().history().operationHistory().size(), historyBefore + 1);
        EXPECT_EQ(engine().history().operationHistory().first().kind, OperationSummary::Kind::batchCreated);
        EXPECT_EQ(engine().history().operationHistory().first().path, output);
        EXPECT_TRUE(engine().operations().lastOperationSummary()->message.startsWith(row.headline));
        EXPECT_EQ(newestFigure().path, output);
        EXPECT_EQ(newestFigure().verificationState, row.state);
        // Has to be read before settleBackground, which waits until no registration is left.
        EXPECT_EQ(nuvra::testing::CreationControllerTestPeer::isBackgroundVerificationRegistered(engine().creation(),
                                                                                                 "batch:" + output),
                  row.state == OperationVerificationState::pending);
        // With inline checking each vault is packed and checked before the next is packed, so the
        // two scales alternate: 0.08 for packing the first, 0.40 once it is checked, then about
        // 0.353 for packing the second, 0.68, about 0.627 and 0.96. The value steps back twice,
        // which is why strictly rising progress is demanded only in the other branch.
        if (row.state == OperationVerificationState::verified) {
            // Packing and checking are separate scales: 0.08 → 0.40 while packing, 0.40 → 0.96 while checking.
            expectFractions(fractions, {0.03, 0.08, 0.40, 0.08 + 0.82 / 3, 0.68, 0.08 + 0.82 * 2 / 3, 0.96});
        } else {
            expectFractions(fractions, {0.03, 0.08, 0.08 + 0.82 / 3, 0.08 + 0.82 * 2 / 3});
            for (qsizetype i = 1; i < fractions.size(); ++i) EXPECT_LT(fractions[i - 1], fractions[i]);
        }
        settleBackground();
        // The background check adds its own record on top of the batch's and turns the newest
        // figure from pending to verified, so these values differ from the ones read before
        // settling.
        if (row.state == OperationVerificationState::pending) {
            EXPECT_EQ(engine().history().operationHistory().first().title, "Toplu arka plan doğrulaması tamamlandı");
            EXPECT_EQ(engine().operations().statusMessage(), "Toplu kasalar doğrulandı.");
            EXPECT_EQ(newestFigure().verificationState, OperationVerificationState::verified);
        }
        EXPECT_TRUE(plaintextCopies().isEmpty());
        EXPECT_TRUE(engine().recovery().recoveryJobs().isEmpty());
        // Vaults left here would take the names the next row expects, and its new ones would be
        // numbered differently.
        for (const QString& vault : expected) QFile::remove(vault);
    }
}

TEST_F(BatchPackagingFlowTest, RefusalsBeginNothing) {
    struct Row {
        const char* name;
        QStringList main;
        QStringList hidden;
        QString notes;
        const char* password;
        const char* title;
    };
    // Each row stages its own lists and sets its own notes, so nothing carries over from the row
    // before. Notes made of spaces still count as notes, while a password of spaces and a line
    // break counts as none.
    const Row rows[] = {
        {"one item", {roots[0]}, {roots[1]}, {}, "parola", "Toplu Kasa"},
        {"hidden items", roots, {roots[1]}, {}, "parola", "Toplu Kasa"},
        {"notes of spaces", roots, {}, "   ", "parola", "Toplu Kasa"},
        {"no password", roots, {}, {}, " \n ", "Şifreleri kontrol edin"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        stage(row.main, row.hidden);
        nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine().creation(), row.notes);
        batch(output, row.password);
        EXPECT_FALSE(engine().operations().isProcessing());
        ASSERT_TRUE(engine().operations().appAlert());
        EXPECT_EQ(engine().operations().appAlert()->title, row.title);
        EXPECT_TRUE(engine().history().operationHistory().isEmpty());
        EXPECT_TRUE(vaultNames().isEmpty());
    }
}

// The staging summary is reused only when it holds every root's own key; otherwise the roots are measured.
// Those sizes only weigh the verification plan, before anything is packed: the records count what the vaults
// hold, whatever the summary said.
TEST_F(BatchPackagingFlowTest, TheStagingSummaryIsReusedOnlyWhenItDescribesTheseRoots) {
    // This mode picks between inline and background checking by size, so the resulting state tells
    // which sizes were used: verified means the 38 measured bytes, pending means the 300,000,000
    // from the summary.
    setMode("Akıllı", true);
    const qint64 measured = 11 + 13 + 14;  // UTF-8 bytes of the three files
    StagingSizeSummary others;             // as many entries as roots, none of them ours
    // The total is large on purpose. If matching the number of entries were enough for reuse, this
    // row would end up pending instead of verified.
    others.mainBytes = 300'000'000;
    others.mainBytesByPath = {{"/elsewhere/a", 1}, {"/elsewhere/b", 2}, {"/elsewhere/c", 3}};
    // Our keys with figures the walk would not find, over the inline bound: proves nothing was walked.
    StagingSizeSummary ours;
    ours.mainBytes = 300'000'000;
    for (int i = 0; i < 3; ++i) ours.mainBytesByPath.insert(VaultCreationRules::stagingSizeKey(roots[i]), 100'000'000);
    // Same keys and figures as the row above, so the flag alone must force the measuring.
    StagingSizeSummary calculating = ours;
    calculating.isCalculating = true;
    const struct {
        const char* name;
        StagingSizeSummary summary;
        OperationVerificationState plan;
    } rows[] = {{"other roots", others, OperationVerificationState::verified},
                {"these roots", ours, OperationVerificationState::pending},
                {"still calculating", calculating, OperationVerificationState::verified}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setSizes(row.summary);
        // Makes sure the summary set here is still in place when the batch starts; otherwise the
        // row would prove nothing.
        ASSERT_EQ(engine().creation().stagingSizeSummary(), row.summary);
        batch(output);
        ASSERT_TRUE(engine().operations().lastOperationSummary());
        EXPECT_EQ(newestFigure().verificationState, row.plan);
        EXPECT_EQ(engine().operations().lastOperationSummary()->totalSize, measured);
        EXPECT_EQ(newestFigure().inputBytes, measured);
        settleBackground();
        for (const QString& name : vaultNames()) QFile::remove(output + '/' + name);
    }
}

TEST_F(BatchPackagingFlowTest, AnErrorEndsTheWholeBatchAndKeepsTheVaultsWritten) {
    setMode("İşlem içinde");
    struct Row {
        const char* name;
        CreationStep step;
        StepAction action;
        QStringList left;         // vaults in the folder afterwards
        const char* failedVault;  // named by the records, for a check that failed
    };
    // The fault always hits the second root, so Photos.nv is never made. A packing fault leaves
    // just the first vault, with nothing of the second under its final name. A fault while
    // checking leaves both, because the second was already written. A cancelled check names no
    // failed vault, although it stops at the same step as a failed decryption.
    const Row rows[] = {
        {"packing the second fails", CreationStep::packaging, StepAction::fail, {"report.nv"}, nullptr},
        {"packing the second is cancelled", CreationStep::packaging, StepAction::cancel, {"report.nv"}, nullptr},
        {"naming the second's copy fails",
         CreationStep::namingMain,
         StepAction::fail,
         {"report 2.nv", "report.nv"},
         "report 2.nv"},
        {"decrypting the second fails",
         CreationStep::mainDecryption,
         StepAction::fail,
         {"report 2.nv", "report.nv"},
         "report 2.nv"},
        {"validating the second fails",
         CreationStep::mainValidation,
         StepAction::fail,
         {"report 2.nv", "report.nv"},
         "report 2.nv"},
        {"checking the second is cancelled",
         CreationStep::mainDecryption,
         StepAction::cancel,
         {"report 2.nv", "report.nv"},
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The new engine must start with empty records, or the counts of one below would include
        // earlier rows. The local engine hides the fixture's accessor, and stage() and batch() act
        // on the fixture's engine, so staging and starting are done directly here.
        store().setValue("operationHistory", QByteArray("[]"));
        store().setValue("recoveryJobs", QByteArray("[]"));
        ArchiveEngine& engine = makeEngine();
        engine.workspace().use(&workspace);
        nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine.creation(), roots);
        auto seen = std::make_shared<std::atomic<int>>(0);
        const CreationStep step = row.step;
        const bool cancel = row.action == StepAction::cancel;
        // Other steps return before the counter is touched, so it counts arrivals at the chosen
        // step alone. The hook shares ownership of the counter and copies its other values, so it
        // stays valid after this row's locals are gone.
        engineHooks().setCreationCheckpoint([step, cancel, seen](CreationStep reached) {
            if (reached != step || ++*seen != 2) return;
            if (cancel) {
                // Cancelling the current token before throwing makes the engine see a real
                // cancellation and not just an error.
                CancellationToken::current().cancel();
                throwIfCancelled();
            }
            throw ArchiveError(ArchiveError::invalidArchiveEntry);
        });
        workspace.revealCalls.clear();

        QCoro::waitFor(engine.creation().startBatchPackaging({output, test::secret("parola-1"), std::nullopt, {}}));

        EXPECT_EQ(vaultNames(), row.left);
        EXPECT_TRUE(plaintextCopies().isEmpty());
        EXPECT_TRUE(workspace.revealCalls.isEmpty());
        ASSERT_EQ(engine.history().operationHistory().size(), 1);
        const OperationHistoryEntry& entry = engine.history().operationHistory().first();
        EXPECT_EQ(entry.kind, OperationSummary::Kind::batchCreated);
        EXPECT_EQ(entry.status, OperationHistoryEntry::Status::failed);
        // A failed check points the records at the vault concerned; a packing fault or a
        // cancellation points them at the output folder. The retry job is keyed by the folder in
        // either case.
        const QString failed = row.failedVault ? output + '/' + row.failedVault : QString();
        EXPECT_EQ(entry.path, row.failedVault ? failed : output);
        ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
        const RecoveryJobRecord& job = engine.recovery().recoveryJobs().first()->record();
        EXPECT_EQ(job.dedupeKey, "batch-pack:" + output);
        EXPECT_EQ(job.title, "Toplu kasa işlemini yeniden dene");
        EXPECT_EQ(job.message, row.failedVault ? QString(row.failedVault) : QString("out"));
        const auto* payload = job.payload.get<BatchPackagingRecoveryPayload>();
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->roots.size(), 3u);  // every root, the written ones too
        if (cancel) {
            EXPECT_EQ(entry.title, "Toplu kasa işlemi iptal edildi");
            EXPECT_EQ(engine.operations().statusMessage(), "İşlem iptal edildi.");
            EXPECT_FALSE(engine.operations().appAlert());
        } else {
            EXPECT_EQ(entry.title, "Toplu kasa işlemi başarısız");
            EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
            ASSERT_TRUE(engine.operations().appAlert());
            EXPECT_EQ(engine.operations().appAlert()->title, "Kasa oluşturulamadı");
            EXPECT_EQ(engine.operations().appAlert()->message, entry.message);
            if (row.failedVault) {
                EXPECT_TRUE(entry.message.contains(failed));
                // value(0) gives a default figure when there is none, so a missing record fails
                // the comparison instead of crashing the test.
                EXPECT_EQ(engine.operations().recentPerformanceMetrics().value(0).verificationState,
                          OperationVerificationState::failed);
            }
        }
        for (const QString& name : vaultNames()) QFile::remove(output + '/' + name);
    }
}

TEST_F(BatchPackagingFlowTest, ACancellationBeforeTheFirstRootWritesNothing) {
    setMode("İşlem içinde");
    setSizes(StagingSizeSummary{});  // not reusable: the batch measures first, then checks
    // batch() would wait for the end, so the flow is started directly. It comes back here while
    // the roots are still being measured, which lets the cancellation land before the first one is
    // packed. Even then a retry job and one history record are left.
    auto flow = engine().creation().startBatchPackaging({output, test::secret("parola-1"), std::nullopt, {}});
    engine().closing().cancelCurrentOperation();
    QCoro::waitFor(flow);
    EXPECT_TRUE(vaultNames().isEmpty());
    EXPECT_EQ(engine().operations().statusMessage(), "İşlem iptal edildi.");
    ASSERT_EQ(engine().recovery().recoveryJobs().size(), 1);
    EXPECT_EQ(engine().recovery().recoveryJobs().first()->record().dedupeKey, "batch-pack:" + output);
    EXPECT_EQ(engine().history().operationHistory().size(), 1);
}

}  // namespace
}  // namespace nuvra
