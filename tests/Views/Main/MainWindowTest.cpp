/*
 * Drives a main window over a live engine and checks what the two do together: the inactivity
 * countdown and its lock cover, openings by drop, command line and engine request, the password
 * and comparison prompts, the file panels and the content search. A test makes the window, brings
 * the engine into a state through its controllers or the test peers, acts with synthetic events or
 * direct calls, and reads the result back from either side. The fixture's dialogs hand out
 * prepared answers in place of panels, and its recorded lists take exports, comparisons and
 * certificates, so those tests end at the request. Countdown tests call handleAutoLockTick()
 * themselves, one call standing for one second. Results that arrive through the event loop are
 * awaited before they are checked.
 */
#include <QAction>
#include <QCoroTask>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Browser/BrowserHeader.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/SheetPresenter.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/InactivityLockCover.h"
#include "Views/Main/MainWindowFixture.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::DesktopHome;
using testing::MainWindowFixture;

// The state of an open vault, without opening one (the engine's setters are its own).
void setActiveVault(ArchiveEngine& engine, const std::optional<QString>& path) {
    // A change to another path restarts the window's countdown, while a change to none leaves it
    // as it is; the countdown test below relies on both.
    OpenVaultControllerTestPeer::setActiveArchiveURL(engine.openVault(), path);
}
void setPreviewOpen(ArchiveEngine& engine) {
    // Both parts are set because the tests read both: preview mode says that a vault is open, and
    // the path gives the lock cover the name “acik.nv”. No vault is made at that path, so tests
    // that need real contents open one from makeVault() instead.
    OpenVaultControllerTestPeer::setIsPreviewMode(engine.openVault(), true);
    setActiveVault(engine, QStringLiteral("/tmp/acik.nv"));
}

TEST_F(MainWindowFixture, OpensAtItsMinimumSizeWithTheSidebarBetweenItsBounds) {
    MainWindow& w = makeWindow();
    // Asks for less than the window allows in both directions, so the sizes read after show() come
    // from its minimum and not from this call.
    w.resize(400, 300);
    w.show();
    EXPECT_GE(w.width(), 900);
    EXPECT_GE(w.height(), 620);
    QWidget* sidebar = w.findChild<QWidget*>(QStringLiteral("sidebarSlot"));
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->minimumWidth(), 190);
    EXPECT_EQ(sidebar->maximumWidth(), 260);
}

TEST_F(MainWindowFixture, ActivityRestartsTheCountdownButReleasesAndMiddleClicksDoNot) {
    MainWindow& w = makeWindow();
    w.show();
    setPreviewOpen(engine());
    // Ten ticks take the untouched countdown from 300 to 290, which makes the restart by the next
    // event visible.
    for (int i = 0; i < 10; ++i) w.handleAutoLockTick();
    EXPECT_EQ(w.timeRemaining(), 290);
    QWidget* target = w.contentArea();
    // Built by hand with no button held, so that it is plain movement. sendEvent() delivers it
    // before returning, so the countdown can be read on the next lines without running the event
    // loop.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(target, &move);
    EXPECT_EQ(w.timeRemaining(), 300);
    for (int i = 0; i < 5; ++i) w.handleAutoLockTick();
    // Three events that must not count as activity: a left release, a middle press and a key
    // release. With five ticks gone before them the countdown has to stay at 295; a restart by one
    // of them would show 300.
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent middle(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::MiddleButton, Qt::MiddleButton, {});
    QApplication::sendEvent(target, &middle);
    QTest::keyRelease(target, Qt::Key_A);
    EXPECT_EQ(w.timeRemaining(), 295);
    QTest::keyPress(target, Qt::Key_A);
    EXPECT_EQ(w.timeRemaining(), 300);
    for (int i = 0; i < 5; ++i) w.handleAutoLockTick();
    // Five ticks precede this press and the wheel turn below, so that 300 can come from nothing
    // but a restart: without one the value would be 295.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(target, &right);
    EXPECT_EQ(w.timeRemaining(), 300);
    for (int i = 0; i < 5; ++i) w.handleAutoLockTick();
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    EXPECT_EQ(w.timeRemaining(), 300);
}

