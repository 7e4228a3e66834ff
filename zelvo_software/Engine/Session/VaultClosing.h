#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace nuvra {

class CreationController;
class EnginePreferences;
class HealthController;
class OpenVaultController;
class OperationController;
class OperationRunner;
class SleepSource;
class TemporaryStorageController;

// Closing and locking the open vault, letting go of its working files, the system going to sleep, and
// cancelling: what every way of closing shares. On the GUI thread.
class VaultClosing : public QObject {
    Q_OBJECT
public:
    struct Context {
        OperationRunner& runner;
        OperationController& operations;
        OpenVaultController& openVault;
        CreationController& creation;
        HealthController& health;
        TemporaryStorageController& temporaryStorage;
    };
    explicit VaultClosing(Context context, QObject* parent = nullptr);

    // Cancels the running operation and closes the open vault. Returns at once; the open vault's working
    // files are removed on the general worker.
    void lockVault();
    // Closes the open vault (or resets an empty state) and leaves the running operation alone: a new
    // vault's packaging ends after it.
    void closeVault();
    void discardActiveTemporaryFiles();
    void subscribeToSleepNotifications(SleepSource& source);
    void handleSystemSleep();
    void cancelCurrentOperation();
    void cancelAllTasks();
    // The quit sequence: cancel the foreground operation and every background verification, discard the
    // open vault's files, then empty the temporary root entirely and measure it again.
    void prepareForQuit();

signals:
    // The vault's state is being reset: the inactivity lock goes with it.
    void vaultClosing();
    // The open vault was closed (or there was none) and its state reset.
    void vaultClosed();

private:
    Context m_context;
    QList<QPointer<SleepSource>> m_sleepSources;
};

}  // namespace nuvra
