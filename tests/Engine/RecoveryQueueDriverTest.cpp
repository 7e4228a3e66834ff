// The recovery queue's driver on a real engine: jobs replayed one at a time, each removed only when its
// operation finished, the queue stopped on anything else, and the user's start, pause, retry, removal and
// clearing while replays run.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "Engine/Desktop/HistoryController.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Recovery/RecoveryQueueDriver.h"
#include "Engine/RecoveryFixture.h"
#include "Platform/DesktopNotifications.h"

namespace nuvra {
namespace {

using testing::RecoveryFixture;

// The tests mix two kinds of job. A health check goes through the verification worker, so a
// WorkerGate can hold it mid-replay while the test pauses, removes or clears. A report save leaves
// its path in the workspace's reveal calls, which shows which reports were replayed and in what
// order.
class RecoveryQueueDriverTest : public RecoveryFixture {
protected:
    // A health check of the open vault that failed the way the check's flow queues it; answers its id.
    static QString queueHealthCheck(ArchiveEngine& engine) {
        // The record is made from the engine's current state, so the callers open a vault first
        // and only then ask for it. Nothing has to fail for real: the record is queued directly.
        const std::optional<RecoveryJobRecord> record = engine.health().makeHealthCheckRecoveryRecord();
        EXPECT_TRUE(record.has_value());
        engine.recoveryQueue().enqueueRecoveryJob(*record);
        return record->id;
    }
    QString report(const char* name) const { return folder() + "/" + name; }
    // Flattens the reveal calls in the order they came. A report whose first save failed shows up
    // here only once a replay has saved it, so an empty list means that no report job finished.
    QStringList revealedFiles() const {
        QStringList files;
        for (const QStringList& call : workspace.revealCalls) files += call;
        return files;
    }
};

TEST_F(RecoveryQueueDriverTest, StartingAnEmptyQueueDoesNothing) {
    ArchiveEngine& engine = recoveryEngine();
    engine.recovery().runRecoveryQueue();
    EXPECT_FALSE(engine.recovery().isRecoveryQueueRunning());
    // A retry of a job no longer queued marks the queue running, and the empty queue ends the run at once.
    engine.recovery().retryRecoveryJob(QStringLiteral("GONE"));
    EXPECT_FALSE(engine.recovery().isRecoveryQueueRunning());
    // Neither start may write the list: with nothing queued before or after, the settings hold no
    // key at all, not even an empty list.
    EXPECT_FALSE(store().contains("recoveryJobs"));
}

// Each report is saved before the driver gets to look: the finished replays count as done.
TEST_F(RecoveryQueueDriverTest, DrainsTheQueueInOrderAndEachJobLeavesWithItsSecret) {
    ArchiveEngine& engine = recoveryEngine();
    const QString first = failReportSave(engine, report("a.md"));
    const QString second = failReportSave(engine, report("b.md"));
    // Both records are copied while their jobs are queued. After the run the jobs are gone, and
    // the copies are the only way left to ask whether their secrets went too.
    const RecoveryJobRecord firstRecord = *recordOf(engine, first);
    const RecoveryJobRecord secondRecord = *recordOf(engine, second);
    ASSERT_TRUE(secretsHeld(engine, firstRecord) && secretsHeld(engine, secondRecord));

    engine.recovery().runRecoveryQueue();
    // The start returns with the first job already active, while its outcome comes later through
    // the event loop. These two checks therefore have to stand before the wait.
    EXPECT_TRUE(engine.recovery().isRecoveryQueueRunning());
    EXPECT_EQ(engine.recovery().activeRecoveryJobID(), std::optional<QString>(first));
    waitForQueueToRest(engine);

    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_EQ(revealedFiles(), (QStringList{report("a.md"), report("b.md")}));
    EXPECT_TRUE(contentsOf(report("b.md")).startsWith("# "));  // the report kept for the job
    EXPECT_TRUE(secretsGone(engine, firstRecord) && secretsGone(engine, secondRecord));
    // A queue that drains leaves the key in place with an encoded empty list. Clearing the queue
    // is different: it takes the key away altogether.
    EXPECT_EQ(store().bytesValue("recoveryJobs"), RecoveryJobRecord::encodeList({}));
}

TEST_F(RecoveryQueueDriverTest, AReplayThatFailsAgainStopsTheQueueAndARetryRunsItFirst) {
    ArchiveEngine& engine = recoveryEngine();
    const QString first = failReportSave(engine, report("a.md"));
    const QString second = failReportSave(engine, report("b.md"));

    // The faults stay installed until they are replaced below, so each replay in this run would
    // fail. Two jobs still queued in their old order, with one failure on top of the history, fit
    // a run that stopped at the first.
    engineHooks().setReportWriteFaults(failingWrites());
    engine.recovery().runRecoveryQueue();
    waitForQueueToRest(engine);
    EXPECT_EQ(queuedIDs(engine), (QStringList{first, second}));
    EXPECT_TRUE(secretsHeld(engine, *recordOf(engine, first)));
    // The flag marks a failure of the active job, so it must be down again once the queue rests.
    // Left up, it would be read against whichever job runs next.
    EXPECT_FALSE(engine.recovery().activeRecoveryJobDidFail());
    EXPECT_EQ(engine.history().operationHistory().first().title, "Karşılaştırma raporu kaydedilemedi");
    EXPECT_TRUE(revealedFiles().isEmpty());

    engineHooks().setReportWriteFaults({});
    // The retry moves the second job to the head and then runs the whole queue, not just that job.
    // From a, b the order becomes b, a, and that is how the files are revealed below.
    engine.recovery().retryRecoveryJob(second);
    waitForQueueToRest(engine);
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_EQ(revealedFiles(), (QStringList{report("b.md"), report("a.md")}));
}

// An expired vault's opening fails without offering any job: the job is kept all the same.
TEST_F(RecoveryQueueDriverTest, AReplayThatFailsWithoutARecordKeepsItsJob) {
    ArchiveEngine& engine = recoveryEngine();
    SingleVaultPackagingRequest request;
    request.roots = {folder() + "/Belgeler"};
    request.destinationURL = folder() + "/Eski.nv";
    request.password = SecureBytes::copyOf(QByteArray(kPassword));
    request.argon2idParameters = testing::kFastParameters;
    // The expiry lies a minute in the past, so the vault is already expired when it is made. The
    // password stored with the job is the right one, which leaves the date as the reason the
    // opening fails.
    request.expirationDate = Date::now().addingSeconds(-60);
    const QString vault = m_worker.packageSingleVault(request);
    const RecoveryJobRecord record{QStringLiteral("7F0C1A2B-0000-4000-8000-000000000001"),
                                   RecoveryJobKind::opening,
                                   QStringLiteral("Kasayı yeniden aç"),
                                   QStringLiteral("Eski.nv"),
                                   vault,
                                   Date::now(),
                                   QStringLiteral("open:") + vault,
                                   RecoveryJobPayload::opening(engine.recoveryQueue().makeRecoveryArchiveAccess(
                                       vault, std::nullopt, SecureBytes::copyOf(QByteArray(kPassword))))};
    engine.recoveryQueue().enqueueRecoveryJob(record);

    engine.recovery().runRecoveryQueue();
    waitForQueueToRest(engine);
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->title, "Süre Doldu");
    // A driver that took "no new failure record" for success would remove the job here. The job
    // and its secrets must both survive, since a job without its secrets could not be replayed.
    EXPECT_EQ(queuedIDs(engine), QStringList{record.id});
    EXPECT_TRUE(secretsHeld(engine, record));
}

TEST_F(RecoveryQueueDriverTest, PausingLetsTheRunningJobFinishAndStartsNoOther) {
    ArchiveEngine& engine = recoveryEngine();
    openInEngine(engine, pack(), false);
    const QString health = queueHealthCheck(engine);
    const QString saved = failReportSave(engine, report("a.md"));
    {
        // The gate holds the check in its worker until the block ends, so the job is certain to be
        // still running at each check inside. Without it the check could finish before the pause.
        WorkerGate gate(engine.workers().verification());
        engine.recovery().runRecoveryQueue();
        EXPECT_EQ(engine.recovery().activeRecoveryJobID(), std::optional<QString>(health));
        engine.recovery().pauseRecoveryQueue();
        // Pausing drops the running flag at once but keeps the active id, because the job itself
        // goes on. The two are separate state: one says whether another job may follow, the other
        // which job is under way.
        EXPECT_FALSE(engine.recovery().isRecoveryQueueRunning());
        EXPECT_EQ(engine.recovery().activeRecoveryJobID(), std::optional<QString>(health));
    }
    waitForQueueToRest(engine);
    EXPECT_EQ(engine.history().operationHistory().first().title, "Sağlık kontrolü tamamlandı");
    EXPECT_EQ(queuedIDs(engine), QStringList{saved});  // done and removed; the next one waits
    EXPECT_TRUE(revealedFiles().isEmpty());

    // A paused queue does not resume by itself. This new start picks up the job that was left
    // waiting.
    engine.recovery().runRecoveryQueue();
    waitForQueueToRest(engine);
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_EQ(revealedFiles(), QStringList{report("a.md")});
    engine.closing().lockVault();
}

// A job queued by an earlier run has its secrets read from the keyring before it replays. A pause that comes
// meanwhile (an opening handed over ends the run) starts no job: it stays queued, unfailed, and nothing is told.
TEST_F(RecoveryQueueDriverTest, APauseWhileTheNextJobsSecretsAreReadStartsNoJob) {
    const QString saved = failReportSave(recoveryEngine(), report("a.md"));
    // The second engine finds the job through the stored list and so has to fetch its secrets from
    // the keyring. That opens the gap between a job becoming active and its replay starting, which
    // the first engine, with the secrets in memory, would not show.
    ArchiveEngine& later = makeEngine();  // its memory holds none of the job's secrets
    later.workspace().use(&workspace);
    ASSERT_EQ(queuedIDs(later), QStringList{saved});

    later.recovery().runRecoveryQueue();
    EXPECT_EQ(later.recovery().activeRecoveryJobID(), std::optional<QString>(saved));
    // The pause follows the start with no wait between them, so the event loop has had no turn to
    // deliver the secrets. Waiting here first would let the replay begin and test something else.
    later.recovery().pauseRecoveryQueue();
    waitForQueueToRest(later);
    EXPECT_FALSE(later.operations().appAlert().has_value())
        << "the job was replayed: " << later.operations().appAlert().value_or(AppAlert{}).message.toStdString();
    EXPECT_EQ(queuedIDs(later), QStringList{saved});
    EXPECT_FALSE(later.recovery().activeRecoveryJobDidFail());
    EXPECT_FALSE(later.recovery().isRecoveryQueueRunning());
    // The missing file is the direct proof that the replay did not run, since writes are not made
    // to fail here and a replay would have saved the report.
    EXPECT_FALSE(QFileInfo::exists(report("a.md")));
}

TEST_F(RecoveryQueueDriverTest, RemovingAnotherJobWhileOneRunsLeavesTheRunningOneToFinish) {
    ArchiveEngine& engine = recoveryEngine();
    openInEngine(engine, pack(), false);
    const QString health = queueHealthCheck(engine);
    const QString saved = failReportSave(engine, report("a.md"));
    // Taken before the removal, because the queue can no longer supply the record afterwards and
    // the secrets check needs it.
    const RecoveryJobRecord savedRecord = *recordOf(engine, saved);
    {
        WorkerGate gate(engine.workers().verification());
        engine.recovery().runRecoveryQueue();
        engine.recovery().removeRecoveryJob(saved);
        EXPECT_EQ(queuedIDs(engine), QStringList{health});
        // The removed job's secrets go while the other job is still held at the gate; the removal
        // does not wait for the run to end.
        EXPECT_TRUE(secretsGone(engine, savedRecord));
        EXPECT_EQ(engine.recovery().activeRecoveryJobID(), std::optional<QString>(health));
        EXPECT_TRUE(engine.recovery().isRecoveryQueueRunning());
    }
    waitForQueueToRest(engine);
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_TRUE(revealedFiles().isEmpty());
    engine.closing().lockVault();
}

TEST_F(RecoveryQueueDriverTest, RemovingTheRunningJobLeavesItsOperationAndTheRestQueued) {
    ArchiveEngine& engine = recoveryEngine();
    openInEngine(engine, pack(), false);
    const QString health = queueHealthCheck(engine);
    const QString saved = failReportSave(engine, report("a.md"));
    {
        WorkerGate gate(engine.workers().verification());
        engine.recovery().runRecoveryQueue();
        engine.recovery().removeRecoveryJob(health);
        // Removing the running job clears the active id but neither cancels its operation nor
        // drops the running flag at that moment. The check then finishes as an ordinary operation
        // that no longer belongs to a queued job.
        EXPECT_FALSE(engine.recovery().activeRecoveryJobID());
        EXPECT_TRUE(engine.recovery().isRecoveryQueueRunning());
    }
    waitWhileProcessing(engine);
    // Gives the driver a little time after the operation ends. If it went on to the next job, the
    // report would be revealed and the checks below would catch it.
    QTest::qWait(50);
    EXPECT_EQ(engine.history().operationHistory().first().title, "Sağlık kontrolü tamamlandı");
    EXPECT_EQ(queuedIDs(engine), QStringList{saved});
    EXPECT_TRUE(revealedFiles().isEmpty());

    // The remaining job needs a start of its own, as the earlier run did not carry on past the
    // removed job.
    engine.recovery().runRecoveryQueue();
    waitForQueueToRest(engine);
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    engine.closing().lockVault();
}

TEST_F(RecoveryQueueDriverTest, ARetryWhileAnotherJobRunsWaitsForIt) {
    ArchiveEngine& engine = recoveryEngine();
    openInEngine(engine, pack(), false);
    const QString first = failReportSave(engine, report("a.md"));
    const QString health = queueHealthCheck(engine);
    const QString last = failReportSave(engine, report("c.md"));
    {
        WorkerGate gate(engine.workers().verification());
        engine.recovery().retryRecoveryJob(health);
        EXPECT_EQ(engine.recovery().activeRecoveryJobID(), std::optional<QString>(health));
        engine.recovery().retryRecoveryJob(last);
        // Each retry moves its job to the head. The queue begins as a, health, c; retrying health
        // gives health, a, c, and retrying c gives c, health, a. The active job is tracked by id
        // and not by position, so health goes on running from second place.
        EXPECT_EQ(queuedIDs(engine), (QStringList{last, health, first}));
        EXPECT_EQ(engine.recovery().activeRecoveryJobID(), std::optional<QString>(health));
    }
    waitForQueueToRest(engine);
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    // Once health is done and removed, the queue is c, a, and it is replayed from the head.
    EXPECT_EQ(revealedFiles(), (QStringList{report("c.md"), report("a.md")}));
    engine.closing().lockVault();
}

// Another operation refuses the queue's start, as it refuses every other start, and the notification's retry
// is a start as well: a queue started under it would replay its jobs, reopening their vaults, once it ended.
// A cancelled operation counts until its flow has ended.
TEST_F(RecoveryQueueDriverTest, StartingTheQueueWhileAnOperationRunsIsRefused) {
    ArchiveEngine& engine = recoveryEngine();
    openInEngine(engine, pack(), false);
    const QString saved = failReportSave(engine, report("a.md"));
    const auto refused = [&](const char* road, const std::function<void()>& start) {
        SCOPED_TRACE(road);
        // Clears the alert of the previous attempt, so the one checked below must come from this
        // start.
        engine.operations().dismissAlert();
        start();
        ASSERT_TRUE(engine.operations().appAlert());
        EXPECT_EQ(engine.operations().appAlert()->title, "İş Kuyruğu");
        EXPECT_FALSE(engine.recovery().isRecoveryQueueRunning());
        EXPECT_FALSE(engine.recovery().activeRecoveryJobID());
        EXPECT_EQ(queuedIDs(engine), QStringList{saved});
    };
    NotificationResponse response;
    response.actionIdentifier = "nuvra.retryRecovery";
    response.userInfo = {{"path", report("a.md")}, {"kind", "reported"}};
    {
        // A bare task on the runner stands for any operation outside the queue. It must be
        // finished before the next block, or the health check there would be started under it.
        const TaskHandle foreign = engine.runner().startTask();
        refused("start", [&] { engine.recovery().runRecoveryQueue(); });
        refused("retry", [&] { engine.recovery().retryRecoveryJob(saved); });
        refused("the notification's retry", [&] { engine.notifications().handleNotificationResponse(response); });
        engine.runner().finishTask(foreign, OperationOutcome::finished);
    }
    {
        // With the worker held, the cancelled check cannot end its flow. That keeps the engine in
        // the state between the cancel and the end for as long as the start is tried.
        WorkerGate gate(engine.workers().verification());
        engine.health().startHealthCheck();
        ASSERT_TRUE(engine.operations().isProcessing());
        engine.closing().cancelCurrentOperation();
        refused("start after a cancel", [&] { engine.recovery().runRecoveryQueue(); });
    }
    waitWhileProcessing(engine);
    // Three polling intervals are enough for a start that was remembered instead of refused to
    // show itself, by running the queue or revealing the report.
    QTest::qWait(3 * RecoveryQueueDriver::idlePollMilliseconds);
    EXPECT_FALSE(engine.recovery().isRecoveryQueueRunning());
    EXPECT_TRUE(revealedFiles().isEmpty());

    // The same job now runs without an alert, so the refusals came from the other operation and
    // left the job fit to replay.
    engine.operations().dismissAlert();
    engine.recovery().runRecoveryQueue();
    waitForQueueToRest(engine);
    EXPECT_FALSE(engine.operations().appAlert());
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_EQ(revealedFiles(), QStringList{report("a.md")});
    engine.closing().lockVault();
}

// An operation that begins while the queue runs, between two of its jobs, is waited for: the next job starts
// once it has ended.
TEST_F(RecoveryQueueDriverTest, TheQueueWaitsForAnOperationThatBeginsBetweenTwoJobs) {
    ArchiveEngine& engine = recoveryEngine();
    failReportSave(engine, report("a.md"));
    failReportSave(engine, report("b.md"));
    std::optional<TaskHandle> foreign;
    QObject::connect(&engine.recovery(), &RecoveryController::recoveryOperationEnded, &engine, [&] {
        // Only the first end of a replay starts the foreign task. Without the condition the end of
        // the second job would start another one, which nothing here finishes.
        if (!foreign) foreign = engine.runner().startTask();
    });
    engine.recovery().runRecoveryQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return foreign.has_value(); }, 60'000));
    QTest::qWait(3 * RecoveryQueueDriver::idlePollMilliseconds);
    EXPECT_EQ(revealedFiles(), QStringList{report("a.md")});
    EXPECT_EQ(engine.recovery().recoveryJobs().size(), 1);
    // Between two jobs no id is active while the queue still counts as running. An empty active id
    // alone therefore does not mean that the run is over.
    EXPECT_FALSE(engine.recovery().activeRecoveryJobID());
    EXPECT_TRUE(engine.recovery().isRecoveryQueueRunning());