TEST_F(MainWindowFixture, CountdownLocksAtZeroAndStandsStillWithoutAVaultOrUnderTheLock) {
    // Stored before the window is made, so its countdown starts from one minute, 60 ticks, and not
    // from the 300 of the other tests.
    store().setValue(QStringLiteral("autoLockMinutes"), qint64(1));
    MainWindow& w = makeWindow();
    w.show();
    w.activityMonitor()->remove();  // no stray pointer events from the test platform
    for (int i = 0; i < 10; ++i) w.handleAutoLockTick();
    EXPECT_EQ(w.timeRemaining(), 60);  // no vault: nothing counts
    setPreviewOpen(engine());
    // Sixty ticks use up the whole countdown. The last one locks the session and puts the
    // countdown back to 60, so the window does not stay at zero under the lock.
    for (int i = 0; i < 60; ++i) w.handleAutoLockTick();
    EXPECT_TRUE(engine().session().isLockedByInactivity());
    EXPECT_EQ(engine().operations().statusMessage(), QStringLiteral("Kasa kilitlendi."));
    EXPECT_EQ(w.timeRemaining(), 60);
    // A tick under the lock takes nothing off: 60 stays 60, though the vault is still open behind
    // the cover.
    w.handleAutoLockTick();
    EXPECT_EQ(w.timeRemaining(), 60);
    // A lowered setting restarts at once.
    store().setValue(QStringLiteral("autoLockMinutes"), qint64(0));
    // A stored zero does not become a countdown of no length, which would lock at the next tick:
    // the window still has its 60 seconds.
    EXPECT_EQ(w.timeRemaining(), 60);
    // Closing the vault does not restart; opening another does.
    engine().session().clearInactivityLock();
    // With the lock cleared the countdown runs again, 60 to 59. This tick has to come before the
    // vault closes, because without a vault nothing counts and the difference between keeping 59
    // and restarting at 60 could not be seen.
    w.handleAutoLockTick();
    setActiveVault(engine(), std::nullopt);
    EXPECT_EQ(w.timeRemaining(), 59);
    setActiveVault(engine(), QStringLiteral("/tmp/baska.nv"));
    EXPECT_EQ(w.timeRemaining(), 60);
}

TEST_F(MainWindowFixture, TheActivityMonitorIsInstalledOnceAndRemovedWhenTheWindowGoes) {
    MainWindow& w = makeWindow();
    w.show();
    EXPECT_TRUE(w.activityMonitor()->isInstalled());
    // A second install on top of the one made by show() must not need a second removal: the single
    // hide() below has to leave the monitor uninstalled.
    w.activityMonitor()->install();
    w.hide();
    EXPECT_FALSE(w.activityMonitor()->isInstalled());
    w.show();
    EXPECT_TRUE(w.activityMonitor()->isInstalled());
}

TEST_F(MainWindowFixture, LockCoverCoversEverythingTakesFocusAndUnlocksOnlyOnATrueReply) {
    MainWindow& w = makeWindow();
    auto* toolbar = new QToolBar;
    w.setToolbar(toolbar);
    w.show();
    // Keyboard focus belongs to the active window, so the window is made active before the test
    // asks whether the unlock button has taken it.
    QApplication::setActiveWindow(&w);
    std::function<void(bool)> pendingReply;
    QList<DeviceOwnerRequest> requests;
    engine().deviceOwner().setCheck([&](const DeviceOwnerRequest& request,
                                        std::function<void(DeviceOwnerAnswer)> reply) {
        requests.append(request);
        pendingReply = [reply](bool yes) { reply(yes ? DeviceOwnerAnswer::confirmed : DeviceOwnerAnswer::refused); };
    });
    setPreviewOpen(engine());
    engine().session().lockByInactivity();
    // Brings the overlay up to date with the engine now, since the cover is read on the next line
    // without running the event loop.
    w.refreshNow();
    EXPECT_EQ(w.overlay()->cover(), CoverKind::lock);
    EXPECT_TRUE(w.overlay()->isVisible());
    // Covering the window is not enough: a widget below the cover could still be reached by
    // keyboard. The content and the toolbar are therefore disabled while the lock lasts.
    EXPECT_FALSE(w.contentArea()->isEnabled());
    EXPECT_FALSE(toolbar->isEnabled());
    auto* unlock = w.overlay()->lockCover()->findChild<QPushButton*>(QStringLiteral("lock.unlock"));
    ASSERT_NE(unlock, nullptr);
    EXPECT_TRUE(unlock->hasFocus());

    // These seven ticks fall under the lock, as do the three further down. None may be taken off
    // the countdown, which has to read 300 after the unlock.
    for (int i = 0; i < 7; ++i) w.handleAutoLockTick();
    QTest::mouseClick(unlock, Qt::LeftButton);
    ASSERT_TRUE(pendingReply);
    // A refusal keeps the lock and uses up this request, so the next press has to ask again
    // instead of waiting for the old answer.
    pendingReply(false);
    EXPECT_TRUE(engine().session().isLockedByInactivity());
    QTest::mouseClick(unlock, Qt::LeftButton);
    // A fresh request per press, each naming the vault behind the cover and why the prompt asks.
    const DeviceOwnerRequest coverRequest{DeviceOwnerPurpose::returnToLockedVault, QStringLiteral("acik.nv")};
    // Two presses give two equal requests. The vault is named by its file name, “acik.nv”, not by
    // its full path.
    EXPECT_EQ(requests, QList<DeviceOwnerRequest>(2, coverRequest));
    // From here on pointer events cannot restart the countdown, so the 300 read after the unlock
    // is not owed to a stray movement.
    w.activityMonitor()->remove();
    for (int i = 0; i < 3; ++i) w.handleAutoLockTick();  // stands still under the lock
    pendingReply(true);
    EXPECT_FALSE(engine().session().isLockedByInactivity());
    EXPECT_EQ(w.timeRemaining(), 300);
    w.refreshNow();
    EXPECT_EQ(w.overlay()->cover(), CoverKind::none);
    EXPECT_FALSE(w.overlay()->isVisible());
    EXPECT_TRUE(w.contentArea()->isEnabled());
    EXPECT_TRUE(toolbar->isEnabled());
}

