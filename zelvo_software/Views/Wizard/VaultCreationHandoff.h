#pragma once

// The main window's side of creating a vault: it resets and seeds the draft, presents the wizard,
// asks for the destination, runs the metadata audit gate and starts the engine's packaging.
//
// The main window owns one, calls `openPackagingSheet()` for its create-vault action (the engine's
// suggested packaging mode is followed here), and routes file openings and drops through
// `runWhenIdle()`: while a finished wizard is being handed to packaging they wait, so nothing they stage
// and no notes an opened vault brings can reach the new vault (packaging reads both from the engine when
// it starts; the secrets and the key file travel in its request). The wizard and the audit sheet are
// presented here, window-modal over `window`.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "Models/PackagingSettings.h"
#include "Views/Wizard/WizardControllers.h"
#include "Views/Wizard/WizardTypes.h"

class QWidget;

namespace nuvra {

class ArchiveSettingsSheet;
class MetadataAuditReportSheet;
class SettingsStore;
class WizardPanels;
class WizardSession;
struct MetadataAuditReport;

// Where the result goes: one vault file, or the folder for one vault per staged item.
struct PendingPackagingRequest {
    PackagingMode mode = PackagingMode::single;
    QString location;
    QString id() const {
        return (mode == PackagingMode::single ? QStringLiteral("single:") : QStringLiteral("batch:")) + location;
    }
};

// What the new vault is sealed with, taken when the wizard finishes. The settings hold the wizard's hint,
// unlock rule and expiry; the compression and the scrubbing are added when packaging starts.
struct CredentialSnapshot {
    SecureBytes password;        // trimmed
    SecureBytes hiddenPassword;  // trimmed; empty: no hidden volume
    PackagingSettings settings;
    std::optional<QString> keyfile;
    void wipe() noexcept {
        password.wipe();
        hiddenPassword.wipe();
    }
};

class VaultCreationHandoff : public QObject {
    Q_OBJECT
public:
    VaultCreationHandoff(WizardControllers engine, SettingsStore& settings, WizardPanels& panels, QWidget* window,
                         QObject* parent = nullptr);
    ~VaultCreationHandoff() override;

    void openPackagingSheet();
    bool isHandingOff() const { return m_handingOff; }
    // While `held` answers true, the engine's suggested packaging mode opens no wizard (an unlock prompt
    // is up, and the wizard would come over it); call `followSuggestedPackagingMode` once it turns false.
    void setSuggestionHold(std::function<bool()> held) { m_suggestionHeld = std::move(held); }
    // Opens the wizard for a pending suggestion, unless held, already open, handing off or a vault is open.
    void followSuggestedPackagingMode();
    void runWhenIdle(std::function<void()> action);

    const PackagingDraft& draft() const { return m_draft; }
    ArchiveSettingsSheet* wizard() const;
    MetadataAuditReportSheet* auditSheet() const;
    // Whether the engine's audit of a hand-off is running for this hand-off.
    bool isAuditRunning() const { return !m_auditEngine.isNull(); }

    // The steps, public for the main window's menu commands and for tests.
    void cancelPackagingSheet();
    QCoro::Task<> finishPackagingSheet(PackagingMode mode);
    void continueAfterMetadataAudit();
    void cancelMetadataAudit();

signals:
    // The countdown of inactivity restarts when a new vault is started.
    void autoLockCountdownResetRequested();

private:
    // The engine closed the vault: the draft's key file goes, as the carrier picture and the notes do.
    void forgetKeyfile();
    QCoro::Task<std::optional<QString>> chooseSingleVaultDestination();
    void runMetadataAuditIfNeeded(const PendingPackagingRequest& request);
    QCoro::Task<> runMetadataAudit(PendingPackagingRequest request);
    void presentAuditSheet(const MetadataAuditReport& report);
    void startPackaging(const PendingPackagingRequest& request);
    void endHandoff();
    void closeSheet();
    void closeAuditSheet();
    QString storedMetadataMode() const;
    bool storedAuditBeforePackaging() const;

    WizardControllers m_engine;
    SettingsStore& m_settings;
    WizardPanels& m_panels;
    QPointer<QWidget> m_window;
    PackagingDraft m_draft;
    QPointer<WizardSession> m_session;
    QPointer<ArchiveSettingsSheet> m_sheet;
    QPointer<MetadataAuditReportSheet> m_auditSheet;
    bool m_handingOff = false;
    CredentialSnapshot m_snapshot;
    std::optional<PendingPackagingRequest> m_pending;
    // The creation controller while it audits for this hand-off; a hand-off that goes away cancels the audit.
    QPointer<CreationController> m_auditEngine;
    std::vector<std::function<void()>> m_deferred;
    std::function<bool()> m_suggestionHeld;
};

}  // namespace nuvra
