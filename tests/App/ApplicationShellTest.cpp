#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>

#include "App/AppVersion.h"
#include "App/ApplicationShell.h"
#include "App/NuvraAppDelegate.h"
#include "App/SettingsWindowLauncher.h"
#include "App/StatusMenu.h"
#include "App/UpdateCheckerSupport.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/FileService.h"
#include "Views/About/AboutSheetView.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/MainWindow.h"
#include "Views/MandatoryUpdateBlockView.h"
#include "Views/Settings/SettingsWindow.h"
#include "Views/Sidebar/SidebarView.h"
#include "support/DBusMockSession.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra::testing {
namespace {

const QByteArray kMandatoryShellFeed = feedDocument(
    "<item><enclosure sparkle:shortVersionString=\"2.1\" sparkle:version=\"42\" mandatoryUpdate=\"yes\"/></item>");

class ApplicationShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        // Not a first launch: the onboarding sheet would take the clicks these tests make on the window.
        m_store->setValue(QStringLiteral("hasCompletedOnboarding"), true);
        updates.server.setResponder(
            [](const ReceivedRequest&) { return LoopbackHttpsServer::answer(200, kMandatoryShellFeed); });
        shell = std::make_unique<ApplicationShell>(
            *m_store, loopbackShellOptions(updates, updates.server.url(QStringLiteral("/feed.xml"))));
    }
    void TearDown() override {
        shell.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    MainWindow& showWindow() {
        shell->showMainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shell->mainWindow()));
        return shell->mainWindow();
    }
    // A left click where the user would click: through the window, to whatever lies at that point.
    static void clickThroughWindow(QWidget* target) {
        QWidget* window = target->window();
        const QPoint at = target->mapTo(window, target->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    static QString temporaryItem() {
        const QString path = FileService::temporaryFileURL(QStringLiteral("probe"), QStringLiteral("bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left over");
        return path;
    }
    // Runs the event loop until something quits it.
    static void runUntilQuit(const std::function<void()>& action) { EXPECT_TRUE(quitsAfter(action)); }
    void raiseMandatoryUpdate() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !shell->updater().supportedAppcastMetadata().isEmpty(); }, 60'000));
        emit updates.backend->didFindValidUpdate(QStringLiteral("2.1"), QStringLiteral("42"));
        ASSERT_TRUE(shell->updater().requiresMandatoryUpdate());
    }
    QAction* statusAction(const char* name) const {
        return shell->statusMenu().findChild<QAction*>(QString::fromLatin1(name));
    }

    SettingsStore& store() { return *m_store; }

    UpdateCheckerHarness updates;
    std::unique_ptr<ApplicationShell> shell;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
};

TEST_F(ApplicationShellTest, MandatoryScreenBlocksTheWindowWhileTheTrayStillLocksAndQuits) {
    MainWindow& window = showWindow();
    auto* beneath = new QPushButton(QStringLiteral("beneath"), window.contentArea());
    window.contentArea()->layout()->addWidget(beneath);
    QTest::qWait(50);
    QSignalSpy clicks(beneath, &QPushButton::clicked);
    clickThroughWindow(beneath);
    ASSERT_EQ(clicks.size(), 1);  // the click reaches the button while nothing covers it

    raiseMandatoryUpdate();
    MandatoryUpdateBlockView* overlay = window.mandatoryUpdateOverlay();
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), window.centralWidget()->rect());
    clickThroughWindow(beneath);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_FALSE(beneath->isEnabled());  // nor can the keyboard reach it
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("mandatoryUpdateRequirement"))->text(),
              QStringLiteral("2.1 kurulmalı."));
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("mandatoryUpdateDetail"))->textFormat(), Qt::PlainText);

    // The screen's own update button runs a check.
    clickThroughWindow(overlay->findChild<QPushButton*>(QStringLiteral("mandatoryUpdateCheckButton")));
    EXPECT_EQ(updates.backend->checks, 1);

    // The tray menu still locks an open vault...
    OpenVaultControllerTestPeer::setIsPreviewMode(shell->engine().openVault(), true);
    ASSERT_TRUE(statusAction("statusLockVault")->isVisible());
    EXPECT_TRUE(statusAction("statusArchiveOpen")->isVisible());
    EXPECT_FALSE(statusAction("statusReady")->isVisible());
    statusAction("statusLockVault")->trigger();
    EXPECT_FALSE(shell->engine().openVault().isPreviewMode());
    EXPECT_FALSE(statusAction("statusLockVault")->isVisible());
    EXPECT_TRUE(statusAction("statusReady")->isVisible());

    // ... and quits, through the shutdown sequence.
    const QString item = temporaryItem();
    runUntilQuit([this] { statusAction("statusQuit")->trigger(); });
    EXPECT_FALSE(QFile::exists(item));
    EXPECT_EQ(shell->engine().temporaryStorage().temporaryStorageUsage().fileCount, 0);
}

