#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "Centres/CentresViewSupport.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Models/RecoverySamples.h"
#include "Platform/DesktopWorkspace.h"
#include "Views/Centres/RecoveryCenterState.h"
#include "Views/Centres/RecoveryCenterView.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/support/GoldenImage.h"
#include "support/DBusMockSession.h"
#include "Engine/Recovery/RecoveryController.h"
#include "support/RecoveryControllerTestPeer.h"

using namespace nuvra;

namespace {

// Notes which runner operation the centre asked for.
class CentresRecordingQueueControl final : public RecoveryQueueControl {
public:
    explicit CentresRecordingQueueControl(QStringList& calls) : m_calls(calls) {}
    void runRecoveryQueue() override { m_calls << "run"; }
    void retryRecoveryJob(const RecoveryJob& job) override { m_calls << "retry:" + job.id(); }
    void removeRecoveryJob(const RecoveryJob& job) override { m_calls << "remove:" + job.id(); }
    void clearRecoveryJobs() override { m_calls << "clear"; }

private:
    QStringList& m_calls;
};

RecoveryJobRecord centresQueuedRecord(int index, const std::optional<QString>& path) {
    RecoveryJobRecord record = nuvra::testing::recoverySamples().at(index).record;
    record.id = QStringLiteral("JOB-%1").arg(index);
    record.dedupeKey = QStringLiteral("centres:%1").arg(index);
    record.path = path;
    record.message = QString::fromUtf8("Disk dolu.\nAyrıntı: yazılamadı.");
    record.createdAt = Date::fromUnixSeconds(1'800'000'000);
    return record;
}

class CentresRecoveryViewTest : public ::testing::Test {
protected:
    std::unique_ptr<RecoveryCenterView> makeView() {
        return std::make_unique<RecoveryCenterView>(harness.engine(), harness.services,
                                                    std::make_unique<CentresRecordingQueueControl>(calls));
    }
    QWidget* expandJob(RecoveryCenterView& view, int index) {
        QWidget* row = view.findChild<QWidget*>(QStringLiteral("recoveryJob%1").arg(index));
        EXPECT_TRUE(row);
        row->findChild<QToolButton*>("jobDisclosure")->click();
        return row;
    }
    QString value(QWidget& view, const char* name) { return view.findChild<QLabel*>(name)->text(); }

    CentresEngineHarness harness;
    QStringList calls;
};

}  // namespace

TEST_F(CentresRecoveryViewTest, EmptyQueue) {
    auto view = makeView();
    EXPECT_EQ(value(*view, "recoveryPending"), "0");
    EXPECT_EQ(value(*view, "recoveryStatus"), localized("Hazır"));
    EXPECT_FALSE(view->findChild<QPushButton*>("clearRecoveryJobsButton")->isEnabled());
    auto* start = view->findChild<QPushButton*>("startPauseQueueButton");
    EXPECT_TRUE(start->isEnabled());
    start->click();
    EXPECT_EQ(calls, QStringList{"run"});
    // The note names this desktop's secret store.
    EXPECT_TRUE(view->findChild<QLabel*>("keychainNote")->text().contains("Secret Service"));
    nuvra::testing::prepareForScreenshot(*view, QSize(560, 620));
    CENTRES_EXPECT_GOLDEN(*view, "Centres/recovery_empty");
}

TEST_F(CentresRecoveryViewTest, QueueControlsActOnTheQueuedJobs) {
    ArchiveEngine& engine = harness.engine();
    engine.enqueueRecoveryJob(centresQueuedRecord(0, QString("/home/ayse/a.nv")));
    engine.enqueueRecoveryJob(centresQueuedRecord(1, std::nullopt));
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 2);
    auto view = makeView();
    EXPECT_EQ(value(*view, "recoveryPending"), "2");

    QWidget* first = expandJob(*view, 0);
    first->findChild<QPushButton*>("retryJobButton")->click();
    first->findChild<QPushButton*>("removeJobButton")->click();
    QWidget* second = expandJob(*view, 1);
    EXPECT_FALSE(second->findChild<QPushButton*>("revealJobButton")) << "a job without a path offers no reveal";
    view->findChild<QPushButton*>("clearRecoveryJobsButton")->click();
    EXPECT_EQ(calls, (QStringList{"retry:JOB-0", "remove:JOB-0", "clear"}));

