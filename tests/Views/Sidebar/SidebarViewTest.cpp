/*
 * Drives a shown SidebarView over an ArchiveEngine and checks its sections, their stacking, the
 * row texts and what a click asks for. The tests change the settings store or the engine, call
 * settleSidebar, and then read the widgets by object name. Recovery jobs and artefacts are put in
 * through a test peer, so no real recovery work is needed. Clicks are watched with signal spies
 * or, for a job retry, with a callback.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>

#include "Sidebar/SidebarFixture.h"
#include "Views/About/AboutSheetView.h"
#include "Views/Sidebar/SidebarRowButton.h"
#include "support/RecoveryControllerTestPeer.h"

namespace nuvra {
namespace {

using S = SidebarSection;

class SidebarViewTest : public testing::SidebarFixture {
protected:
    // The ids count up from JOB-0, so a test can tell which job was handed over.
    static RecoveryJobList sidebarJobs(int count) {
        RecoveryJobList jobs;
        for (int i = 0; i < count; ++i) {
            jobs.append(recoveryJob(QStringLiteral("JOB-%1").arg(i)));
        }
        return jobs;
    }
};

TEST_F(SidebarViewTest, SectionsFollowSwitchesAndListsWhileShown) {
    ArchiveEngine& engine = makeEngine();
    SidebarView& sidebar = showSidebar(engine);
    EXPECT_EQ(sidebar.visibleSections(), (QList<S>{S::performance, S::navigator, S::history}));
    EXPECT_TRUE(sectionShown("history"));
    EXPECT_FALSE(sectionShown("recentVaults"));

    store().setValue("showPerformanceMetrics", false);
    store().setValue("showOperationHistory", false);
    settleSidebar();
    EXPECT_EQ(sidebar.visibleSections(), QList<S>{S::navigator});
    EXPECT_FALSE(sectionShown("performance"));

    // A single artefact without any job is enough for the recovery section.
    RecoveryControllerTestPeer::setRecoveryArtifacts(engine.recovery(), QStringList{folder() + "/preview-x.zip"});
    settleSidebar();
    EXPECT_EQ(sidebar.visibleSections(), (QList<S>{S::navigator, S::recovery}));
    EXPECT_TRUE(sectionShown("recovery"));
    // The section is there for the artefact, but without a job its run button stays hidden.
    EXPECT_FALSE(find("sidebar.recovery.runFirst")->isVisible());
    EXPECT_EQ(find<SidebarRowButton>("sidebar.recovery")->detail(), "0 bekleyen iş, 1 geçici öğe");
    RecoveryControllerTestPeer::setRecoveryArtifacts(engine.recovery(), QStringList{});
    settleSidebar();
    EXPECT_FALSE(sectionShown("recovery"));
}

// The sections stack one under the next at their own heights, whatever is shown: no section is given a
// share of the height, and a hidden one leaves no gap.
TEST_F(SidebarViewTest, SectionsStackWithoutGaps) {
    ArchiveEngine& engine = makeEngine();
    SidebarView& sidebar = showSidebar(engine);
    // Run twice, so the same rule is checked for the default sections and again after one has gone
    // and another has come.
    const auto checkStacked = [&] {
        settleSidebar();
        // Qt lays widgets out through posted events, so positions are up to date only after these
        // have been handled.
        QApplication::processEvents();
        const QWidget* previous = nullptr;
        for (const char* key : {"performance", "navigator", "recentVaults", "history", "recovery", "desktop"}) {
            const QWidget* section = sidebar.findChild<QWidget*>(QStringLiteral("sidebar.section.") + key);
            ASSERT_NE(section, nullptr) << key;
            // A hidden section is skipped without becoming the previous one. Space left for it
            // would therefore show up as a wrong distance between its shown neighbours.
            if (!section->isVisible()) continue;
            // A section stretched to fill spare height would be taller than its size hint.
            EXPECT_LE(section->height(), section->sizeHint().height()) << key;
            // QRect::bottom() is the last row inside the rectangle, hence the 1; the 10 is the
            // spacing. A section at y 0 with height 40 has its bottom at 39, so the next one must
            // start at 50.
            if (previous) EXPECT_EQ(section->y(), previous->geometry().bottom() + 1 + 10) << key;
            previous = section;
        }
    };
    checkStacked();
    store().setValue("showPerformanceMetrics", false);
    RecoveryControllerTestPeer::setRecoveryArtifacts(engine.recovery(), QStringList{folder() + "/preview-x.zip"});
    checkStacked();
}

TEST_F(SidebarViewTest, RecoveryRowOpensTheCentreAndRunsTheFirstJobAsShown) {
    ArchiveEngine& engine = makeEngine();
    RecoveryControllerTestPeer::setRecoveryJobs(engine.recovery(), sidebarJobs(3));
    SidebarView& sidebar = showSidebar(engine);
    QStringList retried;
    // The callback receives the job that the button picks. Recording ids shows which of the three
    // it was, and that one click passes on one job.
    sidebar.setRecoveryJobRetry([&](const std::shared_ptr<const RecoveryJob>& job) { retried << job->id(); });

    auto* row = find<SidebarRowButton>("sidebar.recovery");
    EXPECT_EQ(row->title(), "Kurtarma işleri hazır");
    EXPECT_EQ(row->detail(), "3 bekleyen iş, 0 geçici öğe");
    QSignalSpy centre(&sidebar, &SidebarView::recoveryCenterRequested);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(centre.count(), 1);

    // Shown and usable while the queue runs as well.
    RecoveryControllerTestPeer::setIsRecoveryQueueRunning(engine.recovery(), true);
    settleSidebar();
    EXPECT_EQ(row->title(), "Kuyruk çalışıyor");
    QTest::mouseClick(find("sidebar.recovery.runFirst"), Qt::LeftButton);
    EXPECT_EQ(retried, QStringList{"JOB-0"});
}

TEST_F(SidebarViewTest, RowsAndFooterAskTheMainWindowAndBilgiPresentsTheAboutSheetAgainAndAgain) {
    ArchiveEngine& engine = makeEngine();
    SidebarView& sidebar = showSidebar(engine);
    QSignalSpy settings(&sidebar, &SidebarView::settingsRequested);
    QSignalSpy history(&sidebar, &SidebarView::historyCenterRequested);
    QSignalSpy performance(&sidebar, &SidebarView::performanceCenterRequested);

    QTest::mouseClick(find("sidebar.settings"), Qt::LeftButton);
    EXPECT_EQ(settings.count(), 1);
    auto* historyRow = find<SidebarRowButton>("sidebar.history");
    EXPECT_EQ(historyRow->title(), "Geçmiş boş");
    QTest::mouseClick(historyRow, Qt::LeftButton);  // also while the history is empty
    EXPECT_EQ(history.count(), 1);
    auto* performanceRow = find<SidebarRowButton>("sidebar.performance");
    EXPECT_EQ(performanceRow->detail(), "İşlem süreleri ve sağlık raporları burada.");
    EXPECT_EQ(performanceRow->toolTip(), "Performans merkezini aç");
    QTest::mouseClick(performanceRow, Qt::LeftButton);
    EXPECT_EQ(performance.count(), 1);

    // The footer buttons react anywhere in their area, not only on the symbol or the title.
    QAbstractButton* about = find("sidebar.about");
    // Three pixels in from the lower right corner, away from the symbol and the title.
    QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(about->width() - 3, about->height() - 3));
    // A QPointer turns null when its object is destroyed, which is how the wait below notices that
    // the sheet is gone.
    QPointer<AboutSheetView> first = sidebar.aboutSheet();
    ASSERT_TRUE(first);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(first.data()));
    QTest::mouseClick(first->findChild<QAbstractButton*>("about.close"), Qt::LeftButton);
    // The sheet need not be destroyed within the click, so the event loop runs until the pointer
    // is null. The next click then has to make a new sheet, not bring back the old one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first; }));
    EXPECT_FALSE(sidebar.aboutSheet());
    QTest::mouseClick(about, Qt::LeftButton);
    EXPECT_TRUE(sidebar.aboutSheet());
}

TEST_F(SidebarViewTest, HistoryEntriesUpdateTheRowAtOnce) {
    ArchiveEngine& engine = makeEngine();
    showSidebar(engine);
    // One success and one failure: the total of 2 counts both, the failure count only the second.
    for (auto status : {OperationHistoryEntry::Status::succeeded, OperationHistoryEntry::Status::failed})
        engine.history().recordHistory(OperationSummary::Kind::opened, status, "Kasa açıldı", "", std::nullopt, std::nullopt,
                             std::nullopt, HistoryNotice::silent);
    settleSidebar();
    auto* row = find<SidebarRowButton>("sidebar.history");
    EXPECT_EQ(row->title(), "Geçmiş merkezi");
    EXPECT_EQ(row->detail(), "2 kayıt, 1 başarısız işlem");
}

}  // namespace
}  // namespace nuvra
