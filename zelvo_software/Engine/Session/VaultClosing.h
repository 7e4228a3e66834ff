#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <chrono>
#include <optional>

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
    // files are let go of on the general worker as a stop's are: all their names at once, the rest of their
    // overwrite handed to nuvra-finish-overwrite, so a quit right after waits for none of it.
    void lockVault();
    // Locks for a stop that ends the process soon (a signal to the command-line tool): the working files
    // lose their names as soon as the general worker is free, and are overwritten only until
    // SecureRemover::cancelledOverwriteTime after this call.
    void abandonVault();
    // Closes the open vault (or resets an empty state) and leaves the running operation alone: a new
    // vault's packaging ends after it.
    void closeVault();
    void discardActiveTemporaryFiles();
    void subscribeToSleepNotifications(SleepSource& source);
    void handleSystemSleep();
    void cancelCurrentOperation();
    void cancelAllTasks();
    // The quit sequence: cancel the foreground operation, every background verification and what runs until
    // the vault closes (an export under way), abandon the open vault's files (their names go at once, their
    // overwrite bounded as a cancellation's), then abandon what else the temporary root holds and measure it
    // again.
    void prepareForQuit();
    // What quitting would cut short: a foreground operation (until its flow has ended) or a background
    // verification. The quit asks first while either runs.
    bool quittingCutsWorkShort() const;

signals:
    // The vault is being closed by a lock (the screen saver's signal, sleep, the tray's or the toolbar's
    // lock, the lock cover's close): nothing of it may wait on screen for an unlock that will not come.
    void vaultLocked();
    // The vault's state is being reset: the inactivity lock goes with it.
    void vaultClosing();
    // The open vault was closed (or there was none) and its state reset.
    void vaultClosed();

private:
    using AbandonedUntil = std::optional<std::chrono::steady_clock::time_point>;
    void close(AbandonedUntil abandonedUntil);

    Context m_context;
    QList<QPointer<SleepSource>> m_sleepSources;
};

}  // namespace nuvra
