/*
 * Checks the contract of the operation runner: begin() hands out a stamp holding the operation's
 * task, and end() takes that task with an ending that lists what to publish. One ending reaches
 * several controllers: status, figure, summary and alert go to the operations, the entry to the
 * history, the job to the recovery. The tests fix the order of these steps, how a cancel is told
 * from a failure, and what a flow may still change once a newer operation or the closing of the
 * vault has overtaken it. In most of them the test plays the flow itself by calling begin() and
 * end(), with no real work between.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QUuid>

#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenedVaultFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Models/ArchiveError.h"
#include "Models/RecoverySamples.h"
#include "support/OperationRunnerTestPeer.h"
#include "support/RecoveryControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::OpenedVaultFixture;
using testing::OperationRunnerTestPeer;
using Status = OperationHistoryEntry::Status;

// The start most tests share. Nothing is exported for it; it only gives the runner a title, a
// detail, a first progress value and a kind to show.
const OperationStart kExport{QStringLiteral("Dışa aktarılıyor..."), QStringLiteral("Klasör hazırlanıyor"), 0.04,
                             ForegroundOperationKind::exportAll};

// The status is succeeded even where a test uses the record for a failure or a cancel. The
// ending's outcome has to overrule it, and the checks for a failed history entry depend on that.
OperationRecord exportRecord(const QString& title, const QString& message) {
    return OperationRecord{OperationSummary::Kind::extracted, Status::succeeded, title, message, QStringLiteral("/d/x"),
                           3, 300};
}

// Built on the opened-vault fixture because the refusal test packs and opens a real vault; the
// others need little more than makeEngine().
class OperationRunnerTest : public OpenedVaultFixture {};

// One rule tells every ending a cancel from a failure; each operation names what it is told by. A packaging's
// cancel is told by the error alone; an export's by its task's cancel or its vault's closing too.
TEST(OperationOutcomeRule, AStopIsToldByTheErrorOrTheSignsTheOperationNames) {
    // The error of a stopped task. It means a cancel by itself, without any sign beside it.
    const std::exception_ptr cancel = std::make_exception_ptr(TaskCancelled{});
    const std::exception_ptr fault = std::make_exception_ptr(ArchiveError(ArchiveError::invalidHeader));
    // The archive's own "cancelled" is a failure of the archive, not the task's stop.
    const std::exception_ptr archiveCancel = std::make_exception_ptr(ArchiveError(ArchiveError::cancelled));
    // The rows follow an order of questions. No error means finished, even with both signs set.
    // TaskCancelled means cancelled. Any other error is a cancel only if one of the named signs is
    // set, and a failure otherwise; that is why the same fault appears with three different sets
    // of signs.
    const struct {
        const char* row;
        std::exception_ptr error;
        StopSigns signs;
        OperationOutcome outcome;
    } rows[] = {
        {"work that completed after a stop",
         nullptr,
         {.taskCancelled = true, .vaultClosed = true},
         OperationOutcome::finished},
        {"the task's cancellation, no sign", cancel, {}, OperationOutcome::cancelled},
        {"a packaging's failure after a cancel", fault, {}, OperationOutcome::failed},
        {"the archive's cancelled, no sign", archiveCancel, {}, OperationOutcome::failed},
        {"a failure after the task's cancel", fault, {.taskCancelled = true}, OperationOutcome::cancelled},
        {"an export's failure as its vault closed", fault, {.vaultClosed = true}, OperationOutcome::cancelled},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(OperationRunner::outcomeOf(row.error, row.signs), row.outcome);
    }
    TaskHandle task;
    // This overload takes the task's own cancel as the sign. The same fault is a failure before
    // cancel() and a cancel after it, so the answer depends on when it is asked.
    EXPECT_EQ(OperationRunner::outcomeOf(fault, task), OperationOutcome::failed);
    task.cancel();
    EXPECT_EQ(OperationRunner::outcomeOf(fault, task), OperationOutcome::cancelled);
}

TEST_F(OperationRunnerTest, ASuccessPublishesItsSummaryEntryStatusAndFigureThenFreesTheTask) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    const FlowStamp flow = runner.begin(kExport);
    EXPECT_TRUE(engine.operations().isProcessing());
    EXPECT_EQ(engine.operations().runningOperationKind(), ForegroundOperationKind::exportAll);
    EXPECT_EQ(engine.operations().progressDetail(), "Klasör hazırlanıyor");
    EXPECT_TRUE(OperationRunnerTestPeer::hasTask(runner));
    // Wanted means that neither a cancel nor a closing of the vault has overtaken the flow since
    // its stamp was made.
    EXPECT_TRUE(runner.isStillWanted(flow));

    OperationEnding ending = OperationEnding::succeeded(QStringLiteral("Dışa aktarıldı."),
                                                        exportRecord("Kasa dışa aktarıldı", "3 dosya çıkarıldı."));
    // Given apart from the record although the texts are the same: the summary goes to the
    // operation controller, the record to the history.
    ending.summary = OperationSummary{QUuid::createUuid(), OperationSummary::Kind::extracted, "Kasa dışa aktarıldı",
                                      "3 dosya çıkarıldı.", QStringLiteral("/d/x"), 3, 300, Date::now()};
    // Only adds to the figure the runner makes. The title checked below still comes from the
    // begin, "Dışa aktarılıyor...", not from the ending.
    OperationPerformanceMetric details;
    details.path = QStringLiteral("/d/x");
    details.itemCount = 3;
    ending.figure = details;
    // What the flow publishes besides comes once the status is final and before the task is free.
    bool published = false;
    // Captures locals by reference, which holds because end() calls it before it returns. The flag
    // is needed too: expectations inside a callback that never ran would pass unnoticed.
    ending.publish = [&] {
        EXPECT_FALSE(engine.operations().isProcessing());
        EXPECT_TRUE(OperationRunnerTestPeer::hasTask(runner));
        published = true;
    };
    runner.end(flow.task, std::move(ending));

    EXPECT_TRUE(published);
    EXPECT_FALSE(OperationRunnerTestPeer::hasTask(runner));
    EXPECT_EQ(engine.operations().statusMessage(), "Dışa aktarıldı.");
    // The 0.04 from the begin is cleared, not left standing or raised to 1.
    EXPECT_EQ(engine.operations().progressValue(), std::nullopt);
    ASSERT_TRUE(engine.operations().lastOperationSummary());
    EXPECT_EQ(engine.operations().lastOperationSummary()->title, "Kasa dışa aktarıldı");
    ASSERT_EQ(engine.history().operationHistory().size(), 1);
    const OperationHistoryEntry& entry = engine.history().operationHistory().first();
    EXPECT_EQ(entry.status, Status::succeeded);
    EXPECT_EQ(entry.message, "3 dosya çıkarıldı.");
    EXPECT_EQ(entry.path, "/d/x");
    EXPECT_EQ(entry.itemCount, 3);
    ASSERT_EQ(engine.operations().recentPerformanceMetrics().size(), 1);
    EXPECT_EQ(engine.operations().recentPerformanceMetrics().first().title, "Dışa aktarılıyor...");
    EXPECT_EQ(engine.operations().recentPerformanceMetrics().first().itemCount, 3);
    // A success raises no alert and queues no recovery job.
    EXPECT_FALSE(engine.operations().appAlert());
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
}

TEST_F(OperationRunnerTest, AFailureRecordsTheAlertsMessageQueuesItsJobAndAlertsLast) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    const RecoveryJobRecord job = testing::recoverySamples().front().record;
    const FlowStamp flow = runner.begin(kExport);
    // The record claims succeeded and has no message. The ending has to turn the status into
    // failed and fill in the alert's text, as the history checks below show.
    OperationEnding ending = OperationEnding::failed(
        OperationRecord{OperationSummary::Kind::extracted, Status::succeeded, "Kasa dışa aktarılamadı", {}, "/d/x"},
        OperationAlert{QStringLiteral("Dışa Aktarma Hatası"), QStringLiteral("kasa dışa aktarılırken"),
                       std::make_exception_ptr(ArchiveError(ArchiveError::invalidHeader))});
    ending.recoveryJob = job;
    // Runs inside end(), while no alert is up yet. Whatever a flow publishes here is therefore in
    // place before the user is told of the failure.
    ending.publish = [&] { EXPECT_FALSE(engine.operations().appAlert()); };
    runner.end(flow.task, std::move(ending));

    const QString message =
        "Şifre veya anahtar dosyası bu kasayla eşleşmiyor ya da kasa dosyası bozulmuş.\n\nNe yapabilirsiniz:\nŞifreyi "
        "ve varsa anahtar dosyasını kontrol edip tekrar deneyin.";
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->message, message);
    ASSERT_EQ(engine.history().operationHistory().size(), 1);
    EXPECT_EQ(engine.history().operationHistory().first().status, Status::failed);
    // The very text of the alert, so what the user read can be found again in the history.
    EXPECT_EQ(engine.history().operationHistory().first().message, message);
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    EXPECT_EQ(engine.recovery().recoveryJobs().first()->record(), job);
    // The status line goes back to its idle text; the failure itself is told by the alert.
    EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
    EXPECT_FALSE(engine.operations().isProcessing());
    EXPECT_FALSE(OperationRunnerTestPeer::hasTask(runner));
}

// One rule for every cancel, whichever flow ends it: a new vault's packaging and the health check tell a cancel
// apart (their own entry, the status "İşlem iptal edildi.", no alert); every other operation's cancel ends as its
// failures do, with the status "Bekleniyor..." and the alert.
TEST_F(OperationRunnerTest, ACancelEndsByTheOneRuleOfItsOperation) {
    using Kind = OperationSummary::Kind;
    const struct {
        Kind kind;
        bool toldApart;
    } rows[] = {{Kind::created, true},    {Kind::batchCreated, true}, {Kind::healthChecked, true},
                {Kind::extracted, false}, {Kind::opened, false},      {Kind::compared, false},
                {Kind::reported, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.kind));
        ArchiveEngine& engine = makeEngine();
        OperationRunner& runner = engine.runner();
        // The history persists from one engine to the next, so entries of earlier rows are already
        // there. Each row is measured against its own starting count, not against 1.
        const qsizetype historyBefore = engine.history().operationHistory().size();
        const FlowStamp flow = runner.begin(kExport);
        runner.cancelTask();
        const std::exception_ptr error = std::make_exception_ptr(TaskCancelled{});
        // Built as a failure, alert included, for every kind. Whether that alert is shown or
        // dropped is left to the runner, which has only the kind to decide by.
        OperationEnding ending = OperationEnding::failed(
            OperationRecord{
                row.kind, Status::failed, QStringLiteral("İşlem tamamlanamadı"), {}, QStringLiteral("/d/x")},
            OperationAlert{QStringLiteral("Hata"), QStringLiteral("çalışırken"), error});
        // Replaces the failed outcome. TaskCancelled makes it cancelled in every row, so the rows
        // differ in nothing but their kind.
        ending.outcome = OperationRunner::outcomeOf(error, flow.task);
        // Asks for the status to be reset in any case, so that the text checked below depends on
        // the kind alone.
        ending.statusEvenIfReplaced = true;
        runner.end(flow.task, std::move(ending));

        EXPECT_EQ(engine.operations().appAlert().has_value(), !row.toldApart);
        EXPECT_EQ(engine.operations().statusMessage(), row.toldApart ? "İşlem iptal edildi." : "Bekleniyor...");
        ASSERT_EQ(engine.history().operationHistory().size(), historyBefore + 1);
        // The history keeps a cancel as failed for both groups; the difference shows in the alert
        // and the status line.
        EXPECT_EQ(engine.history().operationHistory().first().status, Status::failed);
        EXPECT_FALSE(engine.operations().isProcessing());
    }
}

// A background check's ending is the status line's when nothing runs; while an operation runs, its cover keeps
// the operation's title and the ending is noted beside it.
TEST_F(OperationRunnerTest, ABackgroundEndingNeverTakesTheRunningOperationsTitle) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    // Makes the ending of work that holds no task of the runner, which is why endBackground() is
    // given no stamp. Only the status text differs between the two calls.
    const auto background = [](const QString& status) {
        const QString path = QStringLiteral("/d/Kasa.nv");
        return BackgroundEnding{
            OperationSummary{QUuid::createUuid(), OperationSummary::Kind::healthChecked, "Kasa doğrulandı", "ok", path,
                             1, 1, Date::now()},
            {OperationSummary::Kind::healthChecked, Status::succeeded, "Arka plan doğrulaması tamamlandı", "ok", path},
            status,
            path};
    };
    const FlowStamp flow = runner.begin({QStringLiteral("Kasa hazırlanıyor..."),
                                         QStringLiteral("Dosyalar kontrol ediliyor"), 0.08,
                                         ForegroundOperationKind::singlePackaging});
    // A packaging is running, so the text becomes the side note while title and detail stay as
    // they were. The history entry is not held back; it is written at once.
    runner.endBackground(background(QStringLiteral("Kasa doğrulandı.")));
    EXPECT_EQ(engine.operations().statusMessage(), "Kasa hazırlanıyor...");
    EXPECT_EQ(engine.operations().progressDetail(), std::optional<QString>("Dosyalar kontrol ediliyor"));
    EXPECT_EQ(engine.operations().sideNote(), std::optional<QString>("Kasa doğrulandı."));
    EXPECT_EQ(engine.history().operationHistory().first().title, "Arka plan doğrulaması tamamlandı");

    runner.end(flow.task, OperationEnding::succeeded(QStringLiteral("Kasa hazır."), exportRecord("Kasa", "ok")));
    // The packaging has ended and nothing owns the status line any more, so the same call now
    // writes the line itself.
    runner.endBackground(background(QStringLiteral("Doğrulama başarısız.")));
    EXPECT_EQ(engine.operations().statusMessage(), "Doğrulama başarısız.");
}

TEST_F(OperationRunnerTest, ACancelledOperationLeavesTheStatusOfOneBegunSince) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    const FlowStamp first = runner.begin(kExport);
    // A second begin does not wait for the first flow: it cancels the first task and takes over
    // the status. The first flow still has to end later, and what it may touch then is the point
    // of this test.
    const FlowStamp second = runner.begin({QStringLiteral("Kasa açılıyor..."), std::nullopt, 0.04,
                                           ForegroundOperationKind::opening});
    EXPECT_TRUE(first.task.isCancelled());
    EXPECT_FALSE(runner.ownsStatus(first.task));

    // Ending late, the first flow writes its history entry and nothing else: the title, the
    // processing state and the registered task belong to the second.
    runner.end(first.task, OperationEnding::cancelled(exportRecord("Dışa aktarma iptal edildi", "İşlem iptal edildi.")));
    EXPECT_TRUE(engine.operations().isProcessing());
    EXPECT_EQ(engine.operations().statusMessage(), "Kasa açılıyor...");
    EXPECT_TRUE(OperationRunnerTestPeer::hasTask(runner));  // the newer task stays registered
    ASSERT_EQ(engine.history().operationHistory().size(), 1);
    EXPECT_EQ(engine.history().operationHistory().first().status, Status::failed);

    // Where a flow resets the status whatever runs, it says so.
    OperationEnding forced = OperationEnding::cancelled(exportRecord("Dışa aktarma iptal edildi", "İptal"));
    // With this flag even a replaced flow resets the status. The next check shows the price: the
    // processing of the operation that runs now is ended with it.
    forced.statusEvenIfReplaced = true;
    runner.end(first.task, std::move(forced));
    EXPECT_FALSE(engine.operations().isProcessing());

    // The second flow must still end itself although its status was reset from outside; after that
    // no task is registered.
    runner.end(second.task, OperationEnding::cancelled(exportRecord("Açma iptal edildi", "İptal")));
    EXPECT_EQ(engine.operations().statusMessage(), "İşlem iptal edildi.");
    EXPECT_FALSE(OperationRunnerTestPeer::hasTask(runner));
}

TEST_F(OperationRunnerTest, ASecondOperationIsRefusedWhileOneRuns) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    // Both a question and a refusal. When idle it returns false and shows nothing; when busy it
    // returns true and has already raised the alert, so a caller only has to stop.
    EXPECT_FALSE(runner.refuseWhileBusy(QStringLiteral("Kasa Oluşturma")));
    EXPECT_FALSE(engine.operations().appAlert());

    const FlowStamp flow = runner.begin(kExport);
    EXPECT_TRUE(runner.refuseWhileBusy(QStringLiteral("Kasa Oluşturma")));
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->title, "Kasa Oluşturma");
    EXPECT_EQ(engine.operations().appAlert()->message, "Devam eden işlem bitmeden yeni bir işlem başlatılamaz.");
    // The refusal must not disturb what runs: the status keeps its title and the task is not
    // cancelled.
    EXPECT_EQ(engine.operations().statusMessage(), "Dışa aktarılıyor...");
    EXPECT_FALSE(flow.task.isCancelled());

    runner.end(flow.task, OperationEnding::succeeded(QStringLiteral("Dışa aktarıldı."), exportRecord("a", "b")));
    EXPECT_FALSE(runner.refuseWhileBusy(QStringLiteral("Kasa Oluşturma")));
}

// One busy rule for every operation: each is refused with its own title while another runs, also after
// that one was cancelled and until its flow has ended, and starts nothing.
TEST_F(OperationRunnerTest, EveryOperationIsRefusedWhileAnotherRunsOrIsStillEnding) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    const QString vault = pack();
    // The exports and the health check act on an open vault. With one open, the busy rule is what
    // has to stop them.
    openInEngine(engine, vault, false);
    ArchiveItem file;
    // The item export needs a file, so folders are passed over; the last file in the list is the
    // one used.
    for (const ArchiveItem& item : engine.openVault().previewItems())
        if (!item.isDirectory) file = item;
    // Nothing creates this folder beforehand, so its absence at the end shows that no export began
    // to write.
    const QString out = folder() + "/çıktı";
    const struct {
        const char* name;
        std::function<void()> start;
        const char* title;
    } rows[] = {
        {"whole export", [&] { engine.openVault().exportAllContents(out); }, "Tümünü Çıkart"},
        {"item export", [&] { engine.openVault().exportItem(file, out); }, "Dışa Aktar"},
        {"comparison",
         [&] {
             engine.health().compareVaults({vault, SecureBytes(), std::nullopt});
         },
         "Kasa Karşılaştır"},
        {"health check", [&] { engine.health().startHealthCheck(); }, "Sağlık Kontrolü"},
        {"opening",
         [&] {
             // Not awaited. The alert is checked as soon as the call returns, so the refusal has
             // to come before the flow first suspends.
             engine.openVault().open({vault, SecureBytes::copyOf(QByteArray(kPassword)), std::nullopt});
         },
         "Kasa Açılamadı"},
        {"metadata audit",
         [&] {
             // A coroutine that is ready right after the call has run to its end without
             // suspending, so the refusal started no work to wait for.
             QCoro::Task<CreationController::MetadataAuditOutcome> audit =
                 engine.creation().auditStagedMetadata(MetadataProtectionMode::aggressive);
             EXPECT_TRUE(audit.isReady());
         },
         "Üst Veri Denetimi"},
    };
    // The second pass covers the time between a cancel and the end of the cancelled flow, when a
    // new operation must still be refused.
    for (const bool cancelled : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (cancelled ? ", the other cancelled" : ""));
            const FlowStamp other = runner.begin(kExport);
            if (cancelled) runner.cancelTask();
            EXPECT_TRUE(runner.isBusy());
            // A copy taken in every round, because the end() at the bottom of the loop adds an
            // entry each time. Comparing with it shows that the refused operation wrote none.
            const auto history = engine.history().operationHistory();
            row.start();
            ASSERT_TRUE(engine.operations().appAlert());
            EXPECT_EQ(engine.operations().appAlert()->title, QString::fromUtf8(row.title));
            EXPECT_EQ(engine.operations().runningOperationKind(), ForegroundOperationKind::exportAll);
            EXPECT_EQ(engine.operations().statusMessage(), "Dışa aktarılıyor...");
            // cancelTask() gives up the registered task at once, so the second pass expects none.
            // A refused operation that had registered its own would show up here.
            EXPECT_EQ(OperationRunnerTestPeer::hasTask(runner), !cancelled);
            EXPECT_EQ(engine.history().operationHistory(), history);
            runner.end(other.task, OperationEnding::cancelled(exportRecord("Dışa aktarma iptal edildi", "İptal")));
            EXPECT_FALSE(runner.isBusy());
            // Without this the alert of one row would satisfy the check of the next, even if that
            // operation was not refused.
            engine.operations().dismissAlert();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(out));
    // Closes the vault opened above, since an engine left open would leave the vault's working
    // files behind.
    engine.closing().lockVault();
}

// Each ending states how it ended, and the replay's job is told exactly that: a failure shown by other work
// meanwhile (a new vault's background check) does not turn a success into a failure.
TEST_F(OperationRunnerTest, AReplaysOperationTellsItsJobHowItEnded) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    QSignalSpy ended(&engine.recovery(), &RecoveryController::recoveryOperationEnded);
    const std::exception_ptr fault = std::make_exception_ptr(ArchiveError(ArchiveError::invalidHeader));
    // Asks for the outcome when it is called, not when the table is built. It must therefore be
    // called after the row's cancel, which is why the rows hold functions and not finished
    // endings.
    const auto failure = [&](const TaskHandle& task) {
        OperationEnding ending = OperationEnding::failed(
            exportRecord("Kasa dışa aktarılamadı", {}),
            OperationAlert{QStringLiteral("Dışa Aktarma Hatası"), QStringLiteral("kasa dışa aktarılırken"), fault});
        ending.outcome = OperationRunner::outcomeOf(fault, task);
        return ending;
    };
    const auto success = [](const TaskHandle&) {
        return OperationEnding::succeeded(QStringLiteral("Dışa aktarıldı."), exportRecord("a", "b"));
    };
    const struct {
        const char* job;
        std::function<OperationEnding(const TaskHandle&)> ending;
        bool cancel;
        bool otherFailureMeanwhile;
        OperationOutcome outcome;
    } rows[] = {
        {"failed", failure, false, false, OperationOutcome::failed},
        {"failed after a cancel", failure, true, false, OperationOutcome::cancelled},
        {"finished", success, false, false, OperationOutcome::finished},
        {"finished while other work failed", success, false, true, OperationOutcome::finished},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.job);
        // The spy serves all rows, so it is emptied to let the count of 1 below speak for this row
        // alone.
        ended.clear();
        FlowStamp flow;
        // The operation is begun inside the callback, as a replay begins its own, so that its end
        // can be traced to this job. The stamp is declared outside because end() needs it
        // afterwards.
        RecoveryControllerTestPeer::actAsReplayOf(engine.recovery(), QString::fromUtf8(row.job),
                                                  [&] { flow = runner.begin(kExport); });
        if (row.cancel) engine.closing().cancelCurrentOperation();
        // Shows the failure of unrelated work while the replay runs. The row still expects
        // finished, so the job's result has to come from the ending and not from the alert on
        // display.
        if (row.otherFailureMeanwhile)
            engine.operations().presentFailure(QStringLiteral("Arka Plan Doğrulaması"),
                                               QStringLiteral("arka plan doğrulaması yapılırken"), fault);
        runner.end(flow.task, row.ending(flow.task));
        // Exactly once for each replay, with the job's name first and the outcome second.
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended.at(0).at(0).toString(), QString::fromUtf8(row.job));
        EXPECT_EQ(ended.at(0).at(1).value<OperationOutcome>(), row.outcome);
        // Removes the alert left by a failure, so the next row starts without one.
        engine.operations().dismissAlert();
    }
}

// The busy rule is a state of its own, told to whoever reads it as it changes: from the begin until the
// task's end, through a cancel whose flow has not ended yet.
TEST_F(OperationRunnerTest, TheBusyStateIsToldAsItChanges) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    QList<bool> told;
    // Reads the state inside the signal, so the runner has to change it before it tells. Each call
    // adds one value, which makes a repeated or missing signal visible in the list.
    QObject::connect(&runner, &OperationRunner::isBusyChanged, &runner, [&] { told << runner.isBusy(); });
    EXPECT_FALSE(runner.isBusy());

    FlowStamp flow = runner.begin(kExport);
    runner.cancelTask();
    EXPECT_TRUE(runner.isBusy());  // its status still shows
    runner.end(flow.task, OperationEnding::cancelled(exportRecord("Dışa aktarma iptal edildi", "İptal")));
    // Two values for begin, cancel and end: the cancel in between is not told, because the runner
    // stays busy through it.
    EXPECT_EQ(told, (QList<bool>{true, false}));

    // A task alone (no status shown) counts as well.
    told.clear();
    // startTask() registers a task without a title or progress, and finishTask() is its
    // counterpart. The pair has to switch the busy state just as begin() and end() do.
    const TaskHandle task = runner.startTask();
    runner.finishTask(task, OperationOutcome::finished);
    EXPECT_EQ(told, (QList<bool>{true, false}));
}

TEST_F(OperationRunnerTest, ClosingTheVaultLeavesAFlowUnwantedAndCancelsTheVaultsWork) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    const FlowStamp flow = runner.begin(kExport);
    // Taken before the closing, as running work would hold it. Asking the runner again later gives
    // the token of that moment instead.
    const CancellationToken vaultWork = runner.vaultToken();
    engine.closing().lockVault();
    // The flow's own task was not cancelled by name here; the closing alone is enough to make its
    // stamp outdated.
    EXPECT_FALSE(runner.isVaultStillOpen(flow));
    EXPECT_FALSE(runner.isStillWanted(flow));
    EXPECT_TRUE(vaultWork.isCancelled());
    // The closing puts a fresh token in place of the cancelled one. Otherwise work for the next
    // vault would count as cancelled before it began.
    EXPECT_FALSE(runner.vaultToken().isCancelled());
    // A stamp made after the closing is wanted again, since it is measured against the state at
    // its own making.
    EXPECT_TRUE(runner.isStillWanted(runner.stamp(runner.startTask())));
}

}  // namespace
}  // namespace nuvra
