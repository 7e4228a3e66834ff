/*
 * Keeps the wizard's state and stands between its pages and the engine. A page calls a setter,
 * which writes to the draft, the creation controller or the settings store, and changed() then
 * tells the pages to read everything again through context() and the draft. A generated password
 * is also kept as a snapshot beside the draft, so that copying can be tied to it after the user
 * edits the field. Movement between steps goes through the rules in WizardRules, which may leave
 * the step where it is.
 */
#include "Views/Wizard/WizardSession.h"

#include <QPointer>
#include <QTimer>

#include "Core/SettingsStore.h"
#include "Core/SystemError.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Kit/Motion.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Wizard/PasswordGenerator.h"
#include "Views/Wizard/PasswordStrength.h"
#include "Views/Wizard/SecretClipboard.h"

namespace nuvra {

namespace {
constexpr int kCopiedNoticeMilliseconds = 2000;
}  // namespace

WizardSession::WizardSession(WizardControllers engine, SettingsStore& settings, PackagingDraft& draft,
                             WizardPanels& panels, VaultPackagingPreset initialPreset, QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_settings(settings),
      m_draft(draft),
      m_panels(panels),
      m_preset(initialPreset) {
    // The loop works because these five signals share one pointer type; a signal of another
    // signature needs its own connect(). Through them, changes made outside the wizard reach the
    // pages too.
    for (auto signal : {&CreationController::stagingURLsChanged, &CreationController::hiddenStagingURLsChanged,
                        &CreationController::secureNotesChanged, &CreationController::carrierImageURLChanged,
                        &CreationController::compressionLevelChanged})
        connect(&m_engine.creation, signal, this, &WizardSession::changed);
    // The metadata choices and the animation switch in context() are read from the settings, so a
    // change there has to refresh the pages as well.
    connect(&m_settings, &SettingsStore::changed, this, &WizardSession::changed);
}

// Put together afresh on each call from the creation controller, the draft and the settings.
// Nothing is cached, so a caller that needs consistent values should take it once.
WizardContext WizardSession::context() const {
    WizardContext c;
    c.stagingURLs = m_engine.creation.stagingURLs();
    c.hiddenStagingURLs = m_engine.creation.hiddenStagingURLs();
    c.secureNotes = m_engine.creation.secureNotes();
    c.selectedKeyfile = m_draft.keyfile;
    c.carrierImageURL = m_engine.creation.carrierImageURL();
    c.compressionLevel = m_engine.creation.compressionLevel();
    c.metadataProtectionMode = textSetting(m_settings, BoundSetting::metadataProtectionMode);
    c.showMetadataAuditBeforePackaging = boolSetting(m_settings, BoundSetting::showMetadataAuditBeforePackaging);
    c.showAnimations = animationsEnabled(&m_settings);
    return c;
}

// The clock is read on each call, so the answer can change without changed() when an expiry date
// passes. The nuvra:: is needed because the member hides the free function of the same name.
bool WizardSession::canFinish() const { return nuvra::canFinish(m_draft, context(), Date::now()); }

bool WizardSession::canCopyGeneratedPassword() const {
    return nuvra::canCopyGeneratedPassword(m_generatedSnapshot.view(), m_hasGenerated, m_draft.password.view());
}

std::optional<HiddenVolumeNotice> WizardSession::hiddenVolumeNotice() const {
    return hiddenVolumeValidationMessage(m_draft, context());
}

// The typed password is moved in, not copied. The generated snapshot and its flag stay as they
// are, which lets the first page still show the copy button, disabled, after an edit.
void WizardSession::setPassword(SecureBytes utf8) {
    m_draft.password = std::move(utf8);
    emit changed();
}

void WizardSession::setHiddenPassword(SecureBytes utf8) {
    m_draft.hiddenPassword = std::move(utf8);
    emit changed();
}

void WizardSession::setSecurityHint(const QString& hint) {
    m_draft.securityHint = hint;
    emit changed();
}

void WizardSession::setRequireTouchID(bool on) {
    m_draft.requireTouchIDForUnlock = on;
    emit changed();
}

void WizardSession::setEnableExpiration(bool on) {
    m_draft.enableExpiration = on;
    emit changed();
}

void WizardSession::setExpirationDate(Date date) {
    m_draft.expirationDate = date;
    emit changed();
}

// Batch for an unsuitable draft becomes single. changed() is emitted even when the mode ends up as
// it was, since the control on the page has already moved and must be set back.
void WizardSession::setPackagingMode(PackagingMode mode) {
    m_draft.packagingMode = mode == PackagingMode::batch && !isBatchCompatible(context()) ? PackagingMode::single : mode;
    emit changed();
}

void WizardSession::setPasswordVisible(bool visible) {
    m_passwordVisible = visible;
    emit changed();
}

// The counterpart of writeChoices(): a choice added to one has to be added to the other, or
// presets would lose it.
PackagingChoices WizardSession::currentChoices() const {
    const WizardContext c = context();
    PackagingChoices choices;
    choices.compression = c.compressionLevel;
    choices.requireTouchIDForUnlock = m_draft.requireTouchIDForUnlock;
    choices.enableExpiration = m_draft.enableExpiration;
    choices.expirationDate = m_draft.expirationDate;
    choices.metadataProtectionMode = c.metadataProtectionMode;
    choices.showMetadataAuditBeforePackaging = c.showMetadataAuditBeforePackaging;
    return choices;
}

// The draft has no signal of its own, so the caller has to emit changed() once all is written.
void WizardSession::writeChoices(const PackagingChoices& choices) {
    m_engine.creation.chooseCompressionLevel(choices.compression);
    m_draft.requireTouchIDForUnlock = choices.requireTouchIDForUnlock;
    m_draft.enableExpiration = choices.enableExpiration;
    m_draft.expirationDate = choices.expirationDate;
    m_settings.setValue(storeKey(BoundSetting::metadataProtectionMode), choices.metadataProtectionMode);
    m_settings.setValue(storeKey(BoundSetting::showMetadataAuditBeforePackaging),
                        choices.showMetadataAuditBeforePackaging);
}

// Choosing the current preset again does nothing, so choices adjusted since then survive. The new
// preset is stored before the writes because these can already set off changed(), and listeners
// should then see it.
void WizardSession::selectPreset(VaultPackagingPreset preset) {
    if (preset == m_preset) return;
    m_preset = preset;
    writeChoices(applyPreset(preset, currentChoices(), Date::now()));
    emit changed();
}

// A level picked by hand ends the preset, even if it equals the level the preset had set.
void WizardSession::setCompressionFromControl(CompressionLevel level) {
    m_engine.creation.chooseCompressionLevel(level);
    m_preset = VaultPackagingPreset::custom;
    emit changed();
}

void WizardSession::setKeyfile(const std::optional<QString>& path) {
    m_draft.keyfile = path;
    emit changed();
}

void WizardSession::setCarrierImage(const std::optional<QString>& path) {
    m_engine.creation.chooseCarrierImage(path);
    emit changed();
}

// The controller's own signal may have led to changed() already; the second one costs only another
// refresh.
void WizardSession::addHiddenItems(const QStringList& paths) {
    m_engine.creation.stageHiddenLocations(paths);
    emit changed();
}

void WizardSession::removeHiddenItem(const QString& path) {
    m_engine.creation.unstageHiddenLocation(path);
    emit changed();
}

// Works in a local buffer first, so a failed random source leaves the draft, the snapshot and the
// flags untouched and returns false after the alert.
bool WizardSession::generatePassword() {
    SecureBytes generated;
    try {
        generated = makeSecurePassword(kGeneratedPasswordLength, passwordAlphabet());
    } catch (const SystemError&) {
        m_engine.operations.presentAlert(QStringLiteral("Parola Üretilemedi"),
                                         QStringLiteral("Güvenli rastgele sayı üretilemedi."));
        return false;
    }
    // The snapshot has to be copied before the move below empties the buffer.
    m_generatedSnapshot = SecureBytes::copyOf(generated.view());
    m_hasGenerated = true;
    m_draft.password = std::move(generated);
    // A notice still showing belongs to an earlier password, so it goes at once.
    m_showCopiedText = false;
    m_passwordVisible = true;
    // Comes before changed(), so the field holds the new text when the page measures its strength.
    emit passwordReplaced();
    emit changed();
    return true;
}

void WizardSession::copyGeneratedPassword() {
    if (!canCopyGeneratedPassword()) return;
    copySecretToClipboard(m_draft.password.view());
    m_showCopiedText = true;
    emit changed();
    // The notice hides after two seconds only while the copied password is still the generated one.
    auto copied = std::make_shared<SecureBytes>(SecureBytes::copyOf(m_draft.password.view()));
    // Naming the session as context drops the timer if the session is destroyed first. Copy A at 0
    // s, then generate and copy B at 1 s: A's timer at 2 s finds B and leaves the notice, and B's
    // own hides it at 3 s.
    QTimer::singleShot(kCopiedNoticeMilliseconds, this, [this, copied] {
        if (m_hasGenerated && m_generatedSnapshot.view() == copied->view()) {
            m_showCopiedText = false;
            emit changed();
        }
    });
}

// Sets the step without asking the rules; the three methods below ask first, and where the rule
// refuses, nothing is emitted.
void WizardSession::setStep(ArchiveWizardStep step) {
    m_step = step;
    emit changed();
}

void WizardSession::goForward() {
    if (auto next = stepAfterForward(m_step, hasPrimaryCredential())) setStep(*next);
}

void WizardSession::goBack() {
    if (auto previous = stepAfterBack(m_step)) setStep(*previous);
}

void WizardSession::goToStepByChip(ArchiveWizardStep step) {
    if (canJumpToStep(step, m_step)) setStep(step);
}

}  // namespace nuvra
