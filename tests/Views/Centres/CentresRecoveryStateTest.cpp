/*
 * Checks the plain functions behind the recovery centre: the style and badge of a job, the choice
 * of recent failures, the sheet's state and the first line of a message. They take values and
 * return values, so neither an engine nor a widget is needed. The state tests fill a
 * RecoveryCenterInputs, pass it to makeRecoveryCenterState and compare the texts, tints and
 * enabled flags that come out.
 */
#include <gtest/gtest.h>

#include "Models/RecoverySamples.h"
#include "Views/Centres/RecoveryCenterState.h"

using namespace nuvra;

namespace {

// Only id and kind matter to the badge; the rest comes from the first sample.
RecoveryJob centresJob(const QString& id, RecoveryJobKind kind) {
    RecoveryJobRecord record = nuvra::testing::recoverySamples().front().record;
    record.id = id;
    record.kind = kind;
    return RecoveryJob(record, {});
}

}  // namespace

TEST(CentresRecoveryState, KindTableAndActiveBadge) {
    struct Case {
        RecoveryJobKind kind;
        const char* symbol;
        StateTint tint;
        const char* caption;
    };
    // One row for each kind tested, fixing symbol, tint and caption together, so a change to any
    // of the three shows up here.
    const std::vector<Case> cases{
        {RecoveryJobKind::packaging, "lock.shield.fill", StateTint::green, "Oluşturma"},
        {RecoveryJobKind::extraction, "square.and.arrow.down.fill", StateTint::blue, "Çıkarma"},
        {RecoveryJobKind::healthCheck, "checkmark.shield.fill", StateTint::mint, "Sağlık"},
        {RecoveryJobKind::opening, "lock.open.fill", StateTint::accent, "Açma"},
        {RecoveryJobKind::comparison, "arrow.left.and.right.circle.fill", StateTint::teal, "Karşılaştırma"},
        {RecoveryJobKind::reportExport, "doc.badge.gearshape", StateTint::orange, "Rapor"},
    };
    for (const Case& c : cases) {
        const RecoveryKindStyle style = recoveryKindStyle(c.kind);
        EXPECT_EQ(style.symbol, c.symbol);
        EXPECT_EQ(style.tint, c.tint);
        EXPECT_EQ(style.caption, QString::fromUtf8(c.caption));
    }
    const RecoveryJob job = centresJob("J1", RecoveryJobKind::comparison);
    // The active badge needs the ids to match. Another active job, or none at all, leaves the
    // badge to the job's kind.
    EXPECT_EQ(recoveryJobBadge(job, QString("J1")), (RecoveryBadge{"Aktif", StateTint::accent}));
    EXPECT_EQ(recoveryJobBadge(job, QString("J2")), (RecoveryBadge{QString::fromUtf8("Karşılaştırma"), StateTint::teal}));
    EXPECT_EQ(recoveryJobBadge(job, std::nullopt).text, QString::fromUtf8("Karşılaştırma"));
}

TEST(CentresRecoveryState, RecentFailuresAreTheNewestSixFailed) {
    QList<OperationHistoryEntry> history;
    for (int i = 0; i < 10; ++i) {
        OperationHistoryEntry entry;
        entry.id = QString::number(i);
        // Of the ids 0 to 9, those divisible by 3 succeed (0, 3, 6, 9), which leaves six failures:
        // 1, 2, 4, 5, 7 and 8.
        entry.status = i % 3 == 0 ? OperationHistoryEntry::Status::succeeded : OperationHistoryEntry::Status::failed;
        history << entry;
    }
    history += history;  // 12 failed in all
    const auto failures = recentRecoveryFailures(history);
    ASSERT_EQ(failures.size(), 6);
    QStringList ids;
    for (const auto& entry : failures) ids << entry.id;
    // The first six failures in list order, which makes the front of the history its newest end.
    // The second copy has the same ids and is cut off by the limit.
    EXPECT_EQ(ids, (QStringList{"1", "2", "4", "5", "7", "8"}));
}

TEST(CentresRecoveryState, StateTable) {
    // Default inputs: nothing queued, nothing running. Discarding is allowed even with no
    // temporary files.
    RecoveryCenterInputs idle;
    auto state = makeRecoveryCenterState(idle);
    EXPECT_EQ(state.statusValue, QString::fromUtf8("Hazır"));
    EXPECT_EQ(state.startPauseText, QString::fromUtf8("Kuyruğu Başlat"));
    EXPECT_FALSE(state.isClearAllEnabled);
    EXPECT_FALSE(state.showsRunningMarker);
    EXPECT_EQ(state.pendingValue, "0");
    EXPECT_TRUE(state.isDiscardTemporaryFilesEnabled);

    // In order: 3 jobs, 2 temporary files, 6 failures, queue running. The remaining inputs keep
    // their defaults.
    RecoveryCenterInputs running{3, 2, 6, true};
    state = makeRecoveryCenterState(running);
    EXPECT_EQ(state.statusValue, QString::fromUtf8("Çalışıyor"));
    EXPECT_EQ(state.statusTint, StateTint::accent);
    EXPECT_EQ(state.startPauseText, "Duraklat");
    EXPECT_TRUE(state.isClearAllEnabled);
    EXPECT_TRUE(state.showsRunningMarker);
    EXPECT_EQ(state.temporaryValue, "2");
    EXPECT_EQ(state.failedValue, "6");
}

// Starting the queue waits for a free engine, as every other start does; pausing it never waits, and its
// own replay is what keeps the engine busy while it runs.
TEST(CentresRecoveryState, TheQueueStartsOnlyWhileTheEngineIsFreeAndPausesAlways) {
    struct Row {
        bool running;
        bool busy;
        bool enabled;
    };
    // All four combinations. Being busy blocks only the start (false, true); a running queue can
    // be paused whether or not the engine is busy.
    for (const Row row : {Row{false, false, true}, Row{false, true, false}, Row{true, true, true}, Row{true, false, true}}) {
        RecoveryCenterInputs inputs;
        inputs.jobCount = 2;
        inputs.isQueueRunning = row.running;
        inputs.isBusy = row.busy;
        EXPECT_EQ(makeRecoveryCenterState(inputs).isStartPauseEnabled, row.enabled)
            << "running " << row.running << ", busy " << row.busy;
    }
}

TEST(CentresRecoveryState, DiscardingTemporaryFilesWaitsForEveryReader) {
    // Each bit of the counter stands for one reader, so 1 to 7 covers every combination with at
    // least one at work; 5, for example, is a busy engine plus index building. The free case, 0,
    // is in StateTable.
    for (int busy = 1; busy < 8; ++busy) {
        RecoveryCenterInputs inputs;
        inputs.isBusy = busy & 1;
        inputs.isContentSearchRunning = busy & 2;
        inputs.isTextIndexBuilding = busy & 4;
        EXPECT_FALSE(makeRecoveryCenterState(inputs).isDiscardTemporaryFilesEnabled) << busy;
    }
}

TEST(CentresRecoveryState, FirstLineOfAMessage) {
    EXPECT_EQ(firstLine("one\ntwo\nthree"), "one");
    EXPECT_EQ(firstLine("single"), "single");
    // An empty message gives an empty line, so a caller needs no check of its own.
    EXPECT_EQ(firstLine(""), "");
}