    // Running: the button pauses by clearing the engine's flag; the running job keeps its mark.
    RecoveryControllerTestPeer::setIsRecoveryQueueRunning(engine.recovery(), true);
    engine.recovery().publishRecoveryQueue(true, QString("JOB-1"));
    QTest::qWait(1);
    EXPECT_EQ(value(*view, "recoveryStatus"), localized("Çalışıyor"));
    auto* toggle = view->findChild<QPushButton*>("startPauseQueueButton");
    EXPECT_EQ(toggle->text(), localized("Duraklat"));
    EXPECT_EQ(view->findChild<QWidget*>("recoveryJob1")->findChild<QLabel*>("jobBadge")->text(), localized("Aktif"));
    toggle->click();
    EXPECT_FALSE(engine.recovery().isRecoveryQueueRunning());
    EXPECT_EQ(engine.recovery().activeRecoveryJobID(), QString("JOB-1"));
    QTest::qWait(1);
    EXPECT_EQ(toggle->text(), localized("Kuyruğu Başlat"));
    EXPECT_EQ(view->findChild<QWidget*>("recoveryJob1")->findChild<QLabel*>("jobBadge")->text(), localized("Aktif"));
    EXPECT_EQ(calls.size(), 3) << "pausing calls no runner operation";
    nuvra::testing::prepareForScreenshot(*view, QSize(560, 720));
    CENTRES_EXPECT_GOLDEN(*view, "Centres/recovery_populated");
}

TEST_F(CentresRecoveryViewTest, TemporaryFilesWaitForEveryReader) {
    ArchiveEngine& engine = harness.engine();
    const QString folder = harness.path("extraction");
    ASSERT_TRUE(QDir().mkpath(folder));
    engine.openVault().setActiveExtractionFolder(folder);
    ASSERT_EQ(engine.recovery().recoveryArtifacts(), QStringList{folder});
    auto view = makeView();
    EXPECT_EQ(value(*view, "recoveryTemporary"), "1");
    auto* symbol = view->findChild<QWidget*>("recoveryArtifact0")->findChild<SymbolLabel*>("artifactSymbol");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->symbol(), "folder.fill");
    for (const char* busy : {"isProcessing", "isContentSearchRunning", "isTextIndexBuilding"}) {
        centresSetState(harness.engine(), busy, true);
        QTest::qWait(1);
        EXPECT_FALSE(view->findChild<QPushButton*>("discardTemporaryFilesButton")->isEnabled()) << busy;
        centresSetState(harness.engine(), busy, false);
    }
    QTest::qWait(1);
    auto* discard = view->findChild<QPushButton*>("discardTemporaryFilesButton");
    ASSERT_TRUE(discard->isEnabled());
    discard->click();
    EXPECT_TRUE(engine.recovery().recoveryArtifacts().isEmpty());
    // Removed on the engine's worker, not while the click is handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(folder); }, 10'000));
}

TEST_F(CentresRecoveryViewTest, RevealReachesTheFileManagerWithTheFileURI) {
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    DBusMock mock(bus, service, QStringList{service, objectPath, service});
    ASSERT_TRUE(mock.isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
    ASSERT_EQ(mock.control(objectPath, QStringLiteral("AddMethod"),
                           {QString(), QStringLiteral("ShowItems"), QStringLiteral("ass"), QString(), QString()})
                  .type(),
              QDBusMessage::ReplyMessage);
    DesktopWorkspace workspace(bus.connect(QStringLiteral("centres")), [](const QUrl&) { return false; });
    harness.services.workspace = &workspace;

    const QString path = QString::fromUtf8("/home/ayse/Vergi 2026 #1 ç.nv");
    harness.engine().enqueueRecoveryJob(centresQueuedRecord(0, path));
    auto view = makeView();
    expandJob(*view, 0)->findChild<QPushButton*>("revealJobButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mock.calls(objectPath, QStringLiteral("ShowItems")).isEmpty(); }, 10'000));
    const auto shown = mock.calls(objectPath, QStringLiteral("ShowItems"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(qdbus_cast<QStringList>(shown[0].value(0)),
              QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
}

TEST_F(CentresRecoveryViewTest, FailedAttemptsListTheNewestSix) {
    QList<OperationHistoryEntry> history;
    for (int i = 0; i < 8; ++i) {
        OperationHistoryEntry entry;
        entry.id = QString::number(i);
        entry.status = OperationHistoryEntry::Status::failed;
        entry.title = QString::fromUtf8("Kasa açılamadı");
        entry.message = "x";
        entry.timestamp = Date::fromUnixSeconds(1'800'000'000 - i * 60);
        if (i == 0) entry.path = "/a.nv";
        history << entry;
    }
    centresSetState(harness.engine(), "operationHistory", history);
    auto view = makeView();
    EXPECT_EQ(value(*view, "recoveryFailed"), "6");
    EXPECT_TRUE(view->findChild<QWidget*>("recoveryFailure5"));
    EXPECT_FALSE(view->findChild<QWidget*>("recoveryFailure6"));
    EXPECT_TRUE(view->findChild<QWidget*>("recoveryFailure0")->findChild<QPushButton*>("revealFailureButton"));
    EXPECT_FALSE(view->findChild<QWidget*>("recoveryFailure1")->findChild<QPushButton*>("revealFailureButton"));
}
