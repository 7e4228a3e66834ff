// The inactivity lock never leaves the window stuck: every sheet and dialog the window shows is either
// closed or hidden by the lock, or stays answering its own Escape, and then the cover's buttons are in reach.

#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/AppAlert.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/SessionController.h"
#include "Models/ArchiveMetadata.h"
#include "Models/VaultComparisonResult.h"
#include "Views/Main/CoverState.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Sidebar/SidebarView.h"
#include "support/HealthControllerTestPeer.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"

namespace nuvra {
namespace {

// Checks a table of sheets and dialogs against the inactivity lock, in both orders: opened and
// then locked over, or locked first and then opened. For each row the test assembles the window,
// puts the open-vault state in place through test peers, runs the row's opener and brings up the
// lock. Only once the lock cover is confirmed does expectNothingStuck() send Escape to whatever is
// still shown and look for the cover's buttons. settle() follows each step so that its effects are
// in place before the next one.
class SheetsUnderLock : public testing::MainWindowAssemblyFixture {
protected:
    // Minimised and restored, as auto-lock on hide (on by default) covers an open vault.
    void lockByLeaving() {
        window->showMinimized();
        window->showNormal();
        settle();
        // A failure here returns from this helper only, not from the test; the caller's own check
        // of the cover is what stops the run.
        ASSERT_TRUE(engine().session().isLockedByInactivity());
    }
    // Every window of the main one's still shown is enabled and closes on Escape; then nothing modal is left
    // and the cover's own buttons can be reached.
    void expectNothingStuck() {
        // The list is taken before any Escape is sent, because closing one window may delete
        // others. QPointer turns null when its widget is destroyed, where a plain pointer would
        // dangle.
        QList<QPointer<QWidget>> shown;
        for (QWidget* top : window->findChildren<QWidget*>())
            if (top->isWindow() && top->isVisible()) shown.append(top);
        for (const QPointer<QWidget>& top : shown) {
            if (!top || !top->isVisible()) continue;  // closed with another
            SCOPED_TRACE(top->metaObject()->className());
            EXPECT_TRUE(top->isEnabled());
            QTest::keyClick(top, Qt::Key_Escape);
            settle();
            // A null pointer counts as closed: a dialog that deletes itself on closing is gone by
            // now.
            EXPECT_TRUE(!top || !top->isVisible()) << "Escape did not close it";
        }
        QWidget* modal = QApplication::activeModalWidget();
        // Only a modal widget that descends from this window fails the check.
        EXPECT_TRUE(!modal || !window->findChildren<QWidget*>().contains(modal)) << "a sheet still blocks the window";
        for (const char* name : {"lock.unlock", "lock.closeVault"}) {
            auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
        }
    }
};

TEST_F(SheetsUnderLock, EverySheetIsClosableUnderTheLockOrClosedByIt) {
    // click() does nothing on a disabled button, while showAboutSheet() below opens the sheet
    // without the button. The table uses the click before the lock and the direct call under it.
    const auto clickAbout = [](MainWindowAssembly& a, ArchiveEngine&) {
        a.sidebar()->findChild<QToolButton*>(QStringLiteral("sidebar.about"))->click();
    };
    const auto showAbout = [](MainWindowAssembly& a, ArchiveEngine&) { a.sidebar()->showAboutSheet(); };
    const auto history = [](MainWindowAssembly& a, ArchiveEngine&) { emit a.sidebar()->historyCenterRequested(); };
    const auto performance = [](MainWindowAssembly& a, ArchiveEngine&) {
        emit a.sidebar()->performanceCenterRequested();
    };
    const auto recovery = [](MainWindowAssembly& a, ArchiveEngine&) { emit a.sidebar()->recoveryCenterRequested(); };
    // This opener and the alert's go through no widget: they set the controller's state, and the
    // window has to show the sheet in response.
    const auto comparison = [](MainWindowAssembly&, ArchiveEngine& e) {
        HealthControllerTestPeer::setLatestComparisonResult(
            e.health(), VaultComparisonResult({}, {}, QStringLiteral("a.nv"), QStringLiteral("b.nv"),
                                              Date::fromUnixSeconds(1'700'000'000)));
    };
    const auto onboarding = [](MainWindowAssembly& a, ArchiveEngine&) { a.presentOnboarding(); };
    const auto alert = [](MainWindowAssembly&, ArchiveEngine& e) {
        OperationControllerTestPeer::setAppAlert(e.operations(),
                                                 AppAlert{{}, QStringLiteral("Uyarı"), QStringLiteral("İleti")});
    };
    const auto archiveInfo = [](MainWindowAssembly& a, ArchiveEngine& e) {
        OpenVaultControllerTestPeer::setArchiveMetadata(e.openVault(), ArchiveMetadata{});
        a.showArchiveInfo();
    };
    const struct {
        const char* name;
        std::function<void(MainWindowAssembly&, ArchiveEngine&)> open;
        bool underLock;  // opened while the cover is already up (the application menu reaches it)
    } cases[] = {
        {"about, from the sidebar", clickAbout, false},
        {"about, while locked", showAbout, true},
        {"history centre", history, false},
        {"performance centre", performance, false},
        {"recovery centre", recovery, false},
        {"comparison result", comparison, false},
        {"onboarding", onboarding, false},
        {"alert", alert, false},
        {"alert, while locked", alert, true},
        {"archive information", archiveInfo, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowAssembly& a = assemble();
        // Set for every row, the onboarding one included, since that row calls presentOnboarding()
        // itself.
        store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        window->show();
        // The lock covers an open vault, so the controller is put in that state before either
        // order begins.
        OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
        OpenVaultControllerTestPeer::setActiveArchiveURL(engine().openVault(), QStringLiteral("/tmp/acik.nv"));
        settle();
        // Exactly one of the two lockByLeaving() calls runs per row. "history centre" has
        // underLock false, so it opens, settles and is then locked over; "about, while locked"
        // locks here and opens on top of the cover.
        if (c.underLock) lockByLeaving();
        c.open(a, engine());
        settle();
        if (!c.underLock) lockByLeaving();
        // Being fatal in the test body, a failure here ends the loop, and the rows after it are
        // not run.
        ASSERT_EQ(window->overlay()->cover(), CoverKind::lock);
        expectNothingStuck();
    }
}

}  // namespace
}  // namespace nuvra
