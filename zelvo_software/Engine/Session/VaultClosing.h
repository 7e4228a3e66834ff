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
class RecoveryController;
class SessionController;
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
        SessionController& session;
        CreationController& creation;
        HealthController& health;
        RecoveryController& recovery;
        TemporaryStorageController& temporaryStorage;
    };
    explicit VaultClosing(Context context, QObject* parent = nullptr);

    // Returns at once; the open vault's working files are removed on the general worker.
    void lockVault();
    void discardActiveTemporaryFiles();
    // The open vault's working files that exist now become the recovery artifacts.
    void refreshRecoveryArtifacts();
    void subscribeToSleepNotifications(SleepSource& source);
    void handleSystemSleep();
    void cancelCurrentOperation();
    void cancelAllTasks();
    // The quit sequence: cancel the foreground operation and every background verification, discard the
    // open vault's files, then empty the temporary root entirely and measure it again.
    void prepareForQuit();

private:
    // Removes the working files on this thread: the system sleeps or the process ends next.
    void removeWorkingFilesNow();

    Context m_context;
    QList<QPointer<SleepSource>> m_sleepSources;
};

}  // namespace nuvra
