#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

#include "Views/Main/OpenVaultOperations.h"
#include "Views/Main/PasswordPromptSheet.h"

namespace nuvra {

class OpenVaultController;
class FileDialogs;
class OperationController;
class OperationRunner;
class RecoveryController;
class SettingsStore;

// The main window's actions on the open vault: export everything into a chosen folder (refused in
// read-only preview), compare with a second vault (its header read off the GUI thread, its password and
// key file asked in the prompt when encrypted, both sent with the comparison; a comparison job's replay asks
// the same way), and save the verification certificate. Each asks through a sheet of the window; the lock closes those
// sheets and a flow the lock came into ends there, whatever answer comes after it.
class OpenVaultActions : public QObject {
    Q_OBJECT
public:
    // The controllers the actions read and drive before an operation starts.
    struct Controllers {
        OperationController& operations;
        // Asked whether an operation could start before a panel is shown for it.
        OperationRunner& runner;
        OpenVaultController& openVault;
        // A comparison job's replay asks here for the second vault's password.
        RecoveryController& recovery;
    };
    OpenVaultActions(Controllers engine, SettingsStore& settings, FileDialogs& dialogs, OpenVaultOperations operations,
                     QWidget* window);

    QCoro::Task<> promptExtract();
    QCoro::Task<> promptVaultComparison();
    QCoro::Task<> promptHealthReportExport();
    // The comparison prompt's actions.
    void compareWithPendingVault();
    void cancelVaultComparison();
    QCoro::Task<> selectComparisonKeyfile();

    // The key file chosen in the comparison prompt; it stays after a comparison until the next pick.
    const std::optional<QString>& comparisonKeyfile() const { return m_comparisonKeyfile; }
    PasswordPromptSheet* comparisonPrompt() const { return m_prompt; }
    int runningProbes() const { return m_runningProbes; }

private:
    // The recovery queue's request for a second vault's password: the prompt comes up for it, or goes when
    // no job waits for it any more.
    QCoro::Task<> followReplayRequest();
    // A replay's prompt answers its job and starts with the job's key file.
    struct Replay {
        QString jobID;
        std::optional<QString> keyfile;
    };
    void applyComparisonHeader(const QString& path, bool isEncrypted, const std::optional<QString>& hint,
                               const std::optional<Replay>& replay = std::nullopt);
    void refreshPrompt();
    void closePrompt();

    Controllers m_engine;
    SettingsStore& m_settings;
    FileDialogs& m_dialogs;
    OpenVaultOperations m_operations;
    QWidget* m_window;
    std::optional<QString> m_pendingComparisonURL;
    std::optional<QString> m_comparisonHint;
    std::optional<QString> m_comparisonKeyfile;
    QPointer<PasswordPromptSheet> m_prompt;
    // The job whose replay the prompt answers; none: the user's own comparison.
    std::optional<QString> m_replayJobID;
    int m_runningProbes = 0;
};

}  // namespace nuvra
