/*
 * Sorts incoming paths between the creation controller, which stages them, and the open-vault
 * controller, which opens them. A path that may hold a vault has its header probed first;
 * applyProbe then stages it, opens it, or keeps it pending with its hint behind the unlock prompt.
 * The prompt's requests come back here to unlock, cancel or pick a key file. Each coroutine holds
 * a QPointer and tests it after its wait, because the controller can go while it is suspended.
 */
#include "Views/Main/VaultOpeningController.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/SheetPresenter.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Main/HeaderProbe.h"
#include "Views/Main/IncomingLocationRouting.h"
#include "Views/Main/PasswordPromptSheet.h"

namespace nuvra {

VaultOpeningController::VaultOpeningController(CreationController& creation, OpenVaultController& openVault,
                                               FileDialogs& dialogs, QWidget* window)
    : QObject(window), m_creation(creation), m_openVault(openVault), m_dialogs(dialogs), m_window(window) {}

// Plain paths are gathered and staged in one call, while each possible vault gets its own probe.
// Two plain folders and one vault file make one stageLocations call with two paths, and one probe.
void VaultOpeningController::handleIncomingURLs(const QStringList& paths, const std::optional<QString>& keyfile) {
    QStringList plain;
    for (const QString& path : paths) {
        if (mayHoldVault(path))
            handleIncomingURL(path, keyfile);
        else
            plain.append(path);
    }
    if (!plain.isEmpty()) m_creation.stageLocations(plain);
}

void VaultOpeningController::handleIncomingURL(const QString& path, const std::optional<QString>& keyfile) {
    if (!mayHoldVault(path)) {
        stageFileURL(path);
        return;
    }
    // The header read touches the disk: on the general worker, applied back here.
    ++m_runningProbes;
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension. The controller passed by reference must outlive the probe.
    [](QPointer<VaultOpeningController> self, OpenVaultController& openVault, QString path,
       std::optional<QString> keyfile) -> QCoro::Task<> {
        QCoro::Task<HeaderSummary> probing = probedVaultHeader(openVault, path);
        const HeaderSummary summary = co_await probing;
        if (!self) co_return;
        // The result is applied before the probe is counted off, so probesEnded comes after the
        // last result has taken effect.
        self->applyProbe(path, summary.isEncrypted, summary.hint, keyfile);
        self->endProbe();
    }(QPointer<VaultOpeningController>(this), m_openVault, path, keyfile);
}

void VaultOpeningController::handleHandedOverURLs(const QStringList& paths) {
    // The whole list counts as one probe, since its paths are read one after another.
    ++m_runningProbes;
    [](QPointer<VaultOpeningController> self, OpenVaultController& openVault, QStringList paths) -> QCoro::Task<> {
        QStringList staged;
        QStringList stagedPictures;
        for (const QString& path : paths) {
            if (!mayHoldVault(path)) {
                staged.append(path);
                continue;
            }
            QCoro::Task<HeaderSummary> probing = probedVaultHeader(openVault, path);
            const HeaderSummary summary = co_await probing;
            if (!self) co_return;
            // Vaults to open or unlock are handled as they are found; paths to stage wait so that
            // they go over together, in their given order.
            if (routeProbedLocation(path, summary.isEncrypted, summary.hint) != ProbedLocationRoute::stage) {
                self->applyProbe(path, summary.isEncrypted, summary.hint, std::nullopt);
                continue;
            }
            staged.append(path);
            stagedPictures.append(path);
        }
        if (!staged.isEmpty()) self->m_creation.stageHandedOverItems(staged);
        for (const QString& path : stagedPictures) emit self->locationRouted(path);
        self->endProbe();
    }(QPointer<VaultOpeningController>(this), m_openVault, paths);
}

void VaultOpeningController::applyProbe(const QString& path, bool isEncrypted, const std::optional<QString>& hint,
                                        const std::optional<QString>& keyfile) {
    const ProbedLocationRoute route = routeProbedLocation(path, isEncrypted, hint);
    if (route == ProbedLocationRoute::stage) {
        stageFileURL(path);
        emit locationRouted(path);
        return;
    }
    // showPrompt reuses a prompt that is still up, so a password typed for an earlier vault must
    // not stay in it.
    if (m_prompt) m_prompt->passwordField()->wipe();
    // Assigned even when there is none, so an earlier vault's key file is not carried over.
    m_unlockKeyfile = keyfile;
    if (route == ProbedLocationRoute::openWithoutPassword) {
        m_openVault.open({path, SecureBytes(), keyfile});
    } else {
        // Set before showPrompt, which fills the prompt from the hint. There is one pending slot,
        // so a later vault replaces an earlier one.
        m_pendingHint = hint;
        m_pendingArchiveURL = path;
        showPrompt();
    }
    emit locationRouted(path);
}

void VaultOpeningController::endProbe() {
    // With two probes running, the first to end leaves 1 and stays silent; the second reaches 0
    // and emits.
    if (--m_runningProbes == 0) emit probesEnded();
}

void VaultOpeningController::stageFileURL(const QString& path) { m_creation.stageLocation(path); }

void VaultOpeningController::unlockPendingArchive() {
    if (!m_pendingArchiveURL || !m_prompt) return;
    const QString path = *m_pendingArchiveURL;
    // Taken before closePrompt, whose dismiss wipes the field.
    SecureBytes password = m_prompt->passwordField()->trimmedSecret();
    m_pendingArchiveURL.reset();
    m_pendingHint.reset();
    // Marked before the prompt closes, because its destruction leads to endUnlockingIfDone while
    // the opening may still be running.
    m_openingFromPrompt = true;
    closePrompt();
    [](QPointer<VaultOpeningController> self, QCoro::Task<> opening) -> QCoro::Task<> {
        co_await opening;
        if (!self) co_return;
        self->m_openingFromPrompt = false;
        self->endUnlockingIfDone();
    }(QPointer<VaultOpeningController>(this), m_openVault.open({path, std::move(password), m_unlockKeyfile}));
}

// The pending vault is dropped before the prompt closes, so nothing that the closing sets off
// finds it still waiting.
void VaultOpeningController::cancelPendingArchive() {
    m_pendingArchiveURL.reset();
    m_pendingHint.reset();
    m_unlockKeyfile.reset();
    closePrompt();
}

QCoro::Task<> VaultOpeningController::selectUnlockKeyfile() {
    const QPointer<VaultOpeningController> self(this);
    // Created before the dialog opens, so a lock that falls during the wait is noticed and the
    // pick is discarded.
    const LockWatch lock(m_window);
    QCoro::Task<std::optional<QString>> asking = m_dialogs.openFile(
        m_prompt ? static_cast<QWidget*>(m_prompt) : m_window, localized("Anahtar dosyasını seçin"), QString());
    const std::optional<QString> chosen = co_await asking;
    if (!self || !chosen || lock.lockedSince()) co_return;
    m_unlockKeyfile = *chosen;
    // The prompt may have gone while the file dialog was up; it comes back only if a vault still
    // waits for its password.
    if (!m_prompt && m_pendingArchiveURL) showPrompt();
    refreshPrompt();
}

void VaultOpeningController::refreshPrompt() {
    if (m_prompt) m_prompt->setContent(unlockPromptContent(m_pendingHint, m_unlockKeyfile));
}

// The signals are connected only when a prompt is created; connecting them again on reuse would
// run each handler twice.
void VaultOpeningController::showPrompt() {
    if (!m_prompt) {
        m_prompt = new PasswordPromptSheet(m_window);
        m_prompt->setObjectName(QStringLiteral("unlockPrompt"));
        connect(m_prompt, &PasswordPromptSheet::unlockRequested, this, &VaultOpeningController::unlockPendingArchive);
        connect(m_prompt, &PasswordPromptSheet::cancelRequested, this, &VaultOpeningController::cancelPendingArchive);
        connect(m_prompt, &PasswordPromptSheet::selectKeyfileRequested, this,
                &VaultOpeningController::selectUnlockKeyfile);
        // However the prompt goes (answered, cancelled, closed with the window's other sheets).
        connect(m_prompt, &QObject::destroyed, this, &VaultOpeningController::endUnlockingIfDone);
        presentSheet(m_window, m_prompt);
    }
    refreshPrompt();
}

// Reached both when the prompt is destroyed and when an opening ends, so it emits only once
// isUnlocking() is false.
void VaultOpeningController::endUnlockingIfDone() {
    if (!isUnlocking()) emit unlockingEnded();
}

void VaultOpeningController::closePrompt() {
    if (!m_prompt) return;
    PasswordPromptSheet* prompt = m_prompt;
    // Cleared before dismiss, so code that runs during the closing sees no prompt and a nested
    // closePrompt returns at once.
    m_prompt = nullptr;
    prompt->dismiss();
}

}  // namespace nuvra
