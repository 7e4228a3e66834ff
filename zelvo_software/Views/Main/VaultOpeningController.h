#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "Views/Main/PasswordPromptSheet.h"

namespace nuvra {

class CreationController;
class FileDialogs;
class OpenVaultController;

// Routes locations that reach the main window (opened with the application, requested through the
// engine's pendingOpenURL, dropped; the window passes them on once its opening gate allows): possible vaults are probed
// for a header off the GUI thread, then opened at once or shown in the unlock prompt; everything else is staged once.
// Owns the unlock prompt, its typed password and its key file (never shared with the creation wizard's draft), both
// sent with the opening.
class VaultOpeningController : public QObject {
    Q_OBJECT
public:
    VaultOpeningController(CreationController& creation, OpenVaultController& openVault, FileDialogs& dialogs,
                           QWidget* window);

    // A vault's unlock prompt starts with `keyfile` (none: no key file chosen yet).
    void handleIncomingURL(const QString& path, const std::optional<QString>& keyfile = std::nullopt);
    // Many locations at once (a drop, the command line): the plain files are staged in one change, the
    // possible vaults probed one by one.
    void handleIncomingURLs(const QStringList& paths, const std::optional<QString>& keyfile = std::nullopt);
    // A later launch's files: the vaults among them are opened, and everything else, the pictures that hold
    // no vault too, is staged as one hand-over in the order given, so it is checked and counted once.
    void handleHandedOverURLs(const QStringList& paths);
    void stageFileURL(const QString& path);

    // The prompt's three actions.
    void unlockPendingArchive();
    void cancelPendingArchive();
    QCoro::Task<> selectUnlockKeyfile();

    const std::optional<QString>& pendingArchiveURL() const { return m_pendingArchiveURL; }
    // The key file chosen in the prompt for the pending vault.
    const std::optional<QString>& unlockKeyfile() const { return m_unlockKeyfile; }
    PasswordPromptSheet* prompt() const { return m_prompt; }
    // Probes still running (tests wait for them).
    int runningProbes() const { return m_runningProbes; }
    // The prompt's key file changed while the prompt is up.
    void refreshPrompt();
    // From the prompt's showing until it is cancelled or the opening it started has ended: what would
    // come over the prompt (the creation wizard) waits meanwhile.
    bool isUnlocking() const { return m_prompt || m_openingFromPrompt; }

signals:
    // A probe finished and its location was routed.
    void locationRouted(const QString& path);
    // `isUnlocking()` has turned false.
    void unlockingEnded();
    // The last running probe has routed its locations.
    void probesEnded();

private:
    void applyProbe(const QString& path, bool isEncrypted, const std::optional<QString>& hint,
                    const std::optional<QString>& keyfile);
    void showPrompt();
    void closePrompt();
    void endUnlockingIfDone();
    void endProbe();

    CreationController& m_creation;
    OpenVaultController& m_openVault;
    FileDialogs& m_dialogs;
    QWidget* m_window;
    std::optional<QString> m_pendingArchiveURL;
    // The pending vault's hint, for its prompt alone: the open vault keeps its own.
    std::optional<QString> m_pendingHint;
    std::optional<QString> m_unlockKeyfile;
    QPointer<PasswordPromptSheet> m_prompt;
    bool m_openingFromPrompt = false;
    int m_runningProbes = 0;
};

}  // namespace nuvra
