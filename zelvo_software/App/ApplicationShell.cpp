#include "App/ApplicationShell.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPair>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QWindow>
#include <algorithm>

#include "App/AppVersion.h"
#include "App/NuvraAppDelegate.h"
#include "App/SettingsWindowLauncher.h"
#include "App/ShieldIcon.h"
#include "App/StatusMenu.h"
#include "App/TerminationSignals.h"
#include "App/TrayPresence.h"
#include "App/WindowManagerRestore.h"
#include "Core/Localization.h"
#include "Core/OwnerOnlyFolder.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Session/SessionController.h"
#include "Platform/DeviceOwnerAuthenticator.h"
#include "Views/Kit/AccountPasswordDialog.h"
#include "Views/Kit/Mnemonics.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Main/MainWindowAssembly.h"
#include "Views/MainWindow.h"
#include "Views/MandatoryUpdateBlockView.h"
#include "Views/Sidebar/SidebarView.h"

namespace nuvra {

namespace {

// How many windows up the owner chain the main window is, or 0 for a window that is not its own.
int ownerDistance(const QWidget* candidate, const QWidget* mainWindow) {
    int distance = 0;
    for (const QWidget* owner = candidate; owner; owner = owner->parentWidget()) {
        if (owner == mainWindow) return distance;
        if (owner->isWindow()) ++distance;
    }
    return 0;
}

// Un-minimised, and brought back through the window manager as a task bar brings a window back. Never
// withdrawn and mapped anew: a reparenting manager racing the two could leave it withdrawn for good. Asked
// whatever Qt takes the window for: Qt reads a minimise late on a busy machine, and some managers never say
// it in a way Qt reads; for a window on the screen the request changes nothing.
void bringBack(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (const QWindow* handle = window->windowHandle()) askWindowManagerToRestore(*handle);
}

// A window manager keeps a window's sheets above it. Without one (a bare X server) raising the window
// alone buries an open sheet, the password prompt among them, under it, out of the user's reach.
void raiseSheetsOf(QWidget* mainWindow) {
    QWidget* front = QApplication::activeModalWidget();
    if (front && ownerDistance(front, mainWindow) == 0) front = nullptr;
    QList<QPair<int, QWidget*>> sheets;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (const int distance = ownerDistance(widget, mainWindow); distance > 0 && widget->isVisible())
            sheets.append({distance, widget});
    std::stable_sort(sheets.begin(), sheets.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    for (const auto& [distance, sheet] : sheets) {
        // Minimised with the window, a sheet comes back with it.
        bringBack(sheet);
        sheet->raise();
    }
    // The sheet that was in front (the password prompt over the wizard) stays there, and takes the keys.
    if (front) {
        front->raise();
        front->activateWindow();
    } else {
        mainWindow->activateWindow();
    }
}

// Given the focus while a sheet of its is in front (openbox focuses a window it maps anew as the sheets come
// back), the window or a sheet under the front one would keep the keys, which Qt drops for a blocked window;
// Qt hands such a focus on to the blocked main window, never to the sheet. The sheet in front takes it.
void giveFocusToFrontSheet(QWidget* mainWindow, const QWindow* focused) {
    QWidget* front = QApplication::activeModalWidget();
    if (!focused || !front || front->windowHandle() == focused || ownerDistance(front, mainWindow) == 0) return;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == focused && (widget == mainWindow || ownerDistance(widget, mainWindow) > 0)) {
            front->activateWindow();
            return;
        }
}

}  // namespace

ApplicationShell::Options ApplicationShell::defaultOptions(SettingsStore& settings) {
    return {true, true, AppUpdateController::defaultOptions(settings), UsageTelemetryController::defaultOptions()};
}

ApplicationShell::ApplicationShell(SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent), m_delegate(std::make_unique<NuvraAppDelegate>()) {
    // Qt's file dialogs remember the last folder in a settings file of their own: keep it as private as ours.
    restrictFileToOwner(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/QtProject.conf"));
    m_signals = new TerminationSignals(this);
    connect(m_signals, &TerminationSignals::terminationRequested, this, &ApplicationShell::quit);
    // Every way of quitting ends here, once the event loop has stopped.
    connect(qApp, &QCoreApplication::aboutToQuit, m_delegate.get(), &NuvraAppDelegate::applicationWillTerminate);

    m_engine = std::make_unique<ArchiveEngine>(settings, options.startEngineServices);
    // polkit's agent where the session has one, else our own prompt for the account password.
    m_deviceOwner = new DeviceOwnerAuthenticator(this);
    m_deviceOwner->setAccountPasswordPrompt(AccountPasswordDialog::prompt([this]() -> QWidget* {
        if (QWidget* active = QApplication::activeWindow()) return active;
        return m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow.get() : nullptr;
    }));
    m_engine->deviceOwner().setCheck(
        [this](const DeviceOwnerRequest& request, std::function<void(DeviceOwnerAnswer)> reply) {
            m_deviceOwner->evaluate(request, std::move(reply));
        });
    m_updater = std::make_unique<AppUpdateController>(std::move(options.updater));
    m_telemetry = std::make_unique<UsageTelemetryController>(settings, std::move(options.telemetry));

    m_settingsWindow = std::make_unique<SettingsWindowLauncher>(*m_engine, settings, *m_updater, *m_telemetry);
    connect(m_settingsWindow.get(), &SettingsWindowLauncher::quitRequested, this, &ApplicationShell::quit);

    QApplication::setWindowIcon(shieldIcon());
    m_mainWindow = std::make_unique<MainWindow>(*m_engine, settings);
    MainWindowAssembly::Seams parts;
    parts.versionText = [] { return AppVersion::displayString(); };
    parts.showSettings = [this] { m_settingsWindow->show(); };
    m_assembly = new MainWindowAssembly(*m_mainWindow, *m_engine, settings, std::move(parts));
    m_settingsWindow->standOver(m_mainWindow->sheets());
    connect(m_mainWindow.get(), &MainWindow::shown, this, &ApplicationShell::configureRuntimeServices);
    MandatoryUpdateBlockView* overlay = m_mainWindow->mandatoryUpdateOverlay();
    connect(overlay, &MandatoryUpdateBlockView::checkRequested, m_updater.get(), &AppUpdateController::checkForUpdates);
    connect(overlay, &MandatoryUpdateBlockView::quitRequested, this, &ApplicationShell::quit);
    connect(m_updater.get(), &AppUpdateController::changed, this, &ApplicationShell::followMandatoryUpdate);
    followMandatoryUpdate();
    buildApplicationMenu();

    m_statusMenu = std::make_unique<StatusMenu>(m_engine->openVault(), m_engine->session(), *m_updater);
    connect(m_statusMenu.get(), &StatusMenu::quitRequested, this, &ApplicationShell::quit);
    connect(m_mainWindow.get(), &MainWindow::shown, this, [this] { m_windowWasShown = true; });
    if (options.useTray) {
        std::function<bool()> platformHasTray = options.platformHasTray;
        if (!platformHasTray) platformHasTray = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
        m_trayPresence =
            new TrayPresence(options.trayBus.value_or(QDBusConnection::sessionBus()), std::move(platformHasTray), this);
        connect(m_trayPresence, &TrayPresence::availabilityChanged, this, &ApplicationShell::followTray);
        // Whether closing the window quits is settled by the tray as it is when the window closes.
        m_mainWindow->installEventFilter(this);
    }
    followTray();
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](const QWindow* focused) { giveFocusToFrontSheet(m_mainWindow.get(), focused); });
}