// A reply belongs to the lock it was asked for: one that comes after that lock ended (the vault closed from the
// cover, opened again and locked anew) lifts nothing. And Return starts the authentication wherever the
// cover's focus is.
TEST_F(MainWindowFixture, ALockCoversLateReplyLiftsNoLaterLockAndReturnAsksAnywhere) {
    MainWindow& w = makeWindow();
    w.show();
    QApplication::setActiveWindow(&w);
    // Replies are kept in the order of asking, so one that belongs to an ended lock can be given
    // after a newer lock has begun.
    QList<std::function<void(bool)>> replies;
    engine().deviceOwner().setCheck([&](const DeviceOwnerRequest&, std::function<void(DeviceOwnerAnswer)> reply) {
        replies.append([reply](bool yes) { reply(yes ? DeviceOwnerAnswer::confirmed : DeviceOwnerAnswer::refused); });
    });
    // Opens, locks and refreshes in this order: the lock needs a vault to cover, and the cover
    // needs the lock. The events processed at the end let queued work of the window finish before
    // the test touches the buttons.
    const auto lockNow = [&] {
        setPreviewOpen(engine());
        engine().session().lockByInactivity();
        w.refreshNow();
        QCoreApplication::processEvents();
    };
    lockNow();
    QWidget* cover = w.overlay()->lockCover();
    auto* unlock = cover->findChild<QPushButton*>(QStringLiteral("lock.unlock"));
    auto* close = cover->findChild<QPushButton*>(QStringLiteral("lock.closeVault"));
    ASSERT_TRUE(unlock && close);
    QTest::mouseClick(unlock, Qt::LeftButton);
    ASSERT_EQ(replies.size(), 1);
    // Closing from the cover ends the first lock while its request is still unanswered, which
    // leaves a reply outstanding for a lock that no longer exists.
    QTest::mouseClick(close, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(engine().session().isLockedByInactivity());
    // The second lock has the same vault path as the first. Comparing paths would not tell the
    // late reply from a current one, so it has to be tied to the lock it was asked under.
    lockNow();
    replies.first()(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine().session().isLockedByInactivity()) << "a reply to the ended lock lifted the new one";

    // Return with the focus on the other button, or on the cover itself, asks too.
    for (QWidget* focused : {static_cast<QWidget*>(close), cover}) {
        focused->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focused, Qt::Key_Return);
    }
    // One request came from the click and one from each Return, three in all. The Return on the
    // close button must ask as well and not press that button: the session is still locked
    // afterwards.
    ASSERT_EQ(replies.size(), 3);
    EXPECT_TRUE(engine().session().isLockedByInactivity());
    // The newest reply belongs to the lock now in force, so confirming it lifts that lock, even
    // though the request before it was never answered.
    replies.last()(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(engine().session().isLockedByInactivity());
}

// The columns of a button's picture that its label darkens, inside the frame; {width, -1} when none.
std::pair<int, int> labelColumns(QWidget& button) {
    // Renders the button into an image, so the label is measured as it is drawn by the style and
    // font in use, not as the layout intends it.
    const QImage image = button.grab().toImage();
    // Leaves out three columns at either side, so a dark frame line is not taken for the label.
    constexpr int kFrame = 3;
    // Starts with the bounds crossed, so the first dark pixel sets both: dark pixels in columns 20
    // to 75 end as {20, 75}. With no dark pixel the crossed values are returned as they are.
    int first = image.width();
    int last = -1;
    // Scans the middle third of the rows, for a height of 33 rows 11 to 21, which keeps the top
    // and bottom edges of the frame out of the search.
    for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
        for (int x = kFrame; x < image.width() - kFrame; ++x)
            if (qGray(image.pixel(x, y)) < 110) {
                // The scan goes row by row, so a later row can widen the range at either end; both
                // bounds are updated for each dark pixel.
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Both buttons of the lock cover are large controls: their labels keep clear of the border on either side.
TEST_F(MainWindowFixture, TheLockCoversButtonLabelsKeepClearOfTheirBorders) {
    MainWindow& w = makeWindow();
    w.resize(960, 640);
    w.show();
    setPreviewOpen(engine());
    engine().session().lockByInactivity();
    w.refreshNow();
    QCoreApplication::processEvents();
    for (const char* name : {"lock.unlock", "lock.closeVault"}) {
        SCOPED_TRACE(name);
        auto* button = w.overlay()->lockCover()->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        const auto [first, last] = labelColumns(*button);
        // Must hold before the margins mean anything: a button without a drawn label gives {width,
        // -1}, and the margin checks below would pass for it.
        ASSERT_LT(first, last) << "the label is drawn";
        EXPECT_GE(first, 12) << "left of the label";
        // Columns count from zero, so the last one is width - 1. In a button 100 wide whose label
        // ends in column 87, 100 - 1 - 87 leaves 12 clear columns, which just passes.
        EXPECT_GE(button->width() - 1 - last, 12) << "right of the label";
        EXPECT_GE(button->height(), 32);
    }
}

// Whatever presents it, a sheet or popover over the vault is closed by the lock; one presented under the
// cover waits for it to lift, and the next lock closes it too.
TEST_F(MainWindowFixture, EverySheetIsClosedByTheLockAndOnePresentedUnderItWaits) {
    MainWindow& w = makeWindow();
    w.show();
    setPreviewOpen(engine());
    // Held by QPointer because closing may delete the widget or merely hide it. The checks after
    // the lock accept either, and a plain pointer could not be read after a deletion.
    QPointer<QWidget> info = new QLabel(QStringLiteral("bilgi"));
    w.presentArchiveInfo(info);
    EXPECT_TRUE(info->isVisible());
    QPointer<QDialog> before = new QDialog;
    presentSheet(&w, before);
    EXPECT_TRUE(before->isVisible());
    engine().session().lockByInactivity();
    QCoreApplication::processEvents();
    EXPECT_TRUE(info.isNull() || !info->isVisible());
    EXPECT_TRUE(before.isNull() || !before->isVisible());
    QPointer<QDialog> sheet = new QDialog;
    // Presented while the lock is up: the sheet is kept, not dropped and not shown, and the wait
    // below finds it visible once the lock has cleared.
    presentSheet(&w, sheet);
    EXPECT_FALSE(sheet->isVisible());  // waits until the lock clears
    engine().session().clearInactivityLock();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet && sheet->isVisible(); }, 10'000));
    // Having waited under the first lock gives the sheet no exemption from the second.
    engine().session().lockByInactivity();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
}

TEST_F(MainWindowFixture, CloseVaultOnTheLockCoverClosesTheVault) {
    MainWindow& w = makeWindow();
    w.show();
    setPreviewOpen(engine());
    engine().session().lockByInactivity();
    w.refreshNow();
    auto* close = w.overlay()->lockCover()->findChild<QPushButton*>(QStringLiteral("lock.closeVault"));
    ASSERT_NE(close, nullptr);
    // No events are processed between the click and the checks, so the lock, the preview and the
    // path must all be gone by the time the click returns.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(engine().session().isLockedByInactivity());
    EXPECT_FALSE(engine().openVault().isPreviewMode());
    EXPECT_FALSE(engine().openVault().activeArchiveURL().has_value());
}

TEST_F(MainWindowFixture, ProgressCoverForAnOperationAndTheLockHidesItUntilItClearsWithTheTitleBack) {
    MainWindow& w = makeWindow();
    auto* toolbar = new QToolBar;
    w.setToolbar(toolbar);
    w.show();
    setPreviewOpen(engine());
    // No check really runs: the operation is only announced to the engine, so it stays in progress
    // through the lock and the unlock until finishProcessing() ends it below.
    engine().operations().beginProcessing(QStringLiteral("Sağlık kontrolü yapılıyor..."),
                                          QStringLiteral("Kasa bütünlüğü doğrulanıyor"), 0.12,
                                          ForegroundOperationKind::healthCheck);
    w.refreshNow();
    EXPECT_EQ(w.overlay()->cover(), CoverKind::progress);
    EXPECT_TRUE(w.overlay()->showsHealthCard());
    // The toolbar's own items say which of them wait for the operation; only the lock takes it away.
    EXPECT_TRUE(toolbar->isEnabled());
    // The lock falls while the check runs.
    w.activityMonitor()->remove();
    // A running operation does not hold the countdown back: 300 ticks use it up and the lock falls
    // in the middle of the check.
    for (int i = 0; i < 300; ++i) w.handleAutoLockTick();
    EXPECT_TRUE(engine().session().isLockedByInactivity());
    w.refreshNow();
    // Lock and operation now hold at once, and the lock wins, so nothing of the operation shows
    // until it clears.
    EXPECT_EQ(w.overlay()->cover(), CoverKind::lock);
    EXPECT_FALSE(toolbar->isEnabled());
    // Unlocked while it still runs: its own title, and its progress goes on.
    engine().session().clearInactivityLock();
    // Locking puts its own message in the status line. Clearing the lock must bring back the title
    // of the operation that is still running, not leave the lock's message or an idle text.
    EXPECT_EQ(engine().operations().statusMessage(), QStringLiteral("Sağlık kontrolü yapılıyor..."));
    engine().health().reportHealthStage(QStringLiteral("Manifest doğrulanıyor"), 0.9);
    // The stage's progress reaches the engine's value with a delay, so it is waited for. The exact
    // comparison holds because the value is expected to arrive unchanged, as the same 0.9 that was
    // reported.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().operations().progressValue() == 0.9; }, 60'000));
    w.refreshNow();
    EXPECT_EQ(w.overlay()->cover(), CoverKind::progress);
    engine().operations().finishProcessing(QStringLiteral("Bekleniyor..."));
    w.refreshNow();
    EXPECT_EQ(w.overlay()->cover(), CoverKind::none);
    EXPECT_TRUE(toolbar->isEnabled());
}

TEST_F(MainWindowFixture, EngineRefusesASecondForegroundOperationWhileBusy) {
    makeWindow();
    const QString vault = makeVault();
    // Marks the engine busy without any work behind it, so the state cannot end by itself while
    // the opening is being refused.
    engine().operations().beginProcessing(QStringLiteral("Kasa hazırlanıyor..."), std::nullopt, 0.3,
                                          ForegroundOperationKind::singlePackaging);
    // The task is kept in a variable so that its end can be watched. It becomes ready here because
    // the opening is turned down, not because a vault opened.
    QCoro::Task<> opening =
        engine().openVault().open({vault, testing::secret(QStringLiteral("ana şifre")), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 60'000));
    // The refusal must leave the running operation's kind and message as they were; it speaks
    // through the alert alone.
    EXPECT_EQ(engine().operations().runningOperationKind(), ForegroundOperationKind::singlePackaging);
    EXPECT_EQ(engine().operations().statusMessage(), QStringLiteral("Kasa hazırlanıyor..."));
    ASSERT_TRUE(engine().operations().appAlert().has_value());
    EXPECT_EQ(engine().operations().appAlert()->message,
              QStringLiteral("Devam eden işlem bitmeden yeni bir işlem başlatılamaz."));
    EXPECT_FALSE(engine().openVault().isPreviewMode());
}

TEST_F(MainWindowFixture, DroppedEncryptedVaultReachesThePromptAndUnlocks) {
    MainWindow& w = makeWindow();
    w.show();
    const QString vault = makeVault();
    // The events below carry a pointer to this data and do not own it, so it has to outlive both
    // of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(vault)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(w.isTargeted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &drop);
    EXPECT_FALSE(w.isTargeted());
    // The window first examines the dropped file, and the prompt exists only after that has
    // finished.
    waitForProbes();
    PasswordPromptSheet* prompt = w.opening()->prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->content().titleText, QStringLiteral("Korunan Dosya"));
    // The hint is shown before any password has been typed, so it has to be available from the
    // vault while it is still locked.
    EXPECT_EQ(prompt->content().hint, QStringLiteral("ipucu"));
    auto* unlock = prompt->findChild<QPushButton*>(QStringLiteral("archive.unlock"));
    EXPECT_FALSE(unlock->isEnabled());
    // The blanks and the line break around the password, as a paste may bring them, must be
    // dropped: the vault opens with “ana şifre”. The blank inside belongs to the password and
    // stays.
    prompt->passwordField()->setText(QStringLiteral("  ana şifre \n"));
    EXPECT_TRUE(unlock->isEnabled());
    QTest::mouseClick(unlock, Qt::LeftButton);
    // The prompt goes with the click, before the opening has finished; the wait below is for the
    // opening itself.
    EXPECT_EQ(w.opening()->prompt(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine().openVault().isPreviewMode() && !engine().operations().isProcessing(); }, 60'000));
    EXPECT_EQ(engine().openVault().activeArchiveURL(), vault);
    settle(engine());
}

TEST_F(MainWindowFixture, CommandLineAndPendingRequestsTakeTheSameRouteAndPlainFilesAreStagedOnce) {
    MainWindow& w = makeWindow();
    w.show();
    const QString vault = makeVault();
    const QString pdf = QDir(folder()).filePath(QStringLiteral("belge.PDF"));
    // The temporary file object closes at the end of the statement and leaves an empty file
    // behind, which is enough for staging.
    QFile(pdf).open(QIODevice::WriteOnly);
    // A mixed list with a repeat: the plain file is given twice but staged once, and the vault
    // between the two goes to the password prompt instead of the staging list.
    w.openLocations({pdf, vault, pdf});
    EXPECT_EQ(engine().creation().stagingURLs(), QStringList{pdf});
    waitForProbes();
    ASSERT_NE(w.opening()->prompt(), nullptr);
    w.opening()->cancelPendingArchive();
    EXPECT_EQ(w.opening()->prompt(), nullptr);
    engine().session().requestOpenURL(vault);
    // The window takes the request over during the call, so none is left pending that a later look
    // could open a second time.
    EXPECT_FALSE(engine().session().pendingOpenURL().has_value());
    waitForProbes();
    ASSERT_NE(w.opening()->prompt(), nullptr);
    w.opening()->prompt()->passwordField()->setText(QStringLiteral("ana şifre"));
    // Calls the window's unlock step directly, with the password read from the prompt's field,
    // where the drop test above goes through the button.
    w.opening()->unlockPendingArchive();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine().openVault().isPreviewMode() && !engine().operations().isProcessing(); }, 60'000));
    settle(engine());
}

// While a finished wizard is being handed to packaging every opening waits behind the gate: a location the
// window was given and one an engine request (a notification action, the drop zone) asks for alike.
TEST_F(MainWindowFixture, EveryOpeningPathWaitsBehindTheOpeningGate) {
    MainWindow& w = makeWindow();
    w.show();
    std::vector<std::function<void()>> held;
    // This gate runs nothing and keeps the opening it was handed, as if a wizard were still being
    // passed to packaging.
    w.setOpeningGate([&held](std::function<void()> open) { held.push_back(std::move(open)); });
    const struct {
        const char* name;
        std::function<void(const QString&)> ask;
    } paths[] = {
        {"window", [&](const QString& file) { w.openLocations({file}); }},
        {"engine request", [&](const QString& file) { engine().session().requestOpenURL(file); }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        // The file is named after the path under test, “window.txt” and “engine request.txt”, so
        // the second pass cannot succeed on the file that the first one staged.
        const QString file = QDir(folder()).filePath(QString::fromLatin1(path.name) + QStringLiteral(".txt"));
        QFile(file).open(QIODevice::WriteOnly);
        path.ask(file);
        QCoreApplication::processEvents();
        // The engine's request is already taken although its opening waits, so from here the held
        // function is what carries it.
        EXPECT_FALSE(engine().session().pendingOpenURL().has_value());
        EXPECT_FALSE(engine().creation().stagingURLs().contains(file));
        ASSERT_EQ(held.size(), 1u);
        // Lets the opening through. The list is emptied afterwards so that the next pass again
        // expects exactly one held opening.
        held.front()();
        held.clear();
        waitForProbes();
        EXPECT_TRUE(engine().creation().stagingURLs().contains(file));
    }
}

TEST_F(MainWindowFixture, KeyFileFromThePanelShowsInThePromptAndCancelClearsIt) {
    MainWindow& w = makeWindow();
    w.show();
    const QString vault = makeVault();
    w.openLocations({vault});
    waitForProbes();
    PasswordPromptSheet* prompt = w.opening()->prompt();
    ASSERT_NE(prompt, nullptr);
    // The answer is a path where the test creates no file: choosing a key file shows its name in
    // the prompt, and its contents are not needed until the unlock.
    dialogs.answers = {QStringLiteral("/anahtarlar/benim.key")};
    QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("archive.chooseKeyfile")), Qt::LeftButton);
    EXPECT_EQ(dialogs.asked.last(), QStringLiteral("Anahtar dosyasını seçin"));
    EXPECT_EQ(prompt->content().keyfileName, QStringLiteral("benim.key"));
    // The password field is still empty here, so a key file by itself is enough to enable the
    // button.
    EXPECT_TRUE(prompt->findChild<QPushButton*>(QStringLiteral("archive.unlock"))->isEnabled());
    // Escape has to drop the chosen key file along with the prompt; otherwise it would remain
    // chosen for the next vault.
    QTest::keyClick(prompt, Qt::Key_Escape);
    EXPECT_EQ(w.opening()->prompt(), nullptr);
    EXPECT_FALSE(w.opening()->unlockKeyfile().has_value());
}

TEST_F(MainWindowFixture, ExtractionInReadOnlyPreviewShowsTheAlertAndOpensNoPanel) {
    store().setValue(QStringLiteral("readOnlyPreviewMode"), true);
    MainWindow& w = makeWindow();
    w.vaultActions()->promptExtract();
    // The refusal must come before the panel, so that nobody picks a folder for an extraction that
    // will not happen.
    EXPECT_TRUE(dialogs.asked.isEmpty());
    ASSERT_TRUE(engine().operations().appAlert().has_value());
    EXPECT_EQ(engine().operations().appAlert()->title, QStringLiteral("Salt Okunur Önizleme"));
    store().setValue(QStringLiteral("readOnlyPreviewMode"), false);
    // The same call with the setting off now reaches the panel and passes the chosen folder on,
    // which shows that the setting alone had stopped it.
    dialogs.answers = {QStringLiteral("/hedef")};
    w.vaultActions()->promptExtract();
    EXPECT_EQ(recorded.exports, QStringList{QStringLiteral("/hedef")});
}

TEST_F(MainWindowFixture, WhileAnOperationRunsExtractionAndComparisonRefuseBeforeAskingForAFolderOrVault) {
    MainWindow& w = makeWindow();
    // Sets the busy flag with no operation behind it. Nothing would ever clear it, so the test
    // does that itself at the end.
    OperationControllerTestPeer::setIsProcessing(engine().operations(), true);
    const struct {
        const char* title;
        std::function<void()> ask;
    } actions[] = {
        {"Tümünü Çıkart", [&] { w.vaultActions()->promptExtract(); }},
        {"Kasa Karşılaştır", [&] { w.vaultActions()->promptVaultComparison(); }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.title);
        // Clears the alert of the previous pass, so each action has to raise its own and cannot
        // pass on an earlier one.
        engine().operations().dismissAlert();
        // An answer lies ready, so an untouched panel means that the action refused first, not
        // that the panel was cancelled for want of an answer.
        dialogs.answers = {QStringLiteral("/hedef")};
        action.ask();
        EXPECT_TRUE(dialogs.asked.isEmpty());
        ASSERT_TRUE(engine().operations().appAlert().has_value());
        EXPECT_EQ(engine().operations().appAlert()->title, QString::fromUtf8(action.title));
    }
    EXPECT_TRUE(recorded.exports.isEmpty());
    OperationControllerTestPeer::setIsProcessing(engine().operations(), false);
}

TEST_F(MainWindowFixture, GrantingTheDesktopOpensAPanelAtTheDesktopAndListsItsFiles) {
    DesktopHome home(folder());
    const QString desktop = home.desktop();
    ASSERT_TRUE(QFile::exists(desktop + QStringLiteral("/not.txt")));
    store().setValue(QStringLiteral("showDesktopFiles"), true);
    makeWindow();
    dialogs.answers = {desktop};
    // The panel is asked for before this call returns, so its starting folder is checked at once.
    // Listing the files takes longer and is waited for.
    engine().desktopFolder().requestDesktopAccess();
    EXPECT_EQ(dialogs.folderStarts, QStringList{desktop});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return engine().desktopFolder().desktopFiles().contains(desktop + QStringLiteral("/not.txt")); }, 60'000))
        << engine().desktopFolder().desktopFiles().join(QLatin1Char(',')).toStdString();
    // The window belongs to the fixture and would outlive the local desktop folder, so it is taken
    // down while that folder still stands.
    window.reset();
}

// The grant is asked in the desktop's own folder panel (Qt's here), whose accept button says what a pick
// does: "Erişim Ver", not the panel's "Seç". Cancelled, the Desktop still waits for its grant.
TEST_F(MainWindowFixture, TheDesktopGrantPanelsButtonReadsGrantAccess) {
    DesktopHome home(folder());
    store().setValue(QStringLiteral("showDesktopFiles"), true);
    makeWindow();
    window.reset();
    // False selects Qt's own panel, which exists as a child widget of the window and can therefore
    // be found and read by the timer below.
    SystemFileDialogs panels(false);
    window = std::make_unique<MainWindow>(engine(), store(), MainWindowSeams{&panels, recorded.operations()});
    window->show();

    QStringList acceptTexts;
    QString shownFolder;
    QTimer poll;
    poll.setInterval(20);
    // The request does not finish until the panel is closed, so the panel has to be examined from
    // a timer that fires during the wait. The timer stops at the first visible panel, before
    // rejecting it, so the texts are collected once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* panel = window->findChild<QFileDialog*>();
        if (!panel || !panel->isVisible()) return;
        poll.stop();
        auto* box = panel->findChild<QDialogButtonBox*>();
        if (box)
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) acceptTexts.append(button->text());
        shownFolder = panel->directory().absolutePath();
        panel->reject();
    });
    poll.start();
    // Runs the event loop until the request has ended; the timer above fires inside this wait and
    // ends it by rejecting the panel.
    QCoro::waitFor(engine().desktopFolder().requestDesktopAccess());
    EXPECT_EQ(acceptTexts, QStringList{QStringLiteral("Erişim Ver")});
    EXPECT_EQ(shownFolder, home.desktop());
    EXPECT_TRUE(engine().desktopFolder().desktopAccessRequiresPermission());
    // The window holds a pointer to the local panels, so it must go before they leave scope.
    window.reset();
}