    engine.runner().finishTask(*foreign, OperationOutcome::finished);
    waitForQueueToRest(engine);
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    EXPECT_EQ(revealedFiles(), (QStringList{report("a.md"), report("b.md")}));
}

TEST_F(RecoveryQueueDriverTest, ClearingWhileAReplayRunsRemovesEverySecretAndTheStoredKey) {
    ArchiveEngine& engine = recoveryEngine();
    openInEngine(engine, pack(), false);
    const QString health = queueHealthCheck(engine);
    const RecoveryJobRecord healthRecord = *recordOf(engine, health);
    const RecoveryJobRecord savedRecord = *recordOf(engine, failReportSave(engine, report("a.md")));
    ASSERT_TRUE(store().contains("recoveryJobs"));
    {
        WorkerGate gate(engine.workers().verification());
        engine.recovery().runRecoveryQueue();
        // Clearing during a replay takes effect at once: jobs, active id, running flag, stored key
        // and secrets are all gone before the gate opens.
        engine.recovery().clearRecoveryJobs();
        EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
        EXPECT_FALSE(engine.recovery().isRecoveryQueueRunning());
        EXPECT_FALSE(engine.recovery().activeRecoveryJobID());
        EXPECT_FALSE(store().contains("recoveryJobs"));
        EXPECT_TRUE(secretsGone(engine, healthRecord) && secretsGone(engine, savedRecord));
        EXPECT_TRUE(engine.operations().isProcessing());  // the replay's check goes on
    }
    waitForQueueToRest(engine);
    EXPECT_EQ(engine.history().operationHistory().first().title, "Sağlık kontrolü tamamlandı");
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    // Checked again after the replay has ended, because its completion also reaches the driver.
    // Handling it must not write a list back under the key that was just removed.
    EXPECT_FALSE(store().contains("recoveryJobs"));
    engine.closing().lockVault();
}

