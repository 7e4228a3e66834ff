#pragma once

#include <QMenu>

class QAction;

namespace nuvra {

class AppUpdateController;
class OpenVaultController;
class SessionController;

// The tray icon's menu: the heading, the vault's state with the lock command while a vault is open,
// the update check, the version line and quitting. It follows the open vault, its lock and the update
// checker.
class StatusMenu : public QMenu {
    Q_OBJECT
public:
    StatusMenu(OpenVaultController& openVault, SessionController& session, AppUpdateController& updater,
               QWidget* parent = nullptr);

signals:
    void quitRequested();

private:
    void refresh();

    OpenVaultController& m_openVault;
    SessionController& m_session;
    AppUpdateController& m_updater;
    QAction* m_archiveOpen = nullptr;
    QAction* m_lockVault = nullptr;
    QAction* m_ready = nullptr;
    QAction* m_checkForUpdates = nullptr;
};

}  // namespace nuvra
