// The centres list vaults' names and paths and the comparison result lists two vaults' items: none of them
// stays on screen once the lock comes, whichever way it comes. A centre waits hidden for the unlock and is
// closed when the lock closed the vault itself (there is no unlock to wait for); the comparison result,
// the vaults' own items, is closed by every lock.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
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
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Sidebar/SidebarView.h"
#include "support/HealthControllerTestPeer.h"

namespace nuvra {
namespace {

enum class CentreLockWay { minimised, autoLockTimer, screenSaver };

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

    void lock(CentreLockWay way) {
        switch (way) {
            case CentreLockWay::minimised:
                window->showMinimized();
                window->showNormal();
                break;
            case CentreLockWay::autoLockTimer:
                for (int tick = 0; tick <= 60 && !engine().session().isLockedByInactivity(); ++tick)
                    window->handleAutoLockTick();
                break;
            case CentreLockWay::screenSaver:
                emit m_screenSaver.sleeping();
                break;
        }
        settle();
        if (way == CentreLockWay::screenSaver)
            ASSERT_FALSE(engine().openVault().isPreviewMode());
        else
            ASSERT_TRUE(engine().session().isLockedByInactivity());
    }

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
        bool waitsForUnlock;  // hidden under the inactivity lock and shown again after it; else closed
    } windows[] = {
        {"the history centre", [](MainWindowAssembly& a, ArchiveEngine&) { emit a.sidebar()->historyCenterRequested(); },
         findShown<HistoryCenterView>, true},
        {"the performance centre",
         [](MainWindowAssembly& a, ArchiveEngine&) { emit a.sidebar()->performanceCenterRequested(); },
         findShown<PerformanceCenterView>, true},
        {"the recovery centre",
         [](MainWindowAssembly& a, ArchiveEngine&) { emit a.sidebar()->recoveryCenterRequested(); },
         findShown<RecoveryCenterView>, true},
        {"the comparison result",
         [](MainWindowAssembly&, ArchiveEngine& e) {
             HealthControllerTestPeer::setLatestComparisonResult(
                 e.health(), VaultComparisonResult({}, {}, QStringLiteral("a.nv"), QStringLiteral("b.nv"),
                                                   Date::fromUnixSeconds(1'700'000'000)));
         },
         findShown<VaultComparisonResultView>, false},
    };
    const struct {
        const char* name;
        CentreLockWay way;
    } ways[] = {
        {"the window minimised", CentreLockWay::minimised},
        {"the auto-lock timer", CentreLockWay::autoLockTimer},
        {"the screen saver's signal", CentreLockWay::screenSaver},
    };
    MainWindowAssembly& a = begin();
    for (const auto& way : ways) {
        for (const auto& shownWindow : windows) {
            SCOPED_TRACE(std::string(shownWindow.name) + ", locked by " + way.name);
            openVault();
            shownWindow.open(a, engine());
            settle();
            ASSERT_NE(shownWindow.shown(window.get()), nullptr);
            lock(way.way);
            EXPECT_EQ(shownWindow.shown(window.get()), nullptr) << "on screen under the lock";
            // Unlocked, or (the vault closed by the lock) opened again.
            if (way.way == CentreLockWay::screenSaver)
                openVault();
            else
                engine().session().clearInactivityLock();
            settle();
            const bool back = way.way != CentreLockWay::screenSaver && shownWindow.waitsForUnlock;
            QDialog* after = shownWindow.shown(window.get());
            EXPECT_EQ(after != nullptr, back) << (back ? "not shown again after the unlock" : "came back");
            if (after) after->close();
            settle();
        }
    }
}

// A centre hidden under the inactivity lock waits for the unlock; closing the vault from the cover instead
// is no unlock, and the centre does not come back over the window left behind.
TEST_F(CentresUnderLock, ACentreHiddenByTheLockIsClosedWithTheVaultFromTheCover) {
    MainWindowAssembly& a = begin();
    openVault();
    emit a.sidebar()->historyCenterRequested();
    settle();
    ASSERT_NE(findShown<HistoryCenterView>(window.get()), nullptr);
    lock(CentreLockWay::minimised);
    auto* closeVault = window->findChild<QPushButton*>(QStringLiteral("lock.closeVault"));
    ASSERT_NE(closeVault, nullptr);
    closeVault->click();
    settle();
    ASSERT_FALSE(engine().openVault().isPreviewMode());
    ASSERT_FALSE(engine().session().isLockedByInactivity());
    EXPECT_EQ(findShown<HistoryCenterView>(window.get()), nullptr);
}

}  // namespace
}  // namespace nuvra
