/*
 * Drives the engine's creation, operation, health and open-vault controllers through their calls
 * and reads the resulting state back through their getters. Simple choices and dismissals run as
 * rows of a table, with a new engine for each row. Staging, the metadata audit and the header
 * probe have tests of their own, because they depend on call order, signals or work that ends
 * later. For that work a test spins the event loop with qWaitFor and reads the result once it has
 * arrived. Test peers put state in place where no real audit or comparison is run.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>

#include "Engine/Creation/CreationController.h"
#include "Engine/OpeningFixture.h"
#include "Engine/Operations/OperationController.h"
#include "support/CreationControllerTestPeer.h"
#include "support/HealthControllerTestPeer.h"

namespace nuvra {
namespace {

// What the windows hand to the engine go through its operations; each changes exactly its state.
class EngineChoicesTest : public testing::OpeningFixture {
protected:
    // Writes one file through stage() and returns its path. The default content is a single byte,
    // and the size check on the hidden list counts on that.
    QString file(const QString& name, const QByteArray& content = "x") {
        return QDir(stage(QStringLiteral("files"), {{name, content}})).filePath(name);
    }
    // Starts an audit; the outcome appears once it has ended.
    using Outcome = std::shared_ptr<std::optional<CreationController::MetadataAuditOutcome>>;
    // The result holder is shared between the caller and the continuation, so the continuation
    // always has somewhere to write, whichever of the two lets go first. The optional inside stays
    // empty until the audit ends, which is what waitFor polls.
    static Outcome startAudit(ArchiveEngine& engine) {
        auto outcome = std::make_shared<std::optional<CreationController::MetadataAuditOutcome>>();
        engine.creation()
            .auditStagedMetadata(MetadataProtectionMode::aggressive)
            .then([outcome](CreationController::MetadataAuditOutcome ended) { *outcome = ended; });
        return outcome;
    }
    // qWaitFor keeps processing events while it polls, so a continuation delivered through this
    // thread's event loop can run. A failed ASSERT leaves just this helper; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that they stop before dereferencing an empty outcome.
    static void waitFor(const Outcome& outcome) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, 30'000));
    }
};

// One row of the table: an optional preparation, the call under test and the check made
// afterwards.
struct ChoiceCase {
    const char* name;
    // Puts a value other than the resting one in place, the way the flows do.
    std::function<void(ArchiveEngine&)> arrange;
    std::function<void(ArchiveEngine&)> act;
    // Takes the engine as const, so the check reads state through const getters and cannot change
    // it.
    std::function<bool(const ArchiveEngine&)> holds;
};

// Rows that clear or dismiss something first arrange a value. Without that they would pass on a
// new engine even if the call did nothing. All engines made here share the fixture's store and
// live until its TearDown.
TEST_F(EngineChoicesTest, EachChoiceAndDismissalChangesItsState) {
    const std::vector<ChoiceCase> cases{
        {"compression",
         {},
         [](ArchiveEngine& e) { e.creation().chooseCompressionLevel(CompressionLevel::max); },
         [](const ArchiveEngine& e) { return e.creation().compressionLevel() == CompressionLevel::max; }},
        {"carrier",
         {},
         [](ArchiveEngine& e) { e.creation().chooseCarrierImage(QStringLiteral("/p/kapak.png")); },
         [](const ArchiveEngine& e) {
             // Comparing with a filled optional also fails when no carrier is set, since an empty
             // optional never equals one that holds a value.
             return e.creation().carrierImageURL() == std::optional<QString>("/p/kapak.png");
         }},
        {"carrier cleared", [](ArchiveEngine& e) { e.creation().chooseCarrierImage(QStringLiteral("/p/kapak.png")); },
         [](ArchiveEngine& e) { e.creation().chooseCarrierImage(std::nullopt); },
         [](const ArchiveEngine& e) { return !e.creation().carrierImageURL(); }},
        {"notes",
         {},
         [](ArchiveEngine& e) { e.creation().editSecureNotes(QStringLiteral("gizli not")); },
         [](const ArchiveEngine& e) { return e.creation().secureNotes() == QStringLiteral("gizli not"); }},
        {"suggested mode",
         {},
         [](ArchiveEngine& e) { e.creation().suggestPackagingMode(PackagingMode::batch); },
         [](const ArchiveEngine& e) { return e.creation().serviceSuggestedPackagingMode() == PackagingMode::batch; }},
        {"suggestion withdrawn", [](ArchiveEngine& e) { e.creation().suggestPackagingMode(PackagingMode::batch); },
         [](ArchiveEngine& e) { e.creation().suggestPackagingMode(std::nullopt); },
         [](const ArchiveEngine& e) { return !e.creation().serviceSuggestedPackagingMode(); }},
        {"summary dismissed",
         [](ArchiveEngine& e) {
             e.operations().makeOpenSummary(QStringLiteral("t"), QStringLiteral("m"), OperationSummary::Kind::created,
                                            std::nullopt, {});
             // Proves there is a summary to dismiss. A failure here returns from the lambda alone,
             // so the row still goes on to its act and holds steps.
             ASSERT_TRUE(e.operations().lastOperationSummary());
         },
         [](ArchiveEngine& e) { e.operations().dismissOperationSummary(); },
         [](const ArchiveEngine& e) { return !e.operations().lastOperationSummary(); }},
        {"health panel closed",
         [](ArchiveEngine& e) { HealthControllerTestPeer::setShowVaultHealthPanel(e.health(), true); },
         [](ArchiveEngine& e) { e.health().closeHealthPanel(); },
         [](const ArchiveEngine& e) { return !e.health().showVaultHealthPanel(); }},
        {"comparison dismissed",
         [](ArchiveEngine& e) {
             // Puts a result in place directly, so no vaults have to be packed and compared just
             // to test the dismissal.
             HealthControllerTestPeer::setLatestComparisonResult(
                 e.health(), VaultComparisonResult({}, {}, QStringLiteral("a"), QStringLiteral("b"), Date::now()));
         },
         [](ArchiveEngine& e) { e.health().dismissComparisonResult(); },
         [](const ArchiveEngine& e) { return !e.health().latestComparisonResult(); }},
        {"audit report dismissed",
         [](ArchiveEngine& e) {
             nuvra::testing::CreationControllerTestPeer::setLatestMetadataAuditReport(e.creation(),
                                                                                      MetadataAuditReport{});
         },
         [](ArchiveEngine& e) { e.creation().dismissMetadataAuditReport(); },
         [](const ArchiveEngine& e) { return !e.creation().latestMetadataAuditReport(); }},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveEngine& engine = makeEngine();
        // A row written with {} has an empty std::function, which tests false; calling it would
        // throw std::bad_function_call.
        if (c.arrange) c.arrange(engine);
        c.act(engine);
        EXPECT_TRUE(c.holds(engine));
    }
}

TEST_F(EngineChoicesTest, StagingIsClearedAndTheHiddenListKeepsEachLocationOnce) {
    ArchiveEngine& engine = makeEngine();
    const QString a = file(QStringLiteral("a.txt"));
    const QString b = file(QStringLiteral("b.txt"));
    ASSERT_EQ(engine.creation().stageLocations({a, b}), 2);
    // The spy is attached after staging, so the one signal expected below belongs to clearStaging
    // alone.
    QSignalSpy cleared(&engine.creation(), &CreationController::stagingURLsChanged);
    engine.creation().clearStaging();
    EXPECT_TRUE(engine.creation().stagingURLs().isEmpty());
    EXPECT_EQ(cleared.count(), 1);
    // The main size is already zero when clearStaging returns, so this is checked without waiting,
    // unlike the hidden size at the end.
    EXPECT_TRUE(engine.creation().stagingSizeSummary().mainBytes == 0);

    QSignalSpy hidden(&engine.creation(), &CreationController::hiddenStagingURLsChanged);
    // The return value counts locations newly added: of {a, b, a} the second a is dropped, giving
    // 2. The next call offers b again and gives 0.
    EXPECT_EQ(engine.creation().stageHiddenLocations({a, b, a}), 2);
    EXPECT_EQ(engine.creation().stageHiddenLocations({b}), 0);
    EXPECT_EQ(engine.creation().hiddenStagingURLs(), (QStringList{a, b}));
    // Two calls but one signal: the first changed the list, and the second added nothing and
    // stayed quiet.
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_TRUE(engine.creation().unstageHiddenLocation(a));
    // Removing a location that is no longer listed is reported as false and leaves the list as it
    // was.
    EXPECT_FALSE(engine.creation().unstageHiddenLocation(a));
    // One file of one byte remains, which is the hiddenBytes value of 1 awaited below. The wait is
    // needed because the measuring ends later than the call.
    EXPECT_EQ(engine.creation().hiddenStagingURLs(), QStringList{b});
    // The hidden list's bytes are measured again after the change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.creation().stagingSizeSummary().hiddenBytes == 1; }, 60'000));
}

// The audit before packing is an engine operation: it runs as the foreground operation on a worker,
// publishes its findings, and is reached by the engine's cancel.
TEST_F(EngineChoicesTest, TheMetadataAuditReportsCleanFindingsAndCancellation) {
    ArchiveEngine& engine = makeEngine();
    const QString plain = stage(QStringLiteral("plain"), {{QStringLiteral("a.txt"), "alpha"}});
    engine.creation().stageLocations({plain});
    // A small audit may end before its start returns; the held one below shows it running.
    Outcome audit = startAudit(engine);
    ASSERT_NO_FATAL_FAILURE(waitFor(audit));
    EXPECT_EQ(**audit, CreationController::MetadataAuditOutcome::clean);
    // A clean audit leaves no report behind, so the presence of a report tells findings apart from
    // a clean result.
    EXPECT_FALSE(engine.creation().latestMetadataAuditReport());
    EXPECT_FALSE(engine.operations().isProcessing());
    EXPECT_FALSE(nuvra::testing::CreationControllerTestPeer::isMetadataAuditRunning(engine.creation()));

    // A sidecar beside its picture is a finding of the aggressive mode.
    const QString pictures = stage(QStringLiteral("pictures"), {{QStringLiteral("photo.xmp"), "<x:xmpmeta/>"},
                                                                {QStringLiteral("photo.jpg"), "not a picture"}});
    // Drops the plain folder from the main list, so the findings that follow come from the folder
    // on the hidden list and show that this list is audited too.
    engine.creation().clearStaging();
    engine.creation().stageHiddenLocations({pictures});
    audit = startAudit(engine);
    ASSERT_NO_FATAL_FAILURE(waitFor(audit));
    EXPECT_EQ(**audit, CreationController::MetadataAuditOutcome::findings);
    ASSERT_TRUE(engine.creation().latestMetadataAuditReport());
    EXPECT_FALSE(engine.creation().latestMetadataAuditReport()->entries.empty());
    // With these findings dismissed, a report seen after the cancelled audit below could not be a
    // leftover of this one.
    engine.creation().dismissMetadataAuditReport();

    // Atomic because the gate sets it on the worker while the test thread polls it.
    std::atomic<bool> entered{false};
    // Holds the worker inside the audit until its token is cancelled, looking every millisecond.
    // This makes the running state certain to be observed, where a small audit could be over too
    // soon.
    engineHooks().setMetadataAuditGate([&](const CancellationToken& token) {
        entered = true;
        while (!token.isCancelled()) QThread::msleep(1);
    });
    audit = startAudit(engine);
    // The running state is checked after the gate was reached, when the audit cannot end without a
    // cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, 30'000));
    EXPECT_TRUE(nuvra::testing::CreationControllerTestPeer::isMetadataAuditRunning(engine.creation()));
    EXPECT_TRUE(engine.operations().isProcessing());
    // Cancelling the token ends the gate's loop, and the audit can then finish with its outcome.
    engine.creation().cancelMetadataAudit();
    ASSERT_NO_FATAL_FAILURE(waitFor(audit));
    // The pictures are still on the hidden list, so a full run would have had findings; the
    // cancelled one reports neither findings nor a report.
    EXPECT_EQ(**audit, CreationController::MetadataAuditOutcome::cancelled);
    EXPECT_FALSE(engine.creation().latestMetadataAuditReport());
    EXPECT_FALSE(engine.operations().isProcessing());
}

// The plain file is also named .nv, so the answer must come from its content and not from its
// suffix. A missing file gives the same default summary as a plain one.
TEST_F(EngineChoicesTest, TheHeaderProbeTellsAVaultFromAPlainFileOffTheGuiThread) {
    ArchiveEngine& engine = makeEngine();
    // The text expected in the first row is not set in this test; it comes with the vault packed
    // from this request.
    const QString vault =
        pack(request(QStringLiteral("Kasa.nv"), {stage(QStringLiteral("in"), {{QStringLiteral("a.txt"), "alpha"}})}));
    const QString plain = file(QStringLiteral("plain.nv"), "not a vault");
    const std::vector<std::pair<QString, HeaderSummary>> cases{
        {vault, HeaderSummary{true, QStringLiteral("ipucu")}},
        {plain, HeaderSummary{}},
        {QDir(folder()).filePath(QStringLiteral("yok.nv")), HeaderSummary{}},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path.toStdString());
        QFuture<HeaderSummary> probe = engine.openVault().probeVaultHeader(path);
        // Calling result() on an unfinished future would block this thread, so the probe is first
        // awaited with the event loop running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe.isFinished(); }, 30'000));
        EXPECT_EQ(probe.result(), expected);
    }
}

}  // namespace
}  // namespace nuvra
