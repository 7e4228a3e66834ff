/*
 * Follows background checks of a vault through replacement, quitting and failure. SetUp makes one
 * real vault with automatic checking off; the tests then register checks, either by scheduling
 * real jobs or by starting and finishing a registration by hand. The gate must be set before a job
 * is scheduled and opened before waiting on that job, or it never gets past its first step.
 * Results are read from the registry, the operation history, the status line and the decrypted
 * copies left behind.
 */
#include <gtest/gtest.h>

#include <future>

#include "Engine/CreationFixture.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/VaultClosing.h"
#include "support/CreationControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::CreationFixture;

class BackgroundVerificationTest : public CreationFixture {
protected:
    void SetUp() override {
        CreationFixture::SetUp();
        setMode("İşlem içinde", false);  // the vaults are made without a check of their own
        stage({tree.file("in/a.txt", "içerik a"), tree.file("in/b.txt", "içerik bb")});
        tree.folder("out");
        single(tree.path("out/Kasa.nv"));
        vault = tree.path("out/Kasa.nv");
    }

    // The default password is the one single() makes the vault with, so another argument gives a
    // check that must fail. outputSize is read from disk, so the vault has to exist first.
    CreationController::BackgroundVerificationRequest request(const QString& password = "parola-1") const {
        CreationController::BackgroundVerificationRequest r;
        r.vaultPath = vault;
        r.password = test::secret(password);
        r.itemCount = 2;
        r.totalInputSize = 17;
        r.outputSize = QFileInfo(vault).size();
        return r;
    }
    // Holds every verification job at its first step until `open` is called.
    void gateVerifications() {
        // After this method returns, m_gate alone owns the promise and the checkpoint holds just
        // the future. That future is shared because two scheduled jobs may wait on it at once.
        auto gate = std::make_shared<std::promise<void>>();
        m_gate = gate;
        auto shared = std::make_shared<std::shared_future<void>>(gate->get_future().share());
        engineHooks().setCreationCheckpoint([shared](CreationStep step) {
            if (step == CreationStep::namingMain) shared->wait();
        });
    }
    // The checkpoint stays installed, but its future is now ready, so later jobs pass straight
    // through. The reset turns a second call into a no-op; setting the same promise twice would
    // throw.
    void open() {
        if (m_gate) m_gate->set_value();
        m_gate.reset();
    }

    QString vault;

private:
    std::shared_ptr<std::promise<void>> m_gate;
};

TEST_F(BackgroundVerificationTest, ReplacingAKeysTaskLeavesTheOldOneUnrecorded) {
    gateVerifications();
    const QString key = "single:" + vault;
    const qsizetype before = engine().history().operationHistory().size();
    engine().creation().scheduleBackgroundVerification(request());
    engine().creation().scheduleBackgroundVerification(request());  // cancels the first, which is still held
    EXPECT_TRUE(
        nuvra::testing::CreationControllerTestPeer::isBackgroundVerificationRegistered(engine().creation(), key));
    open();
    // This returns as soon as the registry is empty. Had the first task's end removed the second's
    // entry, the count below could be read before the second had recorded anything.
    settleBackground();
    // Only the second records; the first's end did not unregister the second early.
    EXPECT_EQ(engine().history().operationHistory().size(), before + 1);
    EXPECT_EQ(engine().history().operationHistory().first().title, "Arka plan doğrulaması tamamlandı");
    EXPECT_TRUE(plaintextCopies().isEmpty());
}

TEST_F(BackgroundVerificationTest, AFinishingTaskRemovesOnlyItsOwnRegistration) {
    const QString key = "single:" + vault;
    const TaskHandle newer = engine().creation().startBackgroundVerification(key);  // stands for a newer task
    // The key matches but the token is empty, so removal has to compare the token as well as the
    // key.
    engine().creation().finishBackgroundVerification(key, TaskHandle());            // an older task's token
    EXPECT_TRUE(
        nuvra::testing::CreationControllerTestPeer::isBackgroundVerificationRegistered(engine().creation(), key));
    engine().creation().finishBackgroundVerification(key, newer);
    EXPECT_FALSE(
        nuvra::testing::CreationControllerTestPeer::isBackgroundVerificationRegistered(engine().creation(), key));
}