ApplicationShell::~ApplicationShell() {
    // The delegate's shutdown sequence needs the engine; nothing may reach them once they go.
    disconnect(qApp, nullptr, m_delegate.get(), nullptr);
    delete m_tray;
    m_tray = nullptr;
    m_statusMenu.reset();
    m_settingsWindow.reset();
    m_mainWindow.reset();
    m_telemetry.reset();
    m_updater.reset();
    delete m_deviceOwner;
    m_deviceOwner = nullptr;
    m_engine.reset();
}

void ApplicationShell::showMainWindow() {
    if (m_mainWindow->isVisible()) bringBack(m_mainWindow.get());
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->show();
    m_mainWindow->raise();
    raiseSheetsOf(m_mainWindow.get());
}

void ApplicationShell::handleTrayActivation(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick ||
        reason == QSystemTrayIcon::MiddleClick) {
        showMainWindow();
    }
}

void ApplicationShell::followTray() {
    const bool available = m_trayPresence && m_trayPresence->isAvailable();
    if (available && !m_tray) {
        m_tray = new QSystemTrayIcon(shieldIcon(), this);
        setPlainToolTip(m_tray, localized("Nuvra"));
        m_tray->setContextMenu(m_statusMenu.get());
        connect(m_tray, &QSystemTrayIcon::activated, this, &ApplicationShell::handleTrayActivation);
        m_tray->show();
    } else if (!available && m_tray) {
        delete m_tray;
        m_tray = nullptr;
    }
    // Closing the last window leaves the application running with its tray icon. Without a tray (GNOME's
    // own session has none, or its host has stopped) nothing could bring the window back but a second
    // launch: closing it quits, as every quit does, through the shutdown sequence; and a window closed to
    // a tray that has gone comes back rather than leave an open vault behind nothing.
    QApplication::setQuitOnLastWindowClosed(!available);
    if (!available && m_windowWasShown && !m_mainWindow->isVisible()) showMainWindow();
}

