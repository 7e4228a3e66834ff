// The engine hands failures to its recovery queue and reads the queue back at start-up. The keyring side
// of the queue is tested against a real keyring in the keychain program; here there is none.

#include <gtest/gtest.h>

#include "Core/JsonCodec.h"
#include "Engine/EngineFixture.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Models/ArchiveError.h"
#include "Models/RecoverySamples.h"

namespace nuvra {
namespace {

using testing::EngineFixture;

// Drives failed operations through the engine's runner and checks what its recovery queue holds,
// in memory and after a restart. Each record built here gets a fresh id but a dedupe key made from
// its target alone, so two records for one path differ in id and share a key. The tests compare
// ids to tell which record survived. A record's age is set by moving its creation time back from
// now, and stored state has to be in place before an engine is made.
RecoveryJobRecord recordFor(const QString& target, double ageSeconds) {
    RecoveryJobRecord record = testing::recoverySamples().front().record;
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.dedupeKey = "packaging:" + target;
    record.path = target;
    record.createdAt = Date::fromReferenceSeconds(Date::now().referenceSeconds() - ageSeconds);
    return record;
}

class ArchiveEngineRecoveryTest : public EngineFixture {
protected:
    // A creation that fails and leaves its job, as the packaging flows end through the runner.
    void fail(ArchiveEngine& engine, const RecoveryJobRecord& record) {
        const FlowStamp flow = engine.runner().begin({"Kasa hazırlanıyor..."});
        OperationEnding ending =
            OperationEnding::failed({OperationSummary::Kind::created,
                                     OperationHistoryEntry::Status::failed,
                                     "Kasa oluşturulamadı",
                                     {},
                                     record.path},
                                    {"İşlem Hatası", "kasa oluşturulurken",
                                     std::make_exception_ptr(ArchiveError(ArchiveError::insufficientDiskSpace))});
        // The job travels inside the ending, so the queue is reached only through the runner's end
        // call, not by adding to it directly.
        ending.recoveryJob = record;
        engine.runner().end(flow.task, std::move(ending));
    }
    // Ids come back in queue order, so comparisons against this list check order as well as
    // content.
    QList<QString> queuedIDs(const ArchiveEngine& engine) {
        QList<QString> ids;
        for (const auto& job : engine.recovery().recoveryJobs()) ids.append(job->record().id);
        return ids;
    }
};

TEST_F(ArchiveEngineRecoveryTest, ASecondFailureOfTheSameTargetKeepsTheFirstJob) {
    ArchiveEngine& engine = makeEngine();
    const RecoveryJobRecord first = recordFor("/k/a.nv", 0);
    fail(engine, first);
    fail(engine, recordFor("/k/a.nv", 0));
    const RecoveryJobRecord other = recordFor("/k/b.nv", 0);
    fail(engine, other);

    EXPECT_EQ(queuedIDs(engine), (QList<QString>{first.id, other.id}));
    // A second engine is given nothing directly, so equal ids mean it filled its queue from what
    // the first one stored.
    EXPECT_EQ(queuedIDs(makeEngine()), queuedIDs(engine)) << "the queue is stored and read back";
}

TEST_F(ArchiveEngineRecoveryTest, ARetryThatFailsAgainIsMarkedAndAddsNothing) {
    ArchiveEngine& engine = makeEngine();
    const RecoveryJobRecord job = recordFor("/k/a.nv", 0);
    fail(engine, job);
    engine.recovery().publishRecoveryQueue(true, job.id);
    EXPECT_EQ(engine.recovery().activeRecoveryJobID(), job.id);

    // This record has a new id but the active job's key, so the failure counts against the running
    // retry and the queue keeps the original id.
    fail(engine, recordFor("/k/a.nv", 0));
    EXPECT_TRUE(engine.recovery().activeRecoveryJobDidFail());
    EXPECT_EQ(queuedIDs(engine), QList<QString>{job.id});
}

// The queue's run lasts from its start to its end, between its jobs too; paused, until the job it ran has ended.
TEST_F(ArchiveEngineRecoveryTest, TheQueuesRunLastsUntilTheJobItRanHasEnded) {
    ArchiveEngine& engine = makeEngine();
    const RecoveryJobRecord job = recordFor("/k/a.nv", 0);
    fail(engine, job);
    const struct {
        const char* row;
        bool running;
        bool activeJob;
        bool underway;
    } rows[] = {
        {"idle", false, false, false},
        {"running, between its jobs", true, false, true},
        {"running a job", true, true, true},
        {"paused while its job ends", false, true, true},
        {"paused, its job ended", false, false, false},
    };
    // All rows share one engine, so each state replaces the previous one. The run is underway when
    // either flag is set: running false with an active job still gives true, and only both cleared
    // gives false.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        engine.recovery().publishRecoveryQueue(row.running, row.activeJob ? std::optional(job.id) : std::nullopt);
        EXPECT_EQ(engine.recovery().isRecoveryRunUnderway(), row.underway);
    }
}

TEST_F(ArchiveEngineRecoveryTest, StartingUpDropsJobsOlderThanThirtyDays) {
    const double thirtyDays = 2'592'000;
    // The two ages lie a minute either side of the limit, 2,591,940 and 2,592,060 seconds, so the
    // time the test itself takes doesn't tip the kept job over.
    const RecoveryJobRecord kept = recordFor("/k/kept.nv", thirtyDays - 60);
    const RecoveryJobRecord old = recordFor("/k/old.nv", thirtyDays + 60);
    store().setValue("recoveryJobs", json::serialize(json::encode(std::vector<RecoveryJobRecord>{old, kept})));

    ArchiveEngine& engine = makeEngine();
    EXPECT_EQ(queuedIDs(engine), QList<QString>{kept.id});
    // Reading the store again shows that the expired job was removed from the saved list too, not
    // just from the engine's memory.
    const auto stored = json::decode<std::vector<RecoveryJobRecord>>(json::parse(*store().bytesValue("recoveryJobs")));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().id, kept.id);
}

}  // namespace
}  // namespace nuvra