TEST_F(BackgroundVerificationTest, QuittingEmptiesTheRegistryAndRecordsNothing) {
    gateVerifications();
    const qsizetype before = engine().history().operationHistory().size();
    engine().creation().scheduleBackgroundVerification(request());
    engine().creation().scheduleBatchBackgroundVerification({{vault, 17, QFileInfo(vault).size()}},
                                                            test::secret("parola-1"), std::nullopt, tree.path("out"));
    EXPECT_TRUE(engine().creation().hasBackgroundVerifications());
    // Both jobs are still held at the gate, so the registry must be emptied by the cancelling
    // itself, not by the jobs ending.
    engine().closing().cancelAllTasks();
    EXPECT_FALSE(engine().creation().hasBackgroundVerifications());
    open();
    // With the registry already empty, settleBackground would return at once. The pause gives the
    // released jobs time to write a record they should not, and the next wait lets any decrypted
    // copies disappear.
    QTest::qWait(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plaintextCopies().isEmpty(); }, 60'000));
    EXPECT_EQ(engine().history().operationHistory().size(), before);
    EXPECT_FALSE(engine().creation().hasBackgroundVerifications());
}

// Quitting asks first only while it would cut work short: a foreground operation until its flow has ended (a
// cancelled one too), or a background verification.
TEST_F(BackgroundVerificationTest, QuittingCutsShortAForegroundOperationOrAVerificationOnly) {
    ArchiveEngine& e = engine();
    const QString key = "single:" + vault;
    // Starts an operation and returns the closure that ends it. Cancelling alone does not end it,
    // so the cancelled row must still count as work at stake until end() runs.
    const auto foreground = [&e](bool cancel) {
        const TaskHandle task = e.runner().begin({QStringLiteral("Kasa hazırlanıyor...")}).task;
        if (cancel) e.closing().cancelCurrentOperation();
        return std::function<void()>([&e, task] {
            OperationEnding ending(OperationOutcome::finished);
            ending.status = QStringLiteral("Bekleniyor...");
            e.runner().end(task, std::move(ending));
        });
    };
    const struct {
        const char* row;
        std::function<std::function<void()>()> start;
    } rows[] = {
        {"a foreground operation", [&] { return foreground(false); }},
        {"a cancelled operation still ending", [&] { return foreground(true); }},
        {"a background verification",
         [&] {
             const TaskHandle task = e.creation().startBackgroundVerification(key);
             return std::function<void()>([&e, key, task] { e.creation().finishBackgroundVerification(key, task); });
         }},
    };
    // An idle engine is the baseline. Every row has to return to it, or the next row's first check
    // could pass because of work left over from the row before.
    EXPECT_FALSE(e.closing().quittingCutsWorkShort());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        const std::function<void()> finish = row.start();
        EXPECT_TRUE(e.closing().quittingCutsWorkShort());
        finish();
        EXPECT_FALSE(e.closing().quittingCutsWorkShort());
    }
}

TEST_F(BackgroundVerificationTest, AFailureIsRecordedWithoutAlertOrJob) {
    const struct {
        const char* name;
        bool batch;
    } rows[] = {{"single", false}, {"batch", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype before = engine().history().operationHistory().size();
        if (row.batch) {
            // Both entries name the same vault, yet the run must leave one record, not one per
            // entry, and that record names the vault and not the output folder.
            engine().creation().scheduleBatchBackgroundVerification(
                {{vault, 17, 100}, {vault, 17, 100}}, test::secret("yanlış"), std::nullopt, tree.path("out"));
        } else {
            engine().creation().scheduleBackgroundVerification(request("yanlış"));
        }
        settleBackground();
        ASSERT_EQ(engine().history().operationHistory().size(), before + 1);
        const OperationHistoryEntry& entry = engine().history().operationHistory().first();
        EXPECT_EQ(entry.status, OperationHistoryEntry::Status::failed);
        EXPECT_EQ(entry.title, row.batch ? "Toplu arka plan doğrulaması başarısız" : "Arka plan doğrulaması başarısız");
        EXPECT_EQ(entry.path, vault);
        EXPECT_EQ(engine().operations().statusMessage(),
                  row.batch ? "Toplu arka plan doğrulaması başarısız." : "Arka plan doğrulaması başarısız.");
        EXPECT_FALSE(engine().operations().appAlert());
        EXPECT_TRUE(engine().recovery().recoveryJobs().isEmpty());
        EXPECT_TRUE(plaintextCopies().isEmpty());
    }
}

}  // namespace
}  // namespace nuvra
