#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "Engine/EngineState.h"

namespace nuvra {

class DeviceOwnerConfirmation;
class EnginePreferences;
class OpenVaultController;
class OperationController;
class OperationRunner;
class VaultClosing;
class Workspace;
class WorkspaceServices;
struct SessionControllerTestPeer;

// The window's session around the open vault: the inactivity lock, requests to open a location, and the
// lock, reveal and copy actions the windows offer. Closing and locking
// themselves are the vault closing's, which says here when it closed.
class SessionController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(bool, isLockedByInactivity, setIsLockedByInactivity);
    NUVRA_ENGINE_STATE(std::optional<QString>, pendingOpenURL, setPendingOpenURL);
    // The key file the unlock prompt starts with for the pending location (a replayed opening's own).
    NUVRA_ENGINE_STATE(std::optional<QString>, pendingOpenKeyfile, setPendingOpenKeyfile);

public:
    struct Context {
        OperationController& operations;
        OperationRunner& runner;
        OpenVaultController& openVault;
        VaultClosing& closing;
        DeviceOwnerConfirmation& deviceOwner;
        Workspace& workspace;
        const EnginePreferences& preferences;
    };
    explicit SessionController(Context context, QObject* parent = nullptr);

    // The inactivity countdown reached zero: the vault stays open under the lock, the status says so and
    // the last summary goes. Clearing the lock restores the running operation's status.
    void lockByInactivity();
    void clearInactivityLock();

    // Asks the main window to open a location, a vault's prompt holding `keyfile`; the window clears the
    // request at once. The key file is in place before the location is published.
    void requestOpenURL(const QString& path, const std::optional<QString>& keyfile = std::nullopt) {
        setPendingOpenKeyfile(keyfile);
        setPendingOpenURL(path);
    }
    // Opens an item as a file handed over by the file manager is opened.
    void requestOpenItem(const QString& path) { requestOpenURL(path); }
    void clearOpenRequest() {
        setPendingOpenURL(std::nullopt);
        setPendingOpenKeyfile(std::nullopt);
    }

    // Returns at once; the open vault's working files are removed off the GUI thread.
    void lockVault();
    // Refused while an operation, a content search or the text-index build may still read them.
    void discardActiveTemporaryFiles();
    // Leaving the foreground covers an open vault when the settings ask for it.
    void handleAppBackgrounded();
    void revealActiveVaultInFinder();
    void copyActiveVaultPath();
    // Asks the system to confirm the device's owner to lift the lock over the open vault; `reply` runs
    // exactly once, later, on this thread. It is true only for a confirmation while the lock it was asked for
    // still holds: a late one lifts no later lock.
    void evaluateDeviceOwnerAuthentication(std::function<void(bool)> reply);
    // The file manager, the default applications and the clipboard.
    WorkspaceServices& workspaceServices();

signals:
    // The open vault was closed (or there was none) and its state reset: what a window keeps for the
    // next vault, such as the wizard's key file, goes with it, as the carrier picture and the notes do.
    void vaultClosed();

private:
    friend struct SessionControllerTestPeer;
    Context m_context;
    // Counts the lock's changes, so that a reply knows whether the lock it was asked for still holds.
    quint64 m_lockChanges = 0;
};

}  // namespace nuvra