TEST_F(ApplicationShellTest, TheScreenGoesWhenTheUpdateIsNoLongerRequired) {
    MainWindow& window = showWindow();
    raiseMandatoryUpdate();
    ASSERT_TRUE(window.mandatoryUpdateOverlay()->isVisible());
    emit updates.backend->didNotFindUpdate();
    EXPECT_FALSE(window.mandatoryUpdateOverlay()->isVisible());
    EXPECT_TRUE(window.contentArea()->isEnabled());
}

TEST_F(ApplicationShellTest, TheScreensQuitButtonRunsTheShutdown) {
    MainWindow& window = showWindow();
    raiseMandatoryUpdate();
    const QString item = temporaryItem();
    runUntilQuit([&window] {
        clickThroughWindow(
            window.mandatoryUpdateOverlay()->findChild<QPushButton*>(QStringLiteral("mandatoryUpdateQuitButton")));
    });
    EXPECT_FALSE(QFile::exists(item));
}

TEST_F(ApplicationShellTest, SigtermQuitsThroughTheShutdownSequence) {
    showWindow();
    const QString item = temporaryItem();
    runUntilQuit([] { ::raise(SIGTERM); });
    EXPECT_FALSE(QFile::exists(item));
    EXPECT_EQ(shell->engine().operations().statusMessage(), QStringLiteral("İptal ediliyor..."));
}

TEST_F(ApplicationShellTest, QuittingBeforeTheWindowWasShownTouchesNothing) {
    const QString item = temporaryItem();
    EXPECT_EQ(shell->delegate().engine(), nullptr);
    runUntilQuit([] { ::raise(SIGINT); });
    EXPECT_TRUE(QFile::exists(item));
}

TEST_F(ApplicationShellTest, WithoutATrayClosingTheWindowQuitsThroughTheShutdown) {
    if (shell->trayIcon()) GTEST_SKIP() << "this desktop has a tray: closing the window keeps the application";
    MainWindow& window = showWindow();
    OpenVaultControllerTestPeer::setIsPreviewMode(shell->engine().openVault(), true);
    const QString item = temporaryItem();  // as the open vault's working files lie there
    runUntilQuit([&window] { window.close(); });
    EXPECT_FALSE(QFile::exists(item));
    EXPECT_EQ(shell->engine().temporaryStorage().temporaryStorageUsage().fileCount, 0);
}

// The tray is followed while the application runs: its host (the panel that owns the session's
// StatusNotifierWatcher) may stop and come back. Without it, nothing could bring a closed window back, so
// the window returns and closing it quits through the shutdown sequence.
TEST_F(ApplicationShellTest, TheTrayIsFollowedWhileRunningAndWithoutItClosingTheWindowQuits) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
    const QStringList watcherArguments{watcherName, QStringLiteral("/StatusNotifierWatcher"), watcherName};
    auto watcher = std::make_unique<DBusMock>(bus, watcherName, watcherArguments);
    ASSERT_TRUE(watcher->isRunning());

    shell.reset();
    ApplicationShell::Options options = loopbackShellOptions(updates, std::nullopt);
    options.useTray = true;
    options.trayBus = bus.connect(QStringLiteral("app"));
    options.platformHasTray = [] { return true; };  // the offscreen platform has none of its own
    shell = std::make_unique<ApplicationShell>(store(), std::move(options));
    ASSERT_NE(shell->trayIcon(), nullptr);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    MainWindow& window = showWindow();
    OpenVaultControllerTestPeer::setIsPreviewMode(shell->engine().openVault(), true);
    const QString item = temporaryItem();  // as the open vault's decrypted previews lie there
    window.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(item));

    // The tray's host stops while the window is closed to it: the window comes back.
    watcher.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->trayIcon() == nullptr; }, 60'000));
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QFile::exists(item));

    // It comes back: so do the icon and the closing to it.
    watcher = std::make_unique<DBusMock>(bus, watcherName, watcherArguments);
    ASSERT_TRUE(watcher->isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->trayIcon() != nullptr; }, 60'000));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    // And stops again: closing the window now quits through the shutdown sequence, which removes the
    // vault's working files.
    watcher.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->trayIcon() == nullptr; }, 60'000));
    runUntilQuit([&window] { window.close(); });
    EXPECT_FALSE(QFile::exists(item));
    EXPECT_EQ(shell->engine().temporaryStorage().temporaryStorageUsage().fileCount, 0);
}

