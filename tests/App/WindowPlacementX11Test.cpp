#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "App/ApplicationShell.h"
#include "App/DesktopDriver.h"
#include "App/SettingsWindowLauncher.h"
#include "App/UpdateCheckerSupport.h"
#include "App/X11Desktop.h"
#include "Core/SettingsStore.h"
#include "FileService/FileService.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/MainWindow.h"
#include "Views/Settings/SettingsWindow.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"

// Where the windows land under a real window manager (openbox on Xvfb), read from the X server: a sheet over
// its window's current place, the first time too; the settings window over the main window and inside the
// work area a panel leaves. Under the offscreen platform it skips itself.

namespace nuvra::testing {
namespace {

class WindowPlacementX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display (the test command runs it under Xvfb)";
        if (!canDriveAWindowManager()) GTEST_SKIP() << "needs xdotool and openbox";
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        m_store->setValue(QStringLiteral("hasCompletedOnboarding"), true);
        updates.server.setResponder([](const ReceivedRequest&) { return LoopbackHttpsServer::answer(404, {}); });
    }
    void TearDown() override {
        shell.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    // The shell started under the manager, its window shown where the manager put it.
    MainWindow& start() {
        shell = std::make_unique<ApplicationShell>(*m_store, loopbackShellOptions(updates, std::nullopt));
        shell->showMainWindow();
        MainWindow& window = shell->mainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(waitFor([&] { return isOnScreen(window); }));
        return window;
    }

    // How far `upper`'s centre is from `lower`'s, as the server has them.
    static int offCentre(const QWidget& upper, const QWidget& lower) {
        return (serverGeometry(upper).center() - serverGeometry(lower).center()).manhattanLength();
    }

    UpdateCheckerHarness updates;
    std::unique_ptr<ApplicationShell> shell;
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
};

// The window moved to the screen's corner and the wizard asked for at once: it opens over the window, as
// it does when asked again.
TEST_F(WindowPlacementX11, UnderOpenboxTheFirstWizardAfterTheWindowMovedOpensOverIt) {
    Openbox manager;
    ASSERT_TRUE(manager.isRunning());
    MainWindow& window = start();
    const QRect area = window.screen()->availableGeometry();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first wizard" : "the wizard again");
        const QPoint corner = round == 0 ? QPoint(0, 0) : area.bottomRight() - QPoint(window.width(), window.height());
        ASSERT_TRUE(moveThroughTheManager(window, corner));
        emit window.createVaultRequested();
        ArchiveSettingsSheet* wizard = nullptr;
        ASSERT_TRUE(waitFor([&] { return (wizard = visibleWindow<ArchiveSettingsSheet>()) && isOnScreen(*wizard); }));
        // The manager maps it where it was asked to be; a sheet that follows the window may move once more.
        QTest::qWait(300);
        EXPECT_TRUE(waitFor([&] { return offCentre(*wizard, window) <= 8; }))
            << "the wizard at " << serverGeometry(*wizard).x() << "," << serverGeometry(*wizard).y()
            << " over a window at " << serverGeometry(window).x() << "," << serverGeometry(window).y()
            << " (Qt: the wizard's frame at " << wizard->frameGeometry().x() << "," << wizard->frameGeometry().y()
            << " " << wizard->frameGeometry().width() << "x" << wizard->frameGeometry().height() << ", the window's at "
            << window.frameGeometry().x() << "," << window.frameGeometry().y() << " " << window.frameGeometry().width()
            << "x" << window.frameGeometry().height() << ")";
        shell->mainWindowParts().handoff()->cancelPackagingSheet();
        ASSERT_TRUE(waitFor([&] { return visibleWindow<ArchiveSettingsSheet>() == nullptr; }));
    }
}

// With a panel along the bottom, the settings window opens over the main window wherever that stands, and
// whole inside the work area: never under the panel or past the screen's edge.
TEST_F(WindowPlacementX11, UnderOpenboxTheSettingsWindowOpensOverTheWindowInsideTheWorkArea) {
    Openbox manager;
    ASSERT_TRUE(manager.isRunning());
    BottomPanel panel(48);
    MainWindow& window = start();
    QScreen* screen = window.screen();
    ASSERT_TRUE(waitFor([&] { return screen->availableGeometry().height() == screen->geometry().height() - 48; }));
    const QRect area = screen->availableGeometry();
    const struct {
        const char* name;
        QPoint at;
    } places[] = {
        {"in the middle", area.center() - QPoint(window.width() / 2, window.height() / 2)},
        {"at the bottom, over the panel", QPoint(area.left() + 40, area.bottom() - window.height() / 3)},
        {"at the top left corner", area.topLeft()},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_TRUE(moveThroughTheManager(window, place.at));
        QTest::qWait(200);
        shell->settingsWindow().show();
        SettingsWindow* settings = shell->settingsWindow().window();
        ASSERT_TRUE(settings);
        ASSERT_TRUE(waitFor([&] { return isOnScreen(*settings); }));
        QTest::qWait(300);
        const QRect shown = serverGeometry(*settings);
        EXPECT_TRUE(area.contains(shown))
            << "at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        const QPoint centre = serverGeometry(window).center();
        const QPoint nearest(
            std::clamp(centre.x(), area.left() + shown.width() / 2, area.right() - shown.width() / 2),
            std::clamp(centre.y(), area.top() + shown.height() / 2 + 30, area.bottom() - shown.height() / 2));
        EXPECT_LE((shown.center() - nearest).manhattanLength(), 40) << "not over the main window";
        settings->close();
        ASSERT_TRUE(waitFor([&] { return !isOnScreen(*settings); }));
    }
}

}  // namespace
}  // namespace nuvra::testing
