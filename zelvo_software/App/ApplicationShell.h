#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>

#include "App/AppUpdateController.h"
#include "App/UsageTelemetryController.h"

class QMenu;
class QSystemTrayIcon;

namespace nuvra {

class ArchiveEngine;
class DeviceOwnerAuthenticator;
class MainWindow;
class MainWindowAssembly;
class NuvraAppDelegate;
class SettingsStore;
class SettingsWindowLauncher;
class StatusMenu;
class TerminationSignals;
class TrayPresence;

// The application's long-lived objects and its windows: the engine, the update checker and the usage
// telemetry; the main window, assembled from its pieces, with the mandatory-update screen over it; the application
// menu; the tray icon while the desktop has a tray (without one, closing the last window quits). Quitting, from any of
// them or by SIGTERM/SIGINT, runs the shutdown sequence. Lives on the GUI thread for the whole run.
class ApplicationShell : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool startEngineServices = true;
        bool useTray = true;  // only where the desktop has one
        AppUpdateController::Options updater;
        UsageTelemetryController::Options telemetry;
        // The bus whose StatusNotifierWatcher hosts the tray (the session bus when empty), and whether the
        // platform offers a tray now (Qt's own answer when empty).
        std::optional<QDBusConnection> trayBus{};
        std::function<bool()> platformHasTray{};
    };
    static Options defaultOptions(SettingsStore& settings);

    ApplicationShell(SettingsStore& settings, Options options, QObject* parent = nullptr);
    ~ApplicationShell() override;

    // Shows the main window, or brings it to the front (also out of a minimised state).
    void showMainWindow();
    // The tray icon's click (the Linux counterpart of the Dock icon's) brings the window back; the
    // context click only opens the tray's menu.
    void handleTrayActivation(QSystemTrayIcon::ActivationReason reason);

    ArchiveEngine& engine() const { return *m_engine; }
    AppUpdateController& updater() const { return *m_updater; }
    UsageTelemetryController& telemetry() const { return *m_telemetry; }
    MainWindow& mainWindow() const { return *m_mainWindow; }
    MainWindowAssembly& mainWindowParts() const { return *m_assembly; }
    NuvraAppDelegate& delegate() const { return *m_delegate; }
    StatusMenu& statusMenu() const { return *m_statusMenu; }
    SettingsWindowLauncher& settingsWindow() const { return *m_settingsWindow; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void configureRuntimeServices();
    // Puts the tray icon up or takes it down as the tray comes and goes.
    void followTray();
    void followMandatoryUpdate();
    void buildApplicationMenu();
    static void quit();

    std::unique_ptr<NuvraAppDelegate> m_delegate;
    std::unique_ptr<ArchiveEngine> m_engine;
    std::unique_ptr<AppUpdateController> m_updater;
    std::unique_ptr<UsageTelemetryController> m_telemetry;
    std::unique_ptr<MainWindow> m_mainWindow;
    MainWindowAssembly* m_assembly = nullptr;  // owned by the main window
    std::unique_ptr<StatusMenu> m_statusMenu;
    std::unique_ptr<SettingsWindowLauncher> m_settingsWindow;
    QSystemTrayIcon* m_tray = nullptr;
    TrayPresence* m_trayPresence = nullptr;  // child; only where the tray is used
    bool m_windowWasShown = false;
    TerminationSignals* m_signals = nullptr;
    DeviceOwnerAuthenticator* m_deviceOwner = nullptr;  // child; the engine's device-owner check
};

}  // namespace nuvra