TEST_F(ApplicationShellTest, MenusFollowTheCheckerAndShowTheVersion) {
    MainWindow& window = showWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return updates.backend != nullptr; }, 60'000));
    QAction* menuCheck = window.menuBar()->findChild<QAction*>(QStringLiteral("checkForUpdatesAction"));
    ASSERT_NE(menuCheck, nullptr);
    EXPECT_TRUE(menuCheck->isEnabled());
    EXPECT_TRUE(statusAction("statusCheckForUpdates")->isEnabled());
    updates.backend->setCanCheck(false);
    EXPECT_FALSE(menuCheck->isEnabled());
    EXPECT_FALSE(statusAction("statusCheckForUpdates")->isEnabled());
    updates.backend->setCanCheck(true);
    EXPECT_TRUE(menuCheck->isEnabled());
    EXPECT_TRUE(statusAction("statusCheckForUpdates")->isEnabled());
    EXPECT_EQ(statusAction("statusVersion")->text(), AppVersion::installedFullVersionString());
    EXPECT_FALSE(statusAction("statusVersion")->isEnabled());
    EXPECT_TRUE(statusAction("statusReady")->isVisible());
    EXPECT_FALSE(statusAction("statusLockVault")->isVisible());
    // The update command follows the application's information at once; the open vault's line has its symbol.
    QStringList order;
    for (QAction* entry : window.menuBar()->findChild<QMenu*>(QStringLiteral("applicationMenu"))->actions())
        if (!entry->isSeparator()) order.append(entry->objectName());
    EXPECT_EQ(order.mid(0, 3), (QStringList{QStringLiteral("aboutAction"), QStringLiteral("checkForUpdatesAction"),
                                            QStringLiteral("settingsAction")}));
    EXPECT_FALSE(statusAction("statusArchiveOpen")->icon().isNull());
    // "Nuvra Hakkında" brings the about sheet, the same one as the sidebar's "Bilgi".
    window.menuBar()->findChild<QAction*>(QStringLiteral("aboutAction"))->trigger();
    AboutSheetView* about = shell->mainWindowParts().sidebar()->aboutSheet();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    about->close();
    // Closing the window leaves the application and its objects running where a tray can bring it back.
    window.close();
    EXPECT_EQ(QApplication::quitOnLastWindowClosed(), shell->trayIcon() == nullptr);
    statusAction("statusCheckForUpdates")->trigger();
    EXPECT_EQ(updates.backend->checks, 1);
}

TEST_F(ApplicationShellTest, CtrlCommaOpensTheSettingsWindow) {
    MainWindow& window = showWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QWidget* settings = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("nuvra::SettingsWindow") && top->isVisible()) settings = top;
    ASSERT_NE(settings, nullptr);
    settings->close();
}

// The settings window opens over the main window wherever that stands, and inside the screen's work area
// when centring it there would put a part of it off the screen; shown again after it closed, it comes over
// the window's new place.
TEST_F(ApplicationShellTest, TheSettingsWindowOpensOverTheMainWindowInsideTheScreen) {
    MainWindow& window = showWindow();
    const QRect area = window.screen()->availableGeometry();
    const struct {
        const char* name;
        QPoint windowAt;
    } cases[] = {
        {"the window's centre at the area's", area.center() - QPoint(window.width() / 2, window.height() / 2)},
        {"the window at the area's far corner", area.bottomRight() - QPoint(100, 100)},
        {"the window past the area's near corner", area.topLeft() - QPoint(400, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.move(c.windowAt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().topLeft() == c.windowAt; }, 10'000));
        shell->settingsWindow().show();
        QWidget* settings = shell->settingsWindow().window();
        ASSERT_TRUE(settings && QTest::qWaitForWindowExposed(settings));
        const QRect frame = settings->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << "the settings window reaches out of the work area";
        // As near the window's centre as the area lets it be, on each axis.
        const QPoint centre = window.frameGeometry().center();
        const QPoint nearest(
            std::clamp(centre.x(), area.left() + frame.width() / 2, area.right() - frame.width() / 2),
            std::clamp(centre.y(), area.top() + frame.height() / 2, area.bottom() - frame.height() / 2));
        EXPECT_LE((frame.center() - nearest).manhattanLength(), 2)
            << "at " << frame.x() << "," << frame.y() << " for a window at " << window.x() << "," << window.y();
        settings->close();
    }
}

TEST_F(ApplicationShellTest, ClickingTheTrayIconBringsTheClosedWindowBack) {
    const struct {
        const char* name;
        QSystemTrayIcon::ActivationReason reason;
        bool shown;
    } cases[] = {
        {"click", QSystemTrayIcon::Trigger, true},
        {"double click", QSystemTrayIcon::DoubleClick, true},
        {"middle click", QSystemTrayIcon::MiddleClick, true},
        {"context click opens only the menu", QSystemTrayIcon::Context, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& window = showWindow();
        window.close();
        ASSERT_FALSE(window.isVisible());
        shell->handleTrayActivation(c.reason);
        EXPECT_EQ(window.isVisible(), c.shown);
    }
}

}  // namespace
}  // namespace nuvra::testing