// A job whose vault is closed only reopens it: the queue stops, and the next run finds it open.
TEST_F(RecoveryQueueDriverTest, AJobThatReopensItsVaultRunsAgainOnceItIsOpen) {
    ArchiveEngine& engine = recoveryEngine();
    const QString vault = pack();
    openInEngine(engine, vault, false);
    const QString health = queueHealthCheck(engine);
    engine.closing().lockVault();

    engine.recovery().runRecoveryQueue();
    // The alert is already there when the start returns, so no wait is needed before it. It tells
    // the user that the vault is being reopened.
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->title, "Kasa Yeniden Açılıyor");
    waitForQueueToRest(engine);
    EXPECT_TRUE(engine.openVault().isPreviewMode());
    EXPECT_EQ(engine.openVault().activeArchiveURL(), std::optional<QString>(vault));
    // The opening succeeded, but it was only the way to the health check. Removing the job for it
    // would lose a check that has not run yet.
    EXPECT_EQ(queuedIDs(engine), QStringList{health});

    engine.recovery().runRecoveryQueue();
    waitForQueueToRest(engine);
    EXPECT_EQ(engine.history().operationHistory().first().title, "Sağlık kontrolü tamamlandı");
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
    engine.closing().lockVault();
}

TEST_F(RecoveryQueueDriverTest, TheNotificationsRetryRunsTheJobItNames) {
    ArchiveEngine& engine = recoveryEngine();
    failReportSave(engine, report("a.md"));
    failReportSave(engine, report("b.md"));
    NotificationResponse response;
    response.actionIdentifier = "nuvra.retryRecovery";
    // Both jobs are of the same kind, so the path is what picks b. The job moves to the head and
    // the rest of the queue follows, which gives b, a instead of the queued a, b.
    response.userInfo = {{"path", report("b.md")}, {"kind", "reported"}};
    engine.notifications().handleNotificationResponse(response);
    waitForQueueToRest(engine);
    EXPECT_EQ(revealedFiles(), (QStringList{report("b.md"), report("a.md")}));
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
}

}  // namespace
}  // namespace nuvra
