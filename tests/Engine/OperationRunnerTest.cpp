#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QUuid>

#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenedVaultFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Models/ArchiveError.h"
#include "Models/RecoverySamples.h"
#include "support/RecoveryControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::OpenedVaultFixture;
using Status = OperationHistoryEntry::Status;

const OperationStart kExport{QStringLiteral("Dışa aktarılıyor..."), QStringLiteral("Klasör hazırlanıyor"), 0.04,
                             ForegroundOperationKind::exportAll};

OperationRecord exportRecord(const QString& title, const QString& message) {
    return OperationRecord{OperationSummary::Kind::extracted, Status::succeeded, title, message, QStringLiteral("/d/x"),
                           3, 300};
}

class OperationRunnerTest : public OpenedVaultFixture {};

TEST_F(OperationRunnerTest, ASuccessPublishesItsSummaryEntryStatusAndFigureThenFreesTheTask) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    const FlowStamp flow = runner.begin(kExport);
    EXPECT_TRUE(engine.operations().isProcessing());
    EXPECT_EQ(engine.operations().runningOperationKind(), ForegroundOperationKind::exportAll);
    EXPECT_EQ(engine.operations().progressDetail(), "Klasör hazırlanıyor");
    EXPECT_TRUE(runner.hasTask());
    EXPECT_TRUE(runner.isStillWanted(flow));

    OperationEnding ending = OperationEnding::succeeded(QStringLiteral("Dışa aktarıldı."),
                                                        exportRecord("Kasa dışa aktarıldı", "3 dosya çıkarıldı."));
    ending.summary = OperationSummary{QUuid::createUuid(), OperationSummary::Kind::extracted, "Kasa dışa aktarıldı",
                                      "3 dosya çıkarıldı.", QStringLiteral("/d/x"), 3, 300, Date::now()};
    OperationPerformanceMetric details;
    details.path = QStringLiteral("/d/x");
    details.itemCount = 3;
    ending.figure = details;
    // What the flow publishes besides comes once the status is final and before the task is free.
    bool published = false;
    ending.publish = [&] {
        EXPECT_FALSE(engine.operations().isProcessing());
        EXPECT_TRUE(runner.hasTask());
        published = true;
    };
    runner.end(flow.task, std::move(ending));

    EXPECT_TRUE(published);
    EXPECT_FALSE(runner.hasTask());
    EXPECT_EQ(engine.operations().statusMessage(), "Dışa aktarıldı.");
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
    EXPECT_FALSE(engine.operations().appAlert());
    EXPECT_TRUE(engine.recovery().recoveryJobs().isEmpty());
}

TEST_F(OperationRunnerTest, AFailureRecordsTheAlertsMessageQueuesItsJobAndAlertsLast) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    const RecoveryJobRecord job = testing::recoverySamples().front().record;
    const FlowStamp flow = runner.begin(kExport);
    OperationEnding ending = OperationEnding::failed(
        OperationRecord{OperationSummary::Kind::extracted, Status::succeeded, "Kasa dışa aktarılamadı", {}, "/d/x"},
        OperationAlert{QStringLiteral("Dışa Aktarma Hatası"), QStringLiteral("kasa dışa aktarılırken"),
                       std::make_exception_ptr(ArchiveError(ArchiveError::invalidHeader))});
    ending.recoveryJob = job;
    ending.publish = [&] { EXPECT_FALSE(engine.operations().appAlert()); };
    runner.end(flow.task, std::move(ending));

    const QString message =
        "Şifre veya anahtar dosyası bu kasayla eşleşmiyor ya da kasa dosyası bozulmuş.\n\nNe yapabilirsiniz:\nŞifreyi "
        "ve varsa anahtar dosyasını kontrol edip tekrar deneyin.";
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->message, message);
    ASSERT_EQ(engine.history().operationHistory().size(), 1);
    EXPECT_EQ(engine.history().operationHistory().first().status, Status::failed);
    EXPECT_EQ(engine.history().operationHistory().first().message, message);
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    EXPECT_EQ(engine.recovery().recoveryJobs().first()->record(), job);
    EXPECT_EQ(engine.operations().statusMessage(), "Bekleniyor...");
    EXPECT_FALSE(engine.operations().isProcessing());
    EXPECT_FALSE(runner.hasTask());
}

TEST_F(OperationRunnerTest, ACancelledOperationLeavesTheStatusOfOneBegunSince) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    const FlowStamp first = runner.begin(kExport);
    const FlowStamp second = runner.begin({QStringLiteral("Kasa açılıyor..."), std::nullopt, 0.04,
                                           ForegroundOperationKind::opening});
    EXPECT_TRUE(first.task.isCancelled());
    EXPECT_FALSE(runner.ownsStatus(first.task));

    runner.end(first.task, OperationEnding::cancelled(exportRecord("Dışa aktarma iptal edildi", "İşlem iptal edildi.")));
    EXPECT_TRUE(engine.operations().isProcessing());
    EXPECT_EQ(engine.operations().statusMessage(), "Kasa açılıyor...");
    EXPECT_TRUE(runner.hasTask());  // the newer task stays registered
    ASSERT_EQ(engine.history().operationHistory().size(), 1);
    EXPECT_EQ(engine.history().operationHistory().first().status, Status::failed);

    // Where a flow resets the status whatever runs, it says so.
    OperationEnding forced = OperationEnding::cancelled(exportRecord("Dışa aktarma iptal edildi", "İptal"));
    forced.statusEvenIfReplaced = true;
    runner.end(first.task, std::move(forced));
    EXPECT_FALSE(engine.operations().isProcessing());

    runner.end(second.task, OperationEnding::cancelled(exportRecord("Açma iptal edildi", "İptal")));
    EXPECT_EQ(engine.operations().statusMessage(), "İşlem iptal edildi.");
    EXPECT_FALSE(runner.hasTask());
}

