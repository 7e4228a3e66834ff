/*
 * Runs the vault actions that need an answer from the user first: extracting, comparing with a
 * second vault and exporting the certificate. Each is a coroutine that opens a file panel, then
 * checks that this object still exists and that no lock came meanwhile before it goes on. A
 * comparison also reads the second vault's header and, if that is encrypted, shows a password
 * prompt, which comparisons replayed by the recovery controller share. m_replayJobID tells the two
 * apart: when set, the answer goes to the recovery controller, otherwise to compareVaults.
 */
#include "Views/Main/OpenVaultActions.h"

#include <QCoroFuture>
#include <QPointer>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/SheetPresenter.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Main/HeaderProbe.h"
#include "Views/Main/PasswordPromptSheet.h"

namespace nuvra {

OpenVaultActions::OpenVaultActions(Controllers engine, SettingsStore& settings, FileDialogs& dialogs,
                                   OpenVaultOperations operations, QWidget* window)
    : QObject(window),
      m_engine(engine),
      m_settings(settings),
      m_dialogs(dialogs),
      m_operations(std::move(operations)),
      m_window(window) {
    connect(&engine.recovery, &RecoveryController::pendingComparisonPasswordChanged, this,
            &OpenVaultActions::followReplayRequest);
}

QCoro::Task<> OpenVaultActions::followReplayRequest() {
    const std::optional<ComparisonPasswordRequest> request = m_engine.recovery.pendingComparisonPassword();
    if (!request) {
        // Only a prompt that belongs to a replay is closed; one for an ordinary comparison stays.
        // The ID is cleared before closing, so the prompt's destroyed handler finds no replay to
        // cancel.
        if (std::exchange(m_replayJobID, std::nullopt)) {
            m_pendingComparisonURL.reset();
            closePrompt();
        }
        co_return;
    }
    const QPointer<OpenVaultActions> self(this);
    const LockWatch lock(m_window);
    // Raised before the wait and lowered only after the self check, because the counter is a
    // member and the object may be gone by then.
    ++m_runningProbes;
    QCoro::Task<HeaderSummary> probing = probedVaultHeader(m_engine.openVault, request->vaultPath);
    const HeaderSummary summary = co_await probing;
    if (!self) co_return;
    --m_runningProbes;
    // The request may have been withdrawn or replaced while the header was read. This test comes
    // before the lock test, so that the cancel below can only hit the request this call started
    // with.
    if (m_engine.recovery.pendingComparisonPassword() != request) co_return;
    if (lock.lockedSince()) {
        // The replay is waiting for an answer, so a lock has to cancel it; returning alone would
        // leave it waiting.
        m_engine.recovery.cancelComparisonPassword();
        co_return;
    }
    if (!summary.isEncrypted) {
        // No password is needed, so the replay is answered at once with an empty one and the job's
        // own key file.
        m_engine.recovery.answerComparisonPassword(SecureBytes(), request->keyfile);
        co_return;
    }
    // Only encrypted vaults get this far, hence the literal true: the call leads to the prompt and
    // never straight to compareVaults.
    applyComparisonHeader(request->vaultPath, true, summary.hint, Replay{request->jobID, request->keyfile});
}

QCoro::Task<> OpenVaultActions::promptExtract() {
    // A missing setting counts as off, so extraction is allowed by default.
    if (m_settings.boolValue(QStringLiteral("readOnlyPreviewMode")).value_or(false)) {
        m_engine.operations.presentAlert(QStringLiteral("Salt Okunur Önizleme"),
                                         QStringLiteral("Dışa aktarma salt okunur modda kapalıdır."));
        co_return;
    }
    // Refused before the panel: a folder chosen for an operation that cannot start would be a wasted step.
    if (m_engine.runner.refuseWhileBusy(QStringLiteral("Tümünü Çıkart"))) co_return;
    const QPointer<OpenVaultActions> self(this);
    const LockWatch lock(m_window);
    QCoro::Task<std::optional<QString>> asking =
        m_dialogs.chooseFolder(m_window, localized("Dosyaların çıkarılacağı klasörü seçin"));
    const std::optional<QString> folder = co_await asking;
    // The self test comes first because the members used below are valid only while the object
    // exists. A panel closed without a choice ends the action quietly.
    if (!self || !folder || lock.lockedSince()) co_return;
    m_operations.exportAllContents(*folder);
}

QCoro::Task<> OpenVaultActions::promptVaultComparison() {
    if (m_engine.runner.refuseWhileBusy(QStringLiteral("Kasa Karşılaştır"))) co_return;
    const QPointer<OpenVaultActions> self(this);
    // One watch from the panel to the prompt: a lock anywhere between them ends the comparison.
    const LockWatch lock(m_window);
    QCoro::Task<std::optional<QString>> asking =
        m_dialogs.openFile(m_window, localized("Karşılaştırmak istediğiniz ikinci kasayı seçin"), vaultFileFilters());
    const std::optional<QString> chosen = co_await asking;
    if (!self || !chosen || lock.lockedSince()) co_return;
    const QString path = *chosen;
    ++m_runningProbes;
    QCoro::Task<HeaderSummary> probing = probedVaultHeader(m_engine.openVault, path);
    const HeaderSummary summary = co_await probing;
    if (!self) co_return;
    --m_runningProbes;
    if (lock.lockedSince()) co_return;
    applyComparisonHeader(path, summary.isEncrypted, summary.hint);
}

void OpenVaultActions::applyComparisonHeader(const QString& path, bool isEncrypted, const std::optional<QString>& hint,
                                             const std::optional<Replay>& replay) {
    // A prompt still open is reused for the new vault, so what was typed for the earlier one is
    // wiped first.
    if (m_prompt) m_prompt->passwordField()->wipe();
    m_replayJobID = replay ? std::optional<QString>(replay->jobID) : std::nullopt;
    m_comparisonHint = hint;
    // A key file chosen for an earlier comparison is not this vault's; a replay starts with its job's.
    m_comparisonKeyfile = replay ? replay->keyfile : std::nullopt;
    if (!isEncrypted) {
        m_operations.compareVaults({path, SecureBytes(), std::nullopt});
        return;
    }
    m_pendingComparisonURL = path;
    // The signals are connected only when the prompt is created; connecting them again on reuse
    // would run each handler twice per press.
    const bool created = !m_prompt;
    if (created) {
        m_prompt = new PasswordPromptSheet(m_window);
        m_prompt->setObjectName(QStringLiteral("comparisonPrompt"));
        connect(m_prompt, &PasswordPromptSheet::unlockRequested, this, &OpenVaultActions::compareWithPendingVault);
        connect(m_prompt, &PasswordPromptSheet::cancelRequested, this, &OpenVaultActions::cancelVaultComparison);
        connect(m_prompt, &PasswordPromptSheet::selectKeyfileRequested, this,
                &OpenVaultActions::selectComparisonKeyfile);
        // However the prompt goes unanswered (closed with the window's other sheets by a lock), a replay
        // waiting for it is put off. A prompt already closed goes later than that, when the next replay's
        // may be showing: that one is not its to put off.
        connect(m_prompt, &QObject::destroyed, this, [this] {
            if (!m_prompt && m_replayJobID) cancelVaultComparison();
        });
    }
    refreshPrompt();
    // Whole before it shows: a sheet that grows once mapped is left where the window manager put it.
    if (created) presentSheet(m_window, m_prompt);
}

void OpenVaultActions::compareWithPendingVault() {
    // The location is reset below, so a second unlock request for the same prompt stops here and
    // starts nothing.
    if (!m_pendingComparisonURL || !m_prompt) return;
    const QString path = *m_pendingComparisonURL;
    // The password is taken out before closePrompt(), which lets go of the field that holds it.
    SecureBytes password = m_prompt->passwordField()->trimmedSecret();
    m_pendingComparisonURL.reset();
    // Cleared before the prompt closes: the destroyed handler cancels a replay whose ID is still
    // set, and this one is about to be answered.
    const std::optional<QString> replay = std::exchange(m_replayJobID, std::nullopt);
    closePrompt();
    if (replay)
        m_engine.recovery.answerComparisonPassword(std::move(password), m_comparisonKeyfile);
    else
        m_operations.compareVaults({path, std::move(password), m_comparisonKeyfile});
}

// Also called by the prompt's destroyed handler, where m_prompt is already null and closePrompt()
// does nothing. Only a replay has someone waiting, so only then is the recovery controller told.
void OpenVaultActions::cancelVaultComparison() {
    m_pendingComparisonURL.reset();
    m_comparisonKeyfile.reset();
    const std::optional<QString> replay = std::exchange(m_replayJobID, std::nullopt);
    closePrompt();
    if (replay) m_engine.recovery.cancelComparisonPassword();
}

QCoro::Task<> OpenVaultActions::selectComparisonKeyfile() {
    const QPointer<OpenVaultActions> self(this);
    const LockWatch lock(m_window);
    QCoro::Task<std::optional<QString>> asking = m_dialogs.openFile(
        m_prompt ? static_cast<QWidget*>(m_prompt) : m_window, localized("Anahtar dosyasını seçin"), QString());
    const std::optional<QString> chosen = co_await asking;
    // A cancelled panel leaves the key file chosen before in place.
    if (!self || !chosen || lock.lockedSince()) co_return;
    m_comparisonKeyfile = *chosen;
    refreshPrompt();
}

QCoro::Task<> OpenVaultActions::promptHealthReportExport() {
    const QPointer<OpenVaultActions> self(this);
    const LockWatch lock(m_window);
    QCoro::Task<std::optional<QString>> asking =
        m_dialogs.saveFile(m_window, localized("Doğrulama sertifikasının kaydedileceği konumu seçin"),
                           localized("Kasa-Doğrulama-Sertifikası.md"), QString());
    const std::optional<QString> destination = co_await asking;
    if (!self || !destination || lock.lockedSince()) co_return;
    m_operations.exportVerificationCertificate(*destination);
}

void OpenVaultActions::refreshPrompt() {
    // Does nothing without both a prompt and a pending vault, so a key file panel may return after
    // the prompt has closed.
    if (m_prompt && m_pendingComparisonURL)
        m_prompt->setContent(comparisonPromptContent(*m_pendingComparisonURL, m_comparisonHint, m_comparisonKeyfile));
}

void OpenVaultActions::closePrompt() {
    if (!m_prompt) return;
    PasswordPromptSheet* prompt = m_prompt;
    // Cleared before dismiss(), so that whatever the closing sets off already sees no prompt, and
    // the next comparison creates a new one. Callers clear m_replayJobID first if the replay must
    // not be cancelled by the destroyed handler.
    m_prompt = nullptr;
    prompt->dismiss();
}

}  // namespace nuvra
