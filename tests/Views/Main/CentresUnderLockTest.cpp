// The centres list vaults' names and paths and the comparison result lists two vaults' items: whichever way
// the lock comes, it treats them as it treats every window over the vault, and closes them; none comes back
// after the unlock. One presented while the cover is up waits hidden for the unlock, and is closed with the
// vault when the cover closes it instead.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "Core/Date.h"
#include "Engine/Desktop/SleepSource.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "Engine/Session/VaultClosing.h"
#include "Models/VaultComparisonResult.h"
#include "Views/Centres/HistoryCenterView.h"
#include "Views/Centres/PerformanceCenterView.h"
#include "Views/Centres/RecoveryCenterView.h"
#include "Views/Centres/VaultComparisonResultView.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/LockWays.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Sidebar/SidebarView.h"
#include "support/HealthControllerTestPeer.h"

namespace nuvra {
namespace {

using testing::kLockWays;
using testing::LockWay;

class CentresUnderLock : public testing::MainWindowAssemblyFixture {
protected:
    MainWindowAssembly& begin() {
        MainWindowAssembly& a = assemble();
        store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        store().setValue(QStringLiteral("autoLockMinutes"), qint64(1));
        window->show();
        window->activityMonitor()->remove();
        // The offscreen platform goes inactive for a moment as a sheet closes: only each row's way locks.
        QObject::disconnect(qApp, &QGuiApplication::applicationStateChanged, window.get(), nullptr);
        engine().closing().subscribeToSleepNotifications(m_screenSaver);
        m_vault = makeVault();
        return a;
    }

    void openVault() {
        engine().session().clearInactivityLock();
        if (!engine().openVault().isPreviewMode()) {
            open(engine(), m_vault, QStringLiteral("ana şifre"));
            OpeningFixture::settle(engine());
        }
        ASSERT_TRUE(engine().openVault().isPreviewMode());
        window->resetAutoLockCountdown();
        settle();
    }

    void lock(LockWay way) { testing::lockBy(way, *window, engine(), m_screenSaver, [] { settle(); }); }

    SleepSource m_screenSaver;
    QString m_vault;
};

template <typename View>
QDialog* findShown(QWidget* in) {
    for (View* view : in->findChildren<View*>())
        if (view->isVisible()) return view;
    return nullptr;
}

TEST_F(CentresUnderLock, NoCentreNorComparisonResultStaysOnScreenUnderTheLock) {
    const struct {
        const char* name;
        std::function<void(MainWindowAssembly&, ArchiveEngine&)> open;
        std::function<QDialog*(QWidget*)> shown;
    } windows[] = {
        {"the history centre", [](MainWindowAssembly& a, ArchiveEngine&) { emit a.sidebar()->historyCenterRequested(); },
         findShown<HistoryCenterView>},
        {"the performance centre",
         [](MainWindowAssembly& a, ArchiveEngine&) { emit a.sidebar()->performanceCenterRequested(); },
         findShown<PerformanceCenterView>},
        {"the recovery centre",
         [](MainWindowAssembly& a, ArchiveEngine&) { emit a.sidebar()->recoveryCenterRequested(); },
         findShown<RecoveryCenterView>},
        {"the comparison result",
         [](MainWindowAssembly&, ArchiveEngine& e) {
             HealthControllerTestPeer::setLatestComparisonResult(
                 e.health(), VaultComparisonResult({}, {}, QStringLiteral("a.nv"), QStringLiteral("b.nv"),
                                                   Date::fromUnixSeconds(1'700'000'000)));
         },
         findShown<VaultComparisonResultView>},
    };
    MainWindowAssembly& a = begin();
    for (const auto& way : kLockWays) {
        for (const auto& shownWindow : windows) {
            SCOPED_TRACE(std::string(shownWindow.name) + ", locked by " + way.name);
            openVault();
            shownWindow.open(a, engine());
            settle();
            ASSERT_NE(shownWindow.shown(window.get()), nullptr);
            lock(way.way);
            EXPECT_EQ(shownWindow.shown(window.get()), nullptr) << "on screen under the lock";
            // Unlocked, or (the vault closed by the lock) opened again.
            if (way.way == LockWay::screenSaver)
                openVault();
            else
                engine().session().clearInactivityLock();
            settle();
            QDialog* after = shownWindow.shown(window.get());
            EXPECT_EQ(after, nullptr) << "came back";
            if (after) after->close();
            settle();
        }
    }
}

// A centre asked for while the cover is up (a click queued behind the lock) waits for the unlock;
// closing the vault from the cover instead is no unlock, and the centre never shows over the window left
// behind.
TEST_F(CentresUnderLock, ACentreAskedForUnderTheCoverWaitsAndIsClosedWithTheVaultFromTheCover) {
    MainWindowAssembly& a = begin();
    for (const bool unlock : {true, false}) {
        SCOPED_TRACE(unlock ? "unlocked" : "the vault closed from the cover");
        openVault();
        lock(LockWay::minimised);
        emit a.sidebar()->historyCenterRequested();
        settle();
        EXPECT_EQ(findShown<HistoryCenterView>(window.get()), nullptr) << "shown over the cover";
        if (unlock) {
            engine().session().clearInactivityLock();
            settle();
            QDialog* back = findShown<HistoryCenterView>(window.get());
            EXPECT_NE(back, nullptr) << "not shown after the unlock";
            if (back) back->close();
            settle();
            continue;
        }
        auto* closeVault = window->findChild<QPushButton*>(QStringLiteral("lock.closeVault"));
        ASSERT_NE(closeVault, nullptr);
        closeVault->click();
        settle();
        ASSERT_FALSE(engine().openVault().isPreviewMode());
        ASSERT_FALSE(engine().session().isLockedByInactivity());
        EXPECT_EQ(findShown<HistoryCenterView>(window.get()), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->findChildren<HistoryCenterView*>().isEmpty(); }, 10'000))
            << "kept, hidden";
    }
}

}  // namespace
}  // namespace nuvra
