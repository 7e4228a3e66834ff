/*
 * Checks how the engine's controllers account for an operation from its start to its end:
 * progress, performance figures, the open summary, alerts, history and the sentence that closes a
 * packaging. Most tests drive the operation controller directly with a begin, perhaps some updates
 * and a finish, and then read its state back. The failure test goes through the runner instead,
 * whose single ending reaches the operation, history and recovery controllers. Figures and history
 * entries are kept newest first, so first() and index 0 are the latest record.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

#include "Core/ByteCountFormatter.h"
#include "Core/SystemError.h"
#include "Engine/Creation/PackagingCompletionMessage.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Models/ArchiveError.h"
#include "Models/RecoverySamples.h"

namespace nuvra {
namespace {

using testing::EngineFixture;

// Adds nothing to its base. Tests keep the reference makeEngine() returns and may call it again,
// so the base must keep earlier engines alive.
class OperationFrameworkTest : public EngineFixture {};

TEST_F(OperationFrameworkTest, ProgressIsClampedOnUpdateOnly) {
    ArchiveEngine& engine = makeEngine();
    // The starting value is stored as given: 1.7 stays 1.7. Only the updates below bring a value
    // into the range 0 to 1.
    engine.operations().beginProcessing("Kasa açılıyor...", QString("Kasa kontrol ediliyor"), 1.7);
    EXPECT_TRUE(engine.operations().isProcessing());
    EXPECT_EQ(engine.operations().statusMessage(), "Kasa açılıyor...");
    EXPECT_EQ(engine.operations().progressDetail(), "Kasa kontrol ediliyor");
    EXPECT_EQ(engine.operations().progressValue(), 1.7);

    // Values outside the range land on the nearer bound: 1.7 becomes 1.0, -0.2 becomes 0.0. NaN
    // compares false with everything and has no nearer bound, so it has a rule of its own and
    // becomes 0.0. The order matters at the end: infinity leaves 1.0 behind, which the checks
    // after the loop expect.
    const struct {
        double given;
        double stored;
    } cases[] = {{1.7, 1.0},   {-0.2, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0},
                 {0.25, 0.25}, {1.0, 1.0},  {std::numeric_limits<double>::infinity(), 1.0}};
    for (const auto& c : cases) {
        engine.operations().updateProgress(std::nullopt, std::nullopt, c.given);
        EXPECT_EQ(engine.operations().progressValue(), c.stored) << c.given;
    }
    // Only what is given changes.
    QSignalSpy status(&engine.operations(), &OperationController::statusMessageChanged);
    engine.operations().updateProgress(std::nullopt, QString("Son adım"));
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(engine.operations().progressDetail(), "Son adım");
    // Still the 1.0 stored for infinity: leaving the value out of an update does not reset it.
    EXPECT_EQ(engine.operations().progressValue(), 1.0);
    EXPECT_TRUE(engine.operations().isProcessing());
}

TEST_F(OperationFrameworkTest, FinishRecordsOneFigurePerBeginAndKeepsTwelve) {
    ArchiveEngine& engine = makeEngine();
    engine.operations().finishProcessing("Hazır");  // no begin: no figure, the status still resets
    EXPECT_TRUE(engine.operations().recentPerformanceMetrics().isEmpty());
    EXPECT_EQ(engine.operations().statusMessage(), "Hazır");

    engine.operations().beginProcessing("Birinci");
    engine.operations().beginProcessing("İkinci");  // overwrites the running one
    // Gives the figure a duration that can be measured. It is kept in seconds, and the check below
    // asks for 0.015 rather than 0.020 to leave room for a coarse timer.
    QTest::qWait(20);
    engine.operations().finishProcessing("Bitti");
    // The first finish has used up the running operation, so this one adds no figure. Two begins
    // and two finishes give one figure, titled by the second begin.
    engine.operations().finishProcessing("Yine bitti");
    ASSERT_EQ(engine.operations().recentPerformanceMetrics().size(), 1);
    // Read only before the loop below adds figures, because a reference into the list may not
    // outlive a change to it.
    const OperationPerformanceMetric& figure = engine.operations().recentPerformanceMetrics().first();
    EXPECT_EQ(figure.title, "İkinci");
    EXPECT_GE(figure.duration, 0.015);
    // A plain finish fills in the title and the duration. The optional fields are tested for being
    // set, so a stored `verified` of false would fail here as well.
    EXPECT_FALSE(figure.path || figure.itemCount || figure.inputBytes || figure.outputBytes || figure.compression ||
                 figure.verified || figure.verificationState);
    EXPECT_FALSE(engine.operations().isProcessing());
    EXPECT_EQ(engine.operations().progressValue(), std::nullopt);
    EXPECT_EQ(engine.operations().progressDetail(), std::nullopt);

    // With "İkinci" already in the list, these twelve runs make thirteen figures. The oldest one
    // drops out, and "İşlem 2" to "İşlem 13" remain.
    for (int i = 2; i <= 13; ++i) {
        engine.operations().beginProcessing(QString("İşlem %1").arg(i));
        engine.operations().finishProcessing("Bitti");
    }
    ASSERT_EQ(engine.operations().recentPerformanceMetrics().size(), 12);
    EXPECT_EQ(engine.operations().recentPerformanceMetrics().first().title, "İşlem 13");
    EXPECT_EQ(engine.operations().recentPerformanceMetrics().last().title, "İşlem 2");
    // Figures belong to one engine and are not carried over to a new one, unlike the history.
    EXPECT_TRUE(makeEngine().operations().recentPerformanceMetrics().isEmpty());
}

TEST_F(OperationFrameworkTest, AVerificationOutcomeGoesToTheNewestFigureOfItsPath) {
    ArchiveEngine& engine = makeEngine();
    OperationPerformanceMetric details;
    details.path = "/kasalar/a.nv";
    details.itemCount = 3;
    for (int i = 0; i < 3; ++i) {
        engine.operations().beginProcessing("Kasa oluşturuluyor...");
        engine.operations().finishProcessing("Bitti");
        // The details go to the newest figure, so the call has to follow the finish that made it.
        // The first round is left out: index 2 keeps no path, while 0 and 1 share the same one.
        if (i > 0) engine.operations().describeNewestPerformanceMetric(details);
    }
    EXPECT_EQ(engine.operations().recentPerformanceMetrics()[2].path, std::nullopt);
    EXPECT_EQ(engine.operations().recentPerformanceMetrics()[0].itemCount, 3);

    // Skipped and failed both store false, and only verified stores true. Pending comes after
    // skipped on purpose: it has to clear the false of the row before it, not merely leave the
    // field alone.
    const struct {
        OperationVerificationState state;
        std::optional<bool> verified;
    } cases[] = {{OperationVerificationState::skipped, false},
                 {OperationVerificationState::pending, std::nullopt},
                 {OperationVerificationState::failed, false},
                 {OperationVerificationState::verified, true}};
    for (const auto& c : cases) {
        engine.operations().recordPackagingMetric("/kasalar/a.nv", c.state);
        const auto& now = engine.operations().recentPerformanceMetrics();
        EXPECT_EQ(now[0].verificationState, c.state);
        EXPECT_EQ(now[0].verified, c.verified);
        // Figure 1 has the same path, so its empty state shows that the outcome stops at the
        // newest match.
        EXPECT_EQ(now[1].verificationState, std::nullopt);
    }
    QSignalSpy changed(&engine.operations(), &OperationController::recentPerformanceMetricsChanged);
    // Paths are compared with regard to case. "A.nv" matches no figure, so nothing changes and no
    // signal is sent.
    engine.operations().recordPackagingMetric("/kasalar/A.nv", OperationVerificationState::failed);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(OperationFrameworkTest, TheOpenSummaryCountsFilesOnly) {
    ArchiveEngine& engine = makeEngine();
    // The folder has a size of its own, 4096, so a summary that added up every item would show it
    // in the total.
    ArchiveItem folder{"Belgeler", "Belgeler", "Belgeler", std::nullopt, true, 4096, {}, {}, {}};
    engine.openVault().setPreviewItems({folder});
    engine.operations().makeOpenSummary("Arşiv açıldı", "İçerik önizleme için hazır.", OperationSummary::Kind::opened,
                                        QString("/k/a.nv"), engine.openVault().previewItems());
    ASSERT_TRUE(engine.operations().lastOperationSummary());
    EXPECT_EQ(engine.operations().lastOperationSummary()->itemCount, 0);
    EXPECT_EQ(engine.operations().lastOperationSummary()->totalSize, 0);

    ArchiveItem file{"Belgeler/a.txt", "Belgeler/a.txt", "a.txt", QString("Belgeler"), false, 10, {}, {}, {}};
    ArchiveItem other{"b.txt", "b.txt", "b.txt", std::nullopt, false, 32, {}, {}, {}};
    engine.openVault().setPreviewItems({folder, file, other});
    engine.operations().makeOpenSummary("Gizli hacim açıldı", "İleti", OperationSummary::Kind::opened, std::nullopt,
                                        engine.openVault().previewItems());
    const OperationSummary& summary = *engine.operations().lastOperationSummary();
    // Three items go in and two are counted: 10 + 32 = 42, without the folder's 4096.
    EXPECT_EQ(summary.itemCount, 2);
    EXPECT_EQ(summary.totalSize, 42);
    EXPECT_EQ(summary.title, "Gizli hacim açıldı");
    EXPECT_EQ(summary.kind, OperationSummary::Kind::opened);
}

TEST_F(OperationFrameworkTest, AlertsWithEqualTextsAreDistinct) {
    ArchiveEngine& engine = makeEngine();
    QSignalSpy alerts(&engine.operations(), &OperationController::appAlertChanged);
    engine.operations().presentAlert("Başlık", "İleti");
    // A copy, because the next alert takes the place of the one the controller holds.
    const AppAlert first = *engine.operations().appAlert();
    engine.operations().presentAlert("Başlık", "İleti");
    EXPECT_EQ(alerts.count(), 2);
    // The texts are equal, so an alert must carry something more that takes part in the
    // comparison. Repeating a message thus counts as a new alert.
    EXPECT_NE(first, *engine.operations().appAlert());
    EXPECT_EQ(first.title, engine.operations().appAlert()->title);
}

TEST_F(OperationFrameworkTest, AFailureLeavesItsHistoryEntryRecoveryJobAndAlert) {
    ArchiveEngine& engine = makeEngine();
    const RecoveryJobRecord job = testing::recoverySamples().front().record;
    const FlowStamp flow = engine.runner().begin({"Kasa açılıyor..."});
    // The record's message is left empty. The runner fills it with the text it builds from the
    // error, so the history entry and the alert say the same.
    OperationEnding ending = OperationEnding::failed(
        {OperationSummary::Kind::opened, OperationHistoryEntry::Status::failed, "İşlem Hatası", {}, "/k/a.nv"},
        {"İşlem Hatası", "kasa açılırken", std::make_exception_ptr(ArchiveError(ArchiveError::invalidHeader))});
    ending.recoveryJob = job;
    engine.runner().end(flow.task, std::move(ending));

    const QString message =
        "Şifre veya anahtar dosyası bu kasayla eşleşmiyor ya da kasa dosyası bozulmuş.\n\nNe yapabilirsiniz:\nŞifreyi "
        "ve varsa anahtar dosyasını kontrol edip "
        "tekrar deneyin.";
    ASSERT_TRUE(engine.operations().appAlert());
    // Not the title passed in, "İşlem Hatası": for this error a more specific one takes its place.
    EXPECT_EQ(engine.operations().appAlert()->title, "Kasa açılamadı");
    EXPECT_EQ(engine.operations().appAlert()->message, message);
    ASSERT_EQ(engine.history().operationHistory().size(), 1);
    const OperationHistoryEntry& entry = engine.history().operationHistory().first();
    EXPECT_EQ(entry.status, OperationHistoryEntry::Status::failed);
    EXPECT_EQ(entry.kind, OperationSummary::Kind::opened);
    EXPECT_EQ(entry.message, message);
    EXPECT_EQ(entry.path, "/k/a.nv");
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 1);
    EXPECT_EQ(engine.recovery().recoveryJobs().first()->record(), job);
    // A failed operation leaves its performance figure just as a successful one does.
    EXPECT_EQ(engine.operations().recentPerformanceMetrics().size(), 1);

    // The history persists; a later engine reads it back.
    EXPECT_EQ(makeEngine().history().operationHistory(), engine.history().operationHistory());
}

TEST_F(OperationFrameworkTest, TheHistoryKeepsFortyNewestFirst) {
    ArchiveEngine& engine = makeEngine();
    // One entry more than the limit: "1" is dropped, which leaves "41" first and "2" last.
    for (int i = 1; i <= 41; ++i)
        engine.history().recordHistory(OperationSummary::Kind::created, OperationHistoryEntry::Status::succeeded,
                                       QString::number(i), "İleti", std::nullopt, i, std::nullopt);
    ASSERT_EQ(engine.history().operationHistory().size(), 40);
    EXPECT_EQ(engine.history().operationHistory().first().title, "41");
    EXPECT_EQ(engine.history().operationHistory().last().title, "2");
}

TEST_F(OperationFrameworkTest, CompletionPhrases) {
    // Sizes go through the shared formatter, so the expected texts follow its output instead of
    // repeating it.
    const auto bytes = [](qint64 n) { return sharedByteCountFormatter().string(n); };
    struct Case {
        const char* name;
        PackagingCompletion completion;
        QString expected;
    };
    // The rows show the order of the values: vaults, single or batch, items, input bytes, output
    // bytes, verified, pending, failed, hidden volume. For 8 bytes in and 7 out the gain is 1/8 =
    // 12.5 %, shown as 13 %; 1000 to 1250 is a growth of 25 %. An input of 0 gives no percentage,
    // as there is nothing to divide by. Pending hides a failure, while a failure is added after
    // the words for verified.
    const Case cases[] = {
        {"single, verified, no sizes", {1, true, 3, {}, {}, true, false, false, false}, "3 dosya doğrulandı."},
        {"single, not verified",
         {1, true, 3, {}, {}, false, false, false, false},
         "3 öğe ile kasa hazırlandı. otomatik doğrulama kapalı."},
        {"gain rounds half away from zero",
         {1, true, 2, 8, 7, true, false, false, false},
         "2 dosya doğrulandı. " + bytes(8) + " giriş, " + bytes(7) + " kasa, 13% kazanç."},
        {"growth",
         {1, true, 2, 1000, 1250, false, false, true, false},
         "2 öğe ile kasa hazırlandı. " + bytes(1000) + " giriş, " + bytes(1250) +
             " kasa, 25% büyüdü, "
             "doğrulama başarısız."},
        {"no input to compare with",
         {1, true, 1, 0, 5, true, false, false, false},
         "1 dosya doğrulandı. " + bytes(0) + " giriş, " + bytes(5) + " kasa."},
        {"output only", {1, true, 1, {}, 5, true, false, false, false}, "1 dosya doğrulandı. " + bytes(5) + " kasa."},
        {"hidden volume", {1, true, 9, {}, {}, true, false, false, true}, "Ana kasa ve gizli bölüm doğrulandı."},
        {"hidden volume, pending",
         {1, true, 9, {}, {}, false, true, false, true},
         "Ana kasa ve gizli bölüm hazırlandı. doğrulama arka planda sürüyor."},
        {"batch, pending wins over failed",
         {4, false, 10, 100, 50, false, true, true, false},
         "4 kasa hazırlandı. 10 dosya, " + bytes(100) + " giriş, " + bytes(50) +
             " kasa, 50% kazanç, doğrulama "
             "arka planda sürüyor."},
        {"batch, verified", {2, false, 5, {}, {}, true, false, false, false}, "2 kasa doğrulandı. 5 dosya."},
        {"failed wins over verified",
         {1, true, 1, {}, {}, true, false, true, false},
         "1 dosya doğrulandı. doğrulama başarısız."},
        {"the reading program could not be started",
         {1, true, 3, {}, {}, true, false, false, false, {}, QStringLiteral("/usr/libexec/nuvra/nuvra-scrub-worker")},
         "3 dosya doğrulandı.\nDosyaları okuyan program başlatılamadı (/usr/libexec/nuvra/nuvra-scrub-worker); resim, "
         "PDF ve filmlerin üst verisi denetlenemedi."},
    };
    // All rows share this line, so the name printed on a mismatch is what tells them apart.
    for (const Case& c : cases) EXPECT_EQ(packagingCompletionMessage(c.completion), c.expected) << c.name;
}

}  // namespace
}  // namespace nuvra