bool ApplicationShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mainWindow.get() && event->type() == QEvent::Close && m_trayPresence) m_trayPresence->refresh();
    return QObject::eventFilter(watched, event);
}

void ApplicationShell::configureRuntimeServices() {
    m_delegate->setEngine(m_engine.get());
    m_telemetry->configure(m_engine.get());
}

void ApplicationShell::followMandatoryUpdate() {
    m_mainWindow->mandatoryUpdateOverlay()->setContent(
        m_updater->latestUpdateVersionText(), m_updater->mandatoryUpdateDetail(), m_updater->canCheckForUpdates());
    m_mainWindow->setMandatoryUpdateShown(m_updater->requiresMandatoryUpdate());
}

void ApplicationShell::buildApplicationMenu() {
    QMenu* menu = m_mainWindow->menuBar()->addMenu(localized("Nuvra"));
    menu->setObjectName(QStringLiteral("applicationMenu"));
    QAction* about = menu->addAction(localized("Nuvra Hakkında"));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, m_assembly->sidebar(), &SidebarView::showAboutSheet);
    // The update command belongs with the application's information, directly after it.
    QAction* check = menu->addAction(localized("Güncellemeleri Denetle..."));
    check->setObjectName(QStringLiteral("checkForUpdatesAction"));
    connect(check, &QAction::triggered, m_updater.get(), &AppUpdateController::checkForUpdates);
    menu->addSeparator();
    QAction* preferences = menu->addAction(localized("Ayarlar..."));
    preferences->setObjectName(QStringLiteral("settingsAction"));
    // Under the lock's cover the menu reaches only About and quitting; the cover itself unlocks.
    const auto follow = [this, check, preferences] {
        const bool covered = m_engine->session().isLockedByInactivity();
        check->setEnabled(m_updater->canCheckForUpdates() && !covered);
        preferences->setEnabled(!covered);
    };
    connect(m_updater.get(), &AppUpdateController::changed, check, follow);
    connect(&m_engine->session(), &SessionController::isLockedByInactivityChanged, menu, follow);
    follow();
    // Ctrl+, as most desktops have it, with the desktop's own binding where it has one.
    QList<QKeySequence> preferenceKeys{QKeySequence(Qt::CTRL | Qt::Key_Comma)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Preferences))
        if (!preferenceKeys.contains(key)) preferenceKeys.append(key);
    preferences->setShortcuts(preferenceKeys);
    connect(preferences, &QAction::triggered, m_settingsWindow.get(), &SettingsWindowLauncher::show);
    menu->addSeparator();
    QAction* quitAction = menu->addAction(localized("Çıkış Yap"));
    quitAction->setObjectName(QStringLiteral("quitAction"));
    quitAction->setShortcut(QKeySequence::Quit);
    connect(quitAction, &QAction::triggered, this, &ApplicationShell::quit);
    assignMnemonics(m_mainWindow->menuBar());
}

void ApplicationShell::quit() { QCoreApplication::quit(); }

}  // namespace nuvra