TEST_F(OperationRunnerTest, ASecondOperationIsRefusedWhileOneRuns) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    EXPECT_FALSE(runner.refuseWhileBusy(QStringLiteral("Kasa Oluşturma")));
    EXPECT_FALSE(engine.operations().appAlert());

    const FlowStamp flow = runner.begin(kExport);
    EXPECT_TRUE(runner.refuseWhileBusy(QStringLiteral("Kasa Oluşturma")));
    ASSERT_TRUE(engine.operations().appAlert());
    EXPECT_EQ(engine.operations().appAlert()->title, "Kasa Oluşturma");
    EXPECT_EQ(engine.operations().appAlert()->message, "Devam eden işlem bitmeden yeni bir işlem başlatılamaz.");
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
    openInEngine(engine, vault, false);
    ArchiveItem file;
    for (const ArchiveItem& item : engine.openVault().previewItems())
        if (!item.isDirectory) file = item;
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
             engine.openVault().open({vault, SecureBytes::copyOf(QByteArray(kPassword)), std::nullopt});
         },
         "Kasa Açılamadı"},
    };
    for (const bool cancelled : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (cancelled ? ", the other cancelled" : ""));
            const FlowStamp other = runner.begin(kExport);
            if (cancelled) runner.cancelTask();
            EXPECT_TRUE(runner.isBusy());
            const auto history = engine.history().operationHistory();
            row.start();
            ASSERT_TRUE(engine.operations().appAlert());
            EXPECT_EQ(engine.operations().appAlert()->title, QString::fromUtf8(row.title));
            EXPECT_EQ(engine.operations().runningOperationKind(), ForegroundOperationKind::exportAll);
            EXPECT_EQ(engine.operations().statusMessage(), "Dışa aktarılıyor...");
            EXPECT_EQ(runner.hasTask(), !cancelled);
            EXPECT_EQ(engine.history().operationHistory(), history);
            runner.end(other.task, OperationEnding::cancelled(exportRecord("Dışa aktarma iptal edildi", "İptal")));
            EXPECT_FALSE(runner.isBusy());
            engine.operations().dismissAlert();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(out));
    engine.closing().lockVault();
}

TEST_F(OperationRunnerTest, AReplaysOperationTellsItsJobHowItEnded) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    QSignalSpy ended(&engine.recovery(), &RecoveryController::recoveryOperationEnded);
    const auto replay = [&](const QString& jobID, const std::function<OperationEnding()>& ending, bool cancel) {
        FlowStamp flow;
        RecoveryControllerTestPeer::actAsReplayOf(engine.recovery(), jobID, [&] { flow = runner.begin(kExport); });
        if (cancel) engine.closing().cancelCurrentOperation();
        runner.end(flow.task, ending());
    };
    const auto failure = [] {
        return OperationEnding::failed(
            exportRecord("Kasa dışa aktarılamadı", {}),
            OperationAlert{QStringLiteral("Dışa Aktarma Hatası"), QStringLiteral("kasa dışa aktarılırken"),
                           std::make_exception_ptr(ArchiveError(ArchiveError::invalidHeader))});
    };
    // An ending with no outcome of its own is told by the task: its alert came before the task ended.
    replay("failed", failure, false);
    replay("cancelled", failure, true);
    replay("finished", [] { return OperationEnding::succeeded(QStringLiteral("Dışa aktarıldı."), exportRecord("a", "b")); },
           false);
    ASSERT_EQ(ended.count(), 3);
    const struct {
        const char* job;
        OperationOutcome outcome;
    } expected[] = {{"failed", OperationOutcome::failed},
                    {"cancelled", OperationOutcome::cancelled},
                    {"finished", OperationOutcome::finished}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ended.at(i).at(0).toString(), expected[i].job);
        EXPECT_EQ(ended.at(i).at(1).value<OperationOutcome>(), expected[i].outcome) << expected[i].job;
    }
}

TEST_F(OperationRunnerTest, ClosingTheVaultLeavesAFlowUnwantedAndCancelsTheVaultsWork) {
    ArchiveEngine& engine = makeEngine();
    OperationRunner& runner = engine.runner();
    const FlowStamp flow = runner.begin(kExport);
    const CancellationToken vaultWork = runner.vaultToken();
    engine.closing().lockVault();
    EXPECT_FALSE(runner.isVaultStillOpen(flow));
    EXPECT_FALSE(runner.isStillWanted(flow));
    EXPECT_TRUE(vaultWork.isCancelled());
    EXPECT_FALSE(runner.vaultToken().isCancelled());
    EXPECT_TRUE(runner.isStillWanted(runner.stamp(runner.startTask())));
}

}  // namespace
}  // namespace nuvra