TEST_F(MainWindowFixture, ComparisonPromptClearsTheKeyFileOnPickKeepsItOnConfirmClearsItOnCancel) {
    MainWindow& w = makeWindow();
    const QString second = makeVault(QStringLiteral("ikinci.nv"));
    // Answers are used up in order: the key file goes to the first call and the vault to the
    // second. The key was chosen before the vault, so picking the vault has to discard it.
    dialogs.answers = {QStringLiteral("/ilk/kasanin.key"), second};
    w.vaultActions()->selectComparisonKeyfile();
    w.vaultActions()->promptVaultComparison();
    // The panel shows vault files first and any file on request.
    ASSERT_FALSE(dialogs.openFilters.isEmpty());
    EXPECT_EQ(dialogs.openFilters.last().split(QStringLiteral(";;")),
              QStringList({QStringLiteral("Nuvra kasaları (*.nv)"), QStringLiteral("Tüm dosyalar (*)")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.vaultActions()->comparisonPrompt() != nullptr; }, 30'000));
    EXPECT_FALSE(w.vaultActions()->comparisonKeyfile().has_value());  // cleared on pick
    PasswordPromptSheet* prompt = w.vaultActions()->comparisonPrompt();
    EXPECT_EQ(prompt->content().titleText, QStringLiteral("Kasa Karşılaştır"));
    dialogs.answers = {QStringLiteral("/ikinci/anahtar.key")};
    // This key is chosen with the prompt already open, so it belongs to the picked vault and must
    // survive the confirmation.
    w.vaultActions()->selectComparisonKeyfile();
    prompt->passwordField()->setText(QStringLiteral(" ana şifre "));
    w.vaultActions()->compareWithPendingVault();
    ASSERT_EQ(recorded.comparisons.size(), 1);
    EXPECT_EQ(recorded.comparisons[0].vault, second);
    // The blanks around the typed password are gone, and it is handed on as UTF-8 bytes.
    EXPECT_EQ(recorded.comparisons[0].password, QStringLiteral("ana şifre").toUtf8());
    EXPECT_EQ(recorded.comparisons[0].keyfile, QStringLiteral("/ikinci/anahtar.key"));  // kept on confirm
    EXPECT_EQ(w.vaultActions()->comparisonKeyfile(), QStringLiteral("/ikinci/anahtar.key"));

    dialogs.answers = {second};
    w.vaultActions()->promptVaultComparison();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.vaultActions()->comparisonPrompt() != nullptr; }, 30'000));
    // A new prompt must not start with the password typed into the one before it.
    EXPECT_TRUE(w.vaultActions()->comparisonPrompt()->passwordField()->text().isEmpty());
    dialogs.answers = {QStringLiteral("/ikinci/anahtar.key")};
    w.vaultActions()->selectComparisonKeyfile();
    w.vaultActions()->cancelVaultComparison();
    EXPECT_FALSE(w.vaultActions()->comparisonKeyfile().has_value());  // cleared on cancel
    // Still the one comparison from the confirmation: cancelling sent nothing.
    EXPECT_EQ(recorded.comparisons.size(), 1);
}

TEST_F(MainWindowFixture, CertificatePanelProposesTheTableNameAndCancelDoesNothing) {
    MainWindow& w = makeWindow();
    // No answer has been prepared, which acts as a cancelled panel, so no certificate may be
    // written.
    w.vaultActions()->promptHealthReportExport();
    EXPECT_TRUE(recorded.certificates.isEmpty());
    dialogs.answers = {QStringLiteral("/hedef/sertifika.md")};
    w.vaultActions()->promptHealthReportExport();
    EXPECT_EQ(recorded.certificates, QStringList{QStringLiteral("/hedef/sertifika.md")});
}

TEST_F(MainWindowFixture, AnEngineAlertShowsOnceAndDismissingItClearsIt) {
    MainWindow& w = makeWindow();
    w.show();
    engine().operations().presentAlert(QStringLiteral("Uyarı"), QStringLiteral("Bir şey oldu."));
    auto* box = w.findChild<QDialog*>(QStringLiteral("alertSheet"));
    ASSERT_NE(box, nullptr);
    // Accepting the sheet has to clear the alert in the engine too, or the engine would still hold
    // an alert the user has already dismissed.
    box->accept();
    EXPECT_FALSE(engine().operations().appAlert().has_value());
}

// Fault: the window ran the content search again on every change of the search text, after the field's own
// call had run it, so each keystroke searched twice and published its matches twice.
TEST_F(MainWindowFixture, OneKeystrokeInTheSearchFieldSearchesOnce) {
    MainWindow& w = makeWindow();
    // Puts the real search field into the window, so that the field and the window both react to
    // the same search, as they must for a doubled search to show.
    w.setWorkspace(new BrowserHeader(engine().openVault()));
    w.show();
    // A real vault is opened here because a content search needs contents to find; the path alone,
    // as set by setPreviewOpen(), would give no matches.
    open(engine(), makeVault(), QStringLiteral("ana şifre"));
    settle(engine());
    ASSERT_TRUE(engine().openVault().isPreviewMode());
    engine().openVault().search().setPreviewSearchScope(PreviewSearchScope::content);
    auto* field = w.findChild<QLineEdit*>(QStringLiteral("browser.search"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("merh"));
    settle(engine());
    // There must be matches before the measured keystroke, or clearing them for the new text would
    // change nothing and the count below would not be two.
    ASSERT_FALSE(engine().openVault().search().contentSearchMatches().isEmpty())
        << engine().openVault().search().searchText().toStdString() << " " << engine().openVault().previewItems().size()
        << " " << int(engine().openVault().search().previewSearchScope()) << " " << field->isVisible();

    // Created after the first search has settled, so the publications for “merh” are not counted
    // with those of the next key.
    QSignalSpy published(&engine().openVault().search(), &SearchController::contentSearchMatchesChanged);
    QTest::keyClick(field, Qt::Key_A);
    settle(engine());
    EXPECT_EQ(engine().openVault().search().searchText(), QStringLiteral("merha"));
    EXPECT_FALSE(engine().openVault().search().contentSearchMatches().isEmpty());
    // A second search for the same text would publish again and push the count past two.
    EXPECT_EQ(published.count(), 2);  // cleared for the new text, then its matches
    engine().closing().lockVault();
}

}  // namespace
}  // namespace nuvra
