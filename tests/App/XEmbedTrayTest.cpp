// The shell with an XEmbed tray, on a real X display: the tray is a window of a host that owns the
// screen's _NET_SYSTEM_TRAY_S<n> selection, and it goes when that host stops, saying nothing on any bus.
// Under another platform these tests skip themselves.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "App/ApplicationShell.h"
#include "App/SettingsWindowLauncher.h"
#include "App/UpdateCheckerSupport.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "FileService/FileService.h"
#include "Views/MainWindow.h"
#include "Views/Settings/SettingsWindow.h"
#include "support/DBusMockSession.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra::testing {
namespace {

// A tray host of the test's own, on a connection of its own: it owns the selection as a panel's tray
// does and announces itself; stopping it ends the connection, which takes its window with it, as when
// the host is killed.
class XEmbedTrayHost {
public:
    XEmbedTrayHost() {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection)) return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
        const xcb_window_t root = screens.data->root;
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
        const xcb_window_t tray = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, tray, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, tray, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = tray;
        xcb_send_event(m_connection, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        m_running = owner && owner->owner == tray;
        free(owner);
    }
    ~XEmbedTrayHost() { stop(); }

    bool isRunning() const { return m_running; }
    void stop() {
        if (m_connection) xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_running = false;
    }

private:
    xcb_atom_t atom(const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        free(reply);
        return value;
    }

    xcb_connection_t* m_connection = nullptr;
    bool m_running = false;
};

class XEmbedTray : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        m_store->setValue(QStringLiteral("hasCompletedOnboarding"), true);
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        m_host = std::make_unique<XEmbedTrayHost>();
        ASSERT_TRUE(m_host->isRunning()) << "the tray selection could not be taken";
        ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 60'000));
        // No StatusNotifierWatcher on the tray's bus: the platform's own tray is the XEmbed one.
        ApplicationShell::Options options = loopbackShellOptions(m_updates, std::nullopt);
        options.useTray = true;
        options.trayBus = m_bus.connect(QStringLiteral("app"));
        shell = std::make_unique<ApplicationShell>(*m_store, std::move(options));
    }
    void TearDown() override {
        shell.reset();
        m_host.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    MainWindow& showWindowWithAnOpenVault() {
        shell->showMainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shell->mainWindow()));
        OpenVaultControllerTestPeer::setIsPreviewMode(shell->engine().openVault(), true);
        return shell->mainWindow();
    }
    // A working file of the open vault, as an extracted picture lies in the temporary root.
    static QString workingFile() {
        const QString path = FileService::temporaryFileURL(QStringLiteral("foto1"), QStringLiteral("jpg"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
        return path;
    }
    void stopTheHost() {
        m_host->stop();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 60'000));
    }

    std::unique_ptr<ApplicationShell> shell;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
    UpdateCheckerHarness m_updates;
    PrivateBus m_bus;
    std::unique_ptr<XEmbedTrayHost> m_host;
};

// The host stops while the window is up; closing the window then quits through the shutdown sequence,
// which removes the vault's working files.
TEST_F(XEmbedTray, ClosingTheWindowAfterTheTrayWentQuitsAndLeavesNothing) {
    ASSERT_NE(shell->trayIcon(), nullptr);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    MainWindow& window = showWindowWithAnOpenVault();
    const QString item = workingFile();
    stopTheHost();
    EXPECT_TRUE(quitsAfter([&window] { window.close(); }));
    EXPECT_FALSE(QFile::exists(item));
    EXPECT_EQ(shell->engine().temporaryStorage().temporaryStorageUsage().fileCount, 0);
}

// The window was closed to the tray; its host stops: the window comes back, and the icon is taken down.
TEST_F(XEmbedTray, AWindowClosedToTheTrayComesBackWhenTheTrayGoes) {
    MainWindow& window = showWindowWithAnOpenVault();
    const QString item = workingFile();
    window.close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(item));
    stopTheHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 60'000));
    EXPECT_EQ(shell->trayIcon(), nullptr);
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

// The settings were opened and closed first (Ctrl+,): the window closed to the tray still comes back when
// the tray goes, and closing it then quits all the same, through the shutdown sequence.
TEST_F(XEmbedTray, AfterTheSettingsWereOpenTheWindowThatCameBackQuitsWhenClosed) {
    MainWindow& window = showWindowWithAnOpenVault();
    const QString item = workingFile();
    shell->settingsWindow().show();
    QWidget* settings = shell->settingsWindow().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    settings->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->isVisible(); }, 60'000));
    window.close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isVisible());
    stopTheHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 60'000));
    EXPECT_TRUE(quitsAfter([&window] { window.close(); }));
    EXPECT_FALSE(QFile::exists(item));
}

// As a user does it: the settings opened with Ctrl+, and closed, the window closed to the tray, which
// backgrounds the application and covers the vault; the tray goes: the window comes back under its cover,
// and closing it quits all the same.
TEST_F(XEmbedTray, AWindowThatCameBackCoveredAfterTheSettingsQuitsWhenClosed) {
    MainWindow& window = showWindowWithAnOpenVault();
    const QString item = workingFile();
    // The keys go to the active window: on a loaded machine the manager may take a moment to make it so.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60'000));
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    QWidget* settings = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (settings = shell->settingsWindow().window()) && settings->isVisible(); },
                                60'000));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    settings->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->isVisible(); }, 60'000));
    window.close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isVisible());
    shell->engine().session().handleAppBackgrounded();
    ASSERT_TRUE(shell->engine().session().isLockedByInactivity());
    stopTheHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 60'000));
    EXPECT_TRUE(shell->engine().session().isLockedByInactivity());
    EXPECT_TRUE(quitsAfter([&window] { window.close(); }));
    EXPECT_FALSE(QFile::exists(item));
}

}  // namespace
}  // namespace nuvra::testing
