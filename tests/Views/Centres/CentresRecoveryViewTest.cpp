/*
 * Drives the recovery centre as a user would, through clicks, keys, menus and the accessibility
 * interface. Jobs and state go into the harness's engine, while the queue's run, retry, remove and
 * clear requests go to a recording control that only notes them, so queued jobs stay in place
 * during a test. Rows are painted, not built from widgets, so the fixture asks each list's
 * delegate where a button lies and clicks that spot. Revealing a file is followed either to a mock
 * file manager on a private D-Bus or to a recording workspace. Engine changes made after the view
 * is built need a turn of the event loop before they are read.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDBusArgument>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QUrl>

#include "Centres/CentresViewSupport.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Models/RecoverySamples.h"
#include "Platform/DesktopWorkspace.h"
#include "Views/Centres/RecoveryCenterState.h"
#include "Views/Centres/RecoveryCenterView.h"
#include "Views/Centres/RecoveryFileRowDelegates.h"
#include "Views/Centres/RecoveryJobDelegate.h"
#include "Views/Centres/RecoveryListModels.h"
#include "Views/Kit/CardListView.h"
#include "Views/support/GoldenImage.h"
#include "support/DBusMockSession.h"
#include "Engine/Recovery/RecoveryController.h"
#include "support/RecoveryControllerTestPeer.h"

using namespace nuvra;

namespace {

// Notes which runner operation the centre asked for.
class CentresRecordingQueueControl final : public RecoveryQueueControl {
public:
    // Keeps a reference, so the list must outlive the control. The fixture's calls member does, as
    // the views are locals of the tests.
    explicit CentresRecordingQueueControl(QStringList& calls) : m_calls(calls) {}
    void runRecoveryQueue() override { m_calls << "run"; }
    void retryRecoveryJob(const RecoveryJob& job) override { m_calls << "retry:" + job.id(); }
    void removeRecoveryJob(const RecoveryJob& job) override { m_calls << "remove:" + job.id(); }
    void clearRecoveryJobs() override { m_calls << "clear"; }

private:
    QStringList& m_calls;
};

// The index picks the sample and also goes into id and dedupeKey, so jobs with different indexes
// stay apart in the queue and a call can be traced to its job, such as retry:JOB-0. It must be
// within the samples' range.
RecoveryJobRecord centresQueuedRecord(int index, const std::optional<QString>& path) {
    RecoveryJobRecord record = nuvra::testing::recoverySamples().at(index).record;
    record.id = QStringLiteral("JOB-%1").arg(index);
    record.dedupeKey = QStringLiteral("centres:%1").arg(index);
    record.path = path;
    record.message = QString::fromUtf8("Disk dolu.\nAyrıntı: yazılamadı.");
    record.createdAt = Date::fromUnixSeconds(1'800'000'000);
    return record;
}

// Holds the engine harness and the log of queue calls, and finds painted targets for the tests.
class CentresRecoveryViewTest : public ::testing::Test {
protected:
    // The view takes over the recording control. A test that needs its own workspace puts it into
    // harness.services before calling this.
    std::unique_ptr<RecoveryCenterView> makeView() {
        return std::make_unique<RecoveryCenterView>(harness.recoveryCentre(), harness.services,
                                                    std::make_unique<CentresRecordingQueueControl>(calls));
    }
    CardListView* list(QWidget& view, const char* name) { return view.findChild<CardListView*>(name); }
    // Where a target of a job row is, in the list's viewport; empty when the row does not show it.
    QRect jobTarget(RecoveryCenterView& view, int row, RecoveryJobTarget target) {
        CardListView* jobs = list(view, "recoveryJobList");
        const QModelIndex index = jobs->model()->index(row, 0);
        // The delegate that paints the row also knows its layout, so the test clicks where the
        // button is drawn and not at copied coordinates.
        return qobject_cast<RecoveryJobDelegate*>(jobs->itemDelegate())->targetRect(index, jobs->visualRect(index), target);
    }
    void clickJob(RecoveryCenterView& view, int row, RecoveryJobTarget target) {
        const QRect rect = jobTarget(view, row, target);
        // An empty rectangle means the row does not show the target; clicking its centre would hit
        // something else. ASSERT needs this function to return void.
        ASSERT_FALSE(rect.isNull()) << row << " " << int(target);
        // Sent to the viewport, because the target's rectangle is in its coordinates and not in
        // the list's.
        QTest::mouseClick(list(view, "recoveryJobList")->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void expandJob(RecoveryCenterView& view, int row) { clickJob(view, row, RecoveryJobTarget::disclosure); }
    // Refers to the model's own row, so read it at once: a later change to the rows can make the
    // reference invalid.
    const RecoveryJobRow& jobRow(QWidget& view, int row) {
        return static_cast<RecoveryJobListModel*>(list(view, "recoveryJobList")->model())->rows().at(row);
    }
    // Where the reveal button of a file row is (artifacts or failures); empty without one.
    QRect revealButton(QWidget& view, const char* listName, int row) {
        CardListView* rows = list(view, listName);
        const QModelIndex index = rows->model()->index(row, 0);
        // Artifacts and failures have different models, but both lists must use a
        // RecoveryFileRowDelegate for this cast to work.
        return qobject_cast<RecoveryFileRowDelegate*>(rows->itemDelegate())->revealRect(index, rows->visualRect(index));
    }
    QString value(QWidget& view, const char* name) { return view.findChild<QLabel*>(name)->text(); }

    CentresEngineHarness harness;
    QStringList calls;
};

TEST_F(CentresRecoveryViewTest, EmptyQueue) {
    auto view = makeView();
    EXPECT_EQ(value(*view, "recoveryPending"), "0");
    EXPECT_EQ(value(*view, "recoveryStatus"), localized("Hazır"));
    EXPECT_FALSE(view->findChild<QPushButton*>("clearRecoveryJobsButton")->isEnabled());
    auto* start = view->findChild<QPushButton*>("startPauseQueueButton");
    // An empty queue does not turn the start button off; only a busy engine does.
    EXPECT_TRUE(start->isEnabled());
    start->click();
    EXPECT_EQ(calls, QStringList{"run"});
    // The note names this desktop's secret store.
    EXPECT_TRUE(view->findChild<QLabel*>("keychainNote")->text().contains("Secret Service"));
    nuvra::testing::prepareForScreenshot(*view, QSize(560, 620));
    CENTRES_EXPECT_GOLDEN(*view, "Centres/recovery_empty");
}

// While another operation runs the queue cannot be started: the button says so by being off, as every other
// start does, and comes back once the engine is free.
TEST_F(CentresRecoveryViewTest, TheQueueCannotBeStartedWhileAnOperationRuns) {
    harness.engine().recoveryQueue().enqueueRecoveryJob(centresQueuedRecord(0, QString("/home/ayse/a.nv")));
    auto view = makeView();
    auto* start = view->findChild<QPushButton*>("startPauseQueueButton");
    centresSetState(harness.engine(), "isProcessing", true);
    // Gives the view a turn of the event loop to take in the change before the button is read; the
    // same follows the release below.
    QTest::qWait(1);
    EXPECT_FALSE(start->isEnabled());
    // Clicking a disabled button does nothing, so the log stays empty.
    start->click();
    EXPECT_TRUE(calls.isEmpty());
    centresSetState(harness.engine(), "isProcessing", false);
    QTest::qWait(1);
    EXPECT_TRUE(start->isEnabled());
    start->click();
    EXPECT_EQ(calls, QStringList{"run"});
}

TEST_F(CentresRecoveryViewTest, QueueControlsActOnTheQueuedJobs) {
    ArchiveEngine& engine = harness.engine();
    engine.recoveryQueue().enqueueRecoveryJob(centresQueuedRecord(0, QString("/home/ayse/a.nv")));
    engine.recoveryQueue().enqueueRecoveryJob(centresQueuedRecord(1, std::nullopt));
    // Confirms that both jobs were queued as separate entries; the row numbers below depend on it.
    ASSERT_EQ(engine.recovery().recoveryJobs().size(), 2);
    auto view = makeView();
    EXPECT_EQ(value(*view, "recoveryPending"), "2");

    nuvra::testing::prepareForScreenshot(*view, QSize(560, 720));
    EXPECT_TRUE(jobTarget(*view, 0, RecoveryJobTarget::retry).isNull()) << "a closed job shows no buttons";
    // Opening the job comes first, since retry and remove have no place in a closed row.
    expandJob(*view, 0);
    clickJob(*view, 0, RecoveryJobTarget::retry);
    // Row 0 is still JOB-0 here: the recording control noted the retry without touching the queue.
    // For the same reason row 1 below is JOB-1 even after this removal.
    clickJob(*view, 0, RecoveryJobTarget::remove);
    expandJob(*view, 1);
    EXPECT_TRUE(jobTarget(*view, 1, RecoveryJobTarget::reveal).isNull()) << "a job without a path offers no reveal";
    EXPECT_FALSE(jobTarget(*view, 1, RecoveryJobTarget::retry).isNull());
    view->findChild<QPushButton*>("clearRecoveryJobsButton")->click();
    EXPECT_EQ(calls, (QStringList{"retry:JOB-0", "remove:JOB-0", "clear"}));

    // Running: the button pauses by clearing the engine's flag; the running job keeps its mark.
    RecoveryControllerTestPeer::setIsRecoveryQueueRunning(engine.recovery(), true);
    // Names JOB-1 as the running job, which is what turns the badge of row 1 into the active one.
    engine.recovery().publishRecoveryQueue(true, QString("JOB-1"));
    QTest::qWait(1);
    EXPECT_EQ(value(*view, "recoveryStatus"), localized("Çalışıyor"));
    auto* toggle = view->findChild<QPushButton*>("startPauseQueueButton");
    EXPECT_EQ(toggle->text(), localized("Duraklat"));
    EXPECT_EQ(jobRow(*view, 1).badge.text, localized("Aktif"));
    toggle->click();
    // The engine's flag drops during the click itself, while the active job's id stays until that
    // job ends. The button's text is read only after the next turn of the event loop.
    EXPECT_FALSE(engine.recovery().isRecoveryQueueRunning());
    EXPECT_EQ(engine.recovery().activeRecoveryJobID(), QString("JOB-1"));
    QTest::qWait(1);
    EXPECT_EQ(toggle->text(), localized("Kuyruğu Başlat"));
    EXPECT_EQ(jobRow(*view, 1).badge.text, localized("Aktif"));
    EXPECT_EQ(calls.size(), 3) << "pausing calls no runner operation";
    nuvra::testing::prepareForScreenshot(*view, QSize(560, 720));
    CENTRES_EXPECT_GOLDEN(*view, "Centres/recovery_populated");
}

TEST_F(CentresRecoveryViewTest, TemporaryFilesWaitForEveryReader) {
    ArchiveEngine& engine = harness.engine();
    const QString folder = harness.path("extraction");
    // Made on disk, because the end of the test waits for it to disappear.
    ASSERT_TRUE(QDir().mkpath(folder));
    engine.openVault().setActiveExtractionFolder(folder);
    // The active extraction folder is the only temporary file the engine reports, hence the count
    // of 1 and the single row below.
    ASSERT_EQ(engine.recovery().recoveryArtifacts(), QStringList{folder});
    auto view = makeView();
    EXPECT_EQ(value(*view, "recoveryTemporary"), "1");
    auto* artifacts = static_cast<RecoveryArtifactListModel*>(list(*view, "recoveryArtifactList")->model());
    ASSERT_EQ(artifacts->rowCount(), 1);
    EXPECT_EQ(artifacts->rows().at(0).symbol, "folder.fill");
    // Each of the three flags is tried alone, so that each has to block discarding without help
    // from the others.
    for (const char* busy : {"isProcessing", "isContentSearchRunning", "isTextIndexBuilding"}) {
        centresSetState(harness.engine(), busy, true);
        QTest::qWait(1);
        EXPECT_FALSE(view->findChild<QPushButton*>("discardTemporaryFilesButton")->isEnabled()) << busy;
        // Cleared before the next round; left on, it would keep the button off whatever the next
        // flag did.
        centresSetState(harness.engine(), busy, false);
    }
    QTest::qWait(1);
    auto* discard = view->findChild<QPushButton*>("discardTemporaryFilesButton");
    ASSERT_TRUE(discard->isEnabled());
    discard->click();
    // The engine's list is empty as soon as the click returns, before the folder has gone from the
    // disk.
    EXPECT_TRUE(engine.recovery().recoveryArtifacts().isEmpty());
    // Removed on the engine's worker, not while the click is handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(folder); }, 60'000));
}

TEST_F(CentresRecoveryViewTest, RevealReachesTheFileManagerWithTheFileURI) {
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");
    // A bus of its own, so the mock can take the file manager's name without meeting the one on
    // the desktop session.
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    DBusMock mock(bus, service, QStringList{service, objectPath, service});
    ASSERT_TRUE(mock.isRunning()) << "python3-dbusmock did not start (scripts/setup.sh installs it)";
    // The signature "ass" is an array of strings followed by one string: the URIs to show and a
    // startup id. The mock must know the method before the view calls it.
    ASSERT_EQ(mock.control(objectPath, QStringLiteral("AddMethod"),
                           {QString(), QStringLiteral("ShowItems"), QStringLiteral("ass"), QString(), QString()})
                  .type(),
              QDBusMessage::ReplyMessage);
    // The second argument, which would open a URL, always returns false here, so only the D-Bus
    // call can make the test pass.
    DesktopWorkspace workspace(bus.connect(QStringLiteral("centres")), [](const QUrl&) { return false; });
    harness.services.workspace = &workspace;

    // A space, a # and a non-ASCII letter, each of which must be escaped: %20, %23 and %C3%A7.
    // Left as it is, the # would begin a fragment and cut the file name short.
    const QString path = QString::fromUtf8("/home/ayse/Vergi 2026 #1 ç.nv");
    harness.engine().recoveryQueue().enqueueRecoveryJob(centresQueuedRecord(0, path));
    auto view = makeView();
    nuvra::testing::prepareForScreenshot(*view, QSize(560, 720));
    expandJob(*view, 0);
    clickJob(*view, 0, RecoveryJobTarget::reveal);
    // The call travels to another process, so the mock's log is polled until it arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mock.calls(objectPath, QStringLiteral("ShowItems")).isEmpty(); }, 60'000));
    const auto shown = mock.calls(objectPath, QStringLiteral("ShowItems"));
    ASSERT_EQ(shown.size(), 1);
    // The first argument holds the URIs. Exactly one is expected, fully encoded.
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
        // Each entry is a minute older than the one before, so the list runs from newest to oldest
        // and the six shown are the ids 0 to 5.
        entry.timestamp = Date::fromUnixSeconds(1'800'000'000 - i * 60);
        // Only the newest failure has a file, so row 0 must offer the reveal button and row 1 must
        // not.
        if (i == 0) entry.path = "/a.nv";
        history << entry;
    }
    centresSetState(harness.engine(), "operationHistory", history);
    auto view = makeView();
    EXPECT_EQ(value(*view, "recoveryFailed"), "6");
    nuvra::testing::prepareForScreenshot(*view, QSize(560, 720));
    EXPECT_EQ(list(*view, "recoveryFailureList")->model()->rowCount(), 6);
    EXPECT_FALSE(revealButton(*view, "recoveryFailureList", 0).isNull());
    EXPECT_TRUE(revealButton(*view, "recoveryFailureList", 1).isNull());
}

namespace {

// Notes what the centre asked the file manager to show.
class CentresRecordingWorkspace final : public WorkspaceServices {
public:
    // Adds the paths one by one to a flat list, so a test sees order and number but not how they
    // were grouped into calls.
    void revealInFileManager(const QStringList& paths) override { revealed << paths; }
    bool openWithDefaultApplication(const QString&) override { return false; }
    void copyPathToClipboard(const QString&) override {}
    QStringList revealed;
};

}  // namespace

// The queue's rows are one list, painted: a job costs no widgets; the keyboard opens a job with Return
// and reaches its buttons through its menu; a screen reader reads a row as its card reads.
TEST_F(CentresRecoveryViewTest, JobsAreRowsOfOneListReachableByKeyboard) {
    ArchiveEngine& engine = harness.engine();
    engine.recoveryQueue().enqueueRecoveryJob(centresQueuedRecord(0, QString("/home/ayse/a.nv")));
    qsizetype oneJobWidgets = 0;
    {
        auto one = makeView();
        nuvra::testing::prepareForScreenshot(*one, QSize(560, 460));
        // Counts every widget of the sheet with one job queued, to compare with the count for two.
        oneJobWidgets = one->findChildren<QWidget*>().size();
    }
    // Queued after the first view is gone, so the count above belongs to one job only.
    engine.recoveryQueue().enqueueRecoveryJob(centresQueuedRecord(1, std::nullopt));
    auto view = makeView();
    nuvra::testing::prepareForScreenshot(*view, QSize(560, 460));
    EXPECT_EQ(view->findChildren<QWidget*>().size(), oneJobWidgets);

    CardListView* jobs = list(*view, "recoveryJobList");
    // The wheel over the list scrolls the sheet's column: the list is as tall as its rows.
    QWheelEvent wheel(QPointF(40, 20), jobs->viewport()->mapToGlobal(QPointF(40, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QScrollBar* column = view->findChild<QScrollArea*>("recoveryContent")->verticalScrollBar();
    // The small height of 460 makes the column overflow. Without that the wheel could move nothing
    // and the check after it would mean little.
    ASSERT_GT(column->maximum(), 0);
    QApplication::sendEvent(jobs->viewport(), &wheel);
    EXPECT_GT(column->value(), 0);
    // Back to the top, so the keyboard steps start from the same position as in a fresh view.
    column->setValue(0);
    jobs->setFocus();
    // Return acts on the current row, so one has to be chosen first.
    jobs->setCurrentIndex(jobs->model()->index(0, 0));
    QTest::keyClick(jobs, Qt::Key_Return);
    EXPECT_TRUE(jobRow(*view, 0).expanded);
    EXPECT_NE(view->result(), QDialog::Accepted) << "Return opened the job, not closed the sheet";
    const QString spoken = QAccessible::queryAccessibleInterface(jobs)->child(0)->text(QAccessible::Name);
    EXPECT_TRUE(spoken.contains(QString::fromUtf8("Ayrıntı: yazılamadı."))) << "the open card's reason is read";
    EXPECT_TRUE(spoken.endsWith("/home/ayse/a.nv")) << spoken.toStdString();

    // One menu entry to look for in the menu of one row. With a call, the entry must exist and
    // lead to it; with null, it must be absent.
    struct MenuCase {
        int row;
        const char* action;  // none: the menu has no such entry
        const char* call;
    };
    // The order matters, as only the last logged call is compared. Copying comes last and expects
    // remove:JOB-1, left over from the second case, because it logs nothing itself. Row 1 has no
    // path, so it offers neither reveal nor copy.
    for (const MenuCase& c : {MenuCase{0, "retryJobAction", "retry:JOB-0"}, MenuCase{1, "removeJobAction", "remove:JOB-1"},
                              MenuCase{1, "revealJobAction", nullptr}, MenuCase{1, "copyPathAction", nullptr},
                              MenuCase{0, "copyPathAction", "remove:JOB-1"}}) {  // copying calls no runner operation
        SCOPED_TRACE(c.action);
        // The event's position is the same for each case, so it is the current row that decides
        // whose menu opens.
        jobs->setCurrentIndex(jobs->model()->index(c.row, 0));
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), jobs->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(jobs->viewport(), &menuKey);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        QAction* action = menu->findChild<QAction*>(c.action);
        if (c.call) {
            ASSERT_TRUE(action);
            action->trigger();
            EXPECT_EQ(calls.last(), c.call);
        } else {
            EXPECT_FALSE(action) << "a job without a path offers no reveal";
        }
        // Closed before the next round, so that activePopupWidget finds the new menu and not this
        // one.
        menu->close();
    }
    EXPECT_EQ(harness.clipboard.text(), QString("/home/ayse/a.nv")) << "the job's menu copied its path";
}

// A temporary file and a failed operation reveal their file from their button and from Return.
TEST_F(CentresRecoveryViewTest, FileRowsRevealByClickAndByKeyboard) {
    // Declared before the view and put into the services before makeView, so it is there when the
    // view is built and outlives it.
    CentresRecordingWorkspace workspace;
    harness.services.workspace = &workspace;
    const QString folder = harness.path("extraction");
    ASSERT_TRUE(QDir().mkpath(folder));
    harness.engine().openVault().setActiveExtractionFolder(folder);
    OperationHistoryEntry failed;
    failed.id = "f";
    failed.status = OperationHistoryEntry::Status::failed;
    failed.title = QString::fromUtf8("Kasa açılamadı");
    failed.message = "x";
    failed.path = "/home/ayse/b.nv";
    centresSetState(harness.engine(), "operationHistory", QList<OperationHistoryEntry>{failed});
    auto view = makeView();
    nuvra::testing::prepareForScreenshot(*view, QSize(560, 720));

    // Both lists go through the same two steps, a click and then Return, so each file is revealed
    // twice.
    for (const char* name : {"recoveryArtifactList", "recoveryFailureList"}) {
        SCOPED_TRACE(name);
        CardListView* rows = list(*view, name);
        const QRect button = revealButton(*view, name, 0);
        ASSERT_FALSE(button.isNull());
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, button.center());
        rows->setFocus();
        rows->setCurrentIndex(rows->model()->index(0, 0));
        QTest::keyClick(rows, Qt::Key_Return);
    }
    // Two reveals from the artifact list, then two from the failure list, in the order of the
    // loop.
    EXPECT_EQ(workspace.revealed, (QStringList{folder, folder, "/home/ayse/b.nv", "/home/ayse/b.nv"}));

    // The row's menu reveals too, and copies the path its card shows.
    CardListView* failures = list(*view, "recoveryFailureList");
    // Row 0 is still the current row of this list from the loop above, so the menu belongs to the
    // failed operation.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), failures->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(failures->viewport(), &menuKey);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    menu->findChild<QAction*>("revealAction")->trigger();
    menu->findChild<QAction*>("copyPathAction")->trigger();
    menu->close();
    // Four from the loop and one from the menu; copying the path adds none.
    EXPECT_EQ(workspace.revealed.size(), 5);
    EXPECT_EQ(harness.clipboard.text(), QString("/home/ayse/b.nv"));
}

}  // namespace
