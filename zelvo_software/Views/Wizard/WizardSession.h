#pragma once

// The wizard's live state over one presentation: the draft it edits (owned by the hand-off), its own
// view state, and the operations the pages call. Pages redraw on `changed()`.

#include <QObject>
#include <optional>

#include "Views/Wizard/WizardControllers.h"
#include "Views/Wizard/WizardRules.h"
#include "Views/Wizard/WizardTypes.h"

namespace nuvra {

class SettingsStore;
class WizardPanels;

class WizardSession : public QObject {
    Q_OBJECT
public:
    // `initialPreset` is what the stored choices match; nothing is written until the user picks one.
    WizardSession(WizardControllers engine, SettingsStore& settings, PackagingDraft& draft, WizardPanels& panels,
                  VaultPackagingPreset initialPreset, QObject* parent = nullptr);

    SettingsStore& settings() { return m_settings; }
    WizardPanels& panels() { return m_panels; }
    const PackagingDraft& draft() const { return m_draft; }
    WizardContext context() const;

    // View state.
    ArchiveWizardStep currentStep() const { return m_step; }
    VaultPackagingPreset selectedPreset() const { return m_preset; }
    bool isPasswordVisible() const { return m_passwordVisible; }
    bool hasGeneratedPassword() const { return m_hasGenerated; }
    bool showCopiedText() const { return m_showCopiedText; }

    // Rules, at the time of asking.
    bool hasPrimaryCredential() const { return nuvra::hasPrimaryCredential(m_draft, context()); }
    bool canFinish() const;
    bool canCopyGeneratedPassword() const;
    std::optional<HiddenVolumeNotice> hiddenVolumeNotice() const;

    // Draft edits.
    void setPassword(SecureBytes utf8);
    void setHiddenPassword(SecureBytes utf8);
    void setSecurityHint(const QString& hint);
    void setRequireTouchID(bool on);
    void setEnableExpiration(bool on);
    void setExpirationDate(Date date);
    void setPackagingMode(PackagingMode mode);  // batch snaps back to single when the draft cannot batch
    void setPasswordVisible(bool visible);
    void setKeyfile(const std::optional<QString>& path);

    // Presets: picking one applies it (a re-pick of the same one does nothing); the compression control
    // writes the engine and selects custom.
    void selectPreset(VaultPackagingPreset preset);
    void setCompressionFromControl(CompressionLevel level);

    // Engine edits of the pages.
    void setCarrierImage(const std::optional<QString>& path);
    void addHiddenItems(const QStringList& paths);
    void removeHiddenItem(const QString& path);

    // The generator; false (after the engine's alert) when the random source failed.
    bool generatePassword();
    void copyGeneratedPassword();

    // Navigation.
    void goForward();
    void goBack();
    void goToStepByChip(ArchiveWizardStep step);

signals:
    void changed();
    // The draft's password was replaced by the wizard itself (generation); fields reload it.
    void passwordReplaced();

private:
    void writeChoices(const PackagingChoices& choices);
    PackagingChoices currentChoices() const;
    void setStep(ArchiveWizardStep step);

    WizardControllers m_engine;
    SettingsStore& m_settings;
    PackagingDraft& m_draft;
    WizardPanels& m_panels;
    ArchiveWizardStep m_step = ArchiveWizardStep::security;
    VaultPackagingPreset m_preset;
    bool m_passwordVisible = false;
    bool m_hasGenerated = false;
    SecureBytes m_generatedSnapshot;
    bool m_showCopiedText = false;
};

}  // namespace nuvra
