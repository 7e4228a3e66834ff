// The application's menu under each of the three locks (the window minimised, the auto-lock timer, the screen
// saver's signal). The lock closes the settings window and the Desktop grant panel it opened, and the grant
// is not stored; while the cover is up, the menus and their shortcuts reach only the cover's way out
// (unlocking, closing the vault), About and quitting. The screen saver closes the vault itself: no cover
// stays, and the menu is as it is without a vault.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "App/ApplicationShell.h"
#include "App/StatusMenu.h"
#include "App/UpdateCheckerSupport.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/Desktop/SleepSource.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "Engine/Session/VaultClosing.h"
#include "FileService/FileService.h"
#include "Views/About/AboutSheetView.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/Main/LockWays.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/MainWindowFixture.h"
#include "Views/MainWindow.h"
#include "Views/Settings/SettingsCategory.h"
#include "Views/Settings/SettingsWindow.h"
#include "Views/Sidebar/SidebarView.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra::testing {
namespace {

// The cover stays up over the open vault; the screen saver closes the vault instead.
bool coversTheVault(LockWay way) { return way != LockWay::screenSaver; }

class MenuUnderLock : public ::testing::Test {
public:  // the table's rows reach the fixture through a reference to it
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        m_home = std::make_unique<DesktopHome>(m_folder.path());
        m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        m_store->setValue(QStringLiteral("hasCompletedOnboarding"), true);
        m_store->setValue(QStringLiteral("autoLockMinutes"), qint64(1));
        m_store->setValue(QStringLiteral("showDesktopFiles"), false);
        m_store->setValue(QStringLiteral("useBiometricUnlock"), true);
        makeShell();
    }
    void makeShell() {
        shell.reset();
        updates.backend = nullptr;
        shell = std::make_unique<ApplicationShell>(
            *m_store, loopbackShellOptions(updates, updates.server.url(QStringLiteral("/feed.xml"))));
        MainWindow& window = shell->mainWindow();
        shell->showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activityMonitor()->remove();  // no stray pointer events restart the countdown
        // The offscreen platform goes inactive for a moment as a window closes: only each row's way locks.
        QObject::disconnect(qApp, &QGuiApplication::applicationStateChanged, &window, nullptr);
        shell->engine().closing().subscribeToSleepNotifications(m_screenSaver);
        ASSERT_TRUE(QTest::qWaitFor([this] { return updates.backend != nullptr; }, 10'000));
    }
    void TearDown() override {
        shell.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    ArchiveEngine& engine() const { return shell->engine(); }
    MainWindow& window() const { return shell->mainWindow(); }
    static void settle() {
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    void openVault() {
        engine().session().clearInactivityLock();
        OpenVaultControllerTestPeer::setIsPreviewMode(engine().openVault(), true);
        OpenVaultControllerTestPeer::setActiveArchiveURL(engine().openVault(), QStringLiteral("/tmp/acik.nv"));
        window().resetAutoLockCountdown();
        settle();
    }

    void lock(LockWay way) { lockBy(way, window(), engine(), m_screenSaver, [] { settle(); }); }

    QAction* menuAction(const char* name) const {
        auto* action = window().menuBar()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    QAction* trayAction(const char* name) const {
        auto* action = shell->statusMenu().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    static SettingsWindow* shownSettings() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* settings = qobject_cast<SettingsWindow*>(top); settings && settings->isVisible()) return settings;
        return nullptr;
    }
    static QFileDialog* shownPanel() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<QFileDialog*>(top); panel && panel->isVisible()) return panel;
        return nullptr;
    }
    void pressKeys(const QKeySequence& keys) {
        QApplication::setActiveWindow(&window());
        QTest::keySequence(&window(), keys);
        settle();
    }

    UpdateCheckerHarness updates;
    std::unique_ptr<ApplicationShell> shell;
    QTemporaryDir m_folder;
    std::unique_ptr<DesktopHome> m_home;
    std::unique_ptr<SettingsStore> m_store;
    SleepSource m_screenSaver;
};

// Settings opened from the menu, then its "Masaüstü içeriğini göster" opens the Desktop grant panel: each
// lock closes both, and no grant is stored.
TEST_F(MenuUnderLock, TheLockClosesTheSettingsWindowAndThePanelItOpened) {
    for (const auto& way : kLockWays) {
        SCOPED_TRACE(way.name);
        openVault();
        menuAction("settingsAction")->trigger();
        settle();
        SettingsWindow* settings = shownSettings();
        ASSERT_NE(settings, nullptr);
        settings->selectCategory(SettingsCategory::security);
        auto* desktop = settings->findChild<QAbstractButton*>(QStringLiteral("settings.security.showDesktopFiles"));
        ASSERT_NE(desktop, nullptr);
        if (desktop->isChecked()) desktop->click();  // as the last row left it
        desktop->click();
        ASSERT_TRUE(QTest::qWaitFor([] { return shownPanel() != nullptr; }, 10'000)) << "no Desktop grant panel";
        lock(way.way);
        EXPECT_EQ(shownPanel(), nullptr) << "the Desktop grant panel stayed open";
        EXPECT_EQ(shownSettings(), nullptr) << "the settings window stayed open";
        EXPECT_TRUE(engine().desktopFolder().desktopAccessRequiresPermission()) << "the Desktop was granted";
        m_store->setValue(QStringLiteral("showDesktopFiles"), false);
        settle();
    }
}

// Every entry of the application menu and of the tray's menu, and their shortcuts, under each lock.
TEST_F(MenuUnderLock, UnderTheCoverTheMenusReachOnlyUnlockingQuittingAndAbout) {
    const auto settingsShown = [] { return shownSettings() != nullptr; };
    const struct Entry {
        const char* name;
        std::function<void(MenuUnderLock&)> use;
        std::function<bool(MenuUnderLock&)> happened;
        bool underCover;  // reachable while the cover is up
    } entries[] = {
        {"Nuvra → Nuvra Hakkında", [](MenuUnderLock& t) { t.menuAction("aboutAction")->trigger(); },
         [](MenuUnderLock& t) {
             AboutSheetView* about = t.shell->mainWindowParts().sidebar()->aboutSheet();
             return about && about->isVisible();
         },
         true},
        {"Nuvra → Güncellemeleri Denetle...",
         [](MenuUnderLock& t) { t.menuAction("checkForUpdatesAction")->trigger(); },
         [](MenuUnderLock& t) { return t.updates.backend->checks > 0; }, false},
        {"Nuvra → Ayarlar...", [](MenuUnderLock& t) { t.menuAction("settingsAction")->trigger(); },
         [&](MenuUnderLock&) { return settingsShown(); }, false},
        {"Ctrl+,", [](MenuUnderLock& t) { t.pressKeys(QKeySequence(Qt::CTRL | Qt::Key_Comma)); },
         [&](MenuUnderLock&) { return settingsShown(); }, false},
        {"the sidebar's Ayarlar", [](MenuUnderLock& t) { emit t.shell->mainWindowParts().sidebar()->settingsRequested(); },
         [&](MenuUnderLock&) { return settingsShown(); }, false},
        {"the tray's Güncellemeleri Denetle...",
         [](MenuUnderLock& t) { t.trayAction("statusCheckForUpdates")->trigger(); },
         [](MenuUnderLock& t) { return t.updates.backend->checks > 0; }, false},
    };
    for (const auto& way : kLockWays) {
        for (const Entry& entry : entries) {
            SCOPED_TRACE(std::string(entry.name) + ", locked by " + way.name);
            openVault();
            lock(way.way);
            updates.backend->checks = 0;
            entry.use(*this);
            settle();
            const bool reachable = !coversTheVault(way.way) || entry.underCover;
            EXPECT_EQ(entry.happened(*this), reachable);
            // The way out stays in reach: the cover's own buttons, the tray's lock, and quitting.
            if (coversTheVault(way.way)) {
                for (const char* name : {"lock.unlock", "lock.closeVault"}) {
                    auto* button = window().findChild<QPushButton*>(QString::fromLatin1(name));
                    ASSERT_NE(button, nullptr) << name;
                    EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
                }
                EXPECT_TRUE(trayAction("statusLockVault")->isVisible() && trayAction("statusLockVault")->isEnabled());
            }
            EXPECT_TRUE(menuAction("quitAction")->isEnabled());
            EXPECT_TRUE(trayAction("statusQuit")->isEnabled());
            if (SettingsWindow* settings = shownSettings()) settings->close();
            if (AboutSheetView* about = shell->mainWindowParts().sidebar()->aboutSheet()) about->close();
            settle();
        }
    }
}

// Quitting works under each lock: by the menu's shortcut where the desktop binds one (the offscreen platform
// binds none), else by the menu entry.
TEST_F(MenuUnderLock, QuittingWorksUnderEachLock) {
    for (const auto& way : kLockWays) {
        SCOPED_TRACE(way.name);
        if (way.way != kLockWays[0].way) makeShell();  // the last one shut down
        openVault();
        lock(way.way);
        QAction* quit = menuAction("quitAction");
        EXPECT_TRUE(quitsAfter([this, quit] {
            if (quit->shortcut().isEmpty())
                quit->trigger();
            else
                pressKeys(quit->shortcut());
        }));
    }
}

}  // namespace
}  // namespace nuvra::testing
