/*
 * Takes a new vault from the wizard to the creation engine. openPackagingSheet prepares m_draft
 * and shows the wizard; finishing it copies the entries into m_snapshot, asks for a destination,
 * may run the metadata audit and show its report, and then startPackaging passes everything on.
 * m_handingOff is set from the finish until endHandoff, so a path that stops in between must end
 * there, or later wizards stay refused and deferred actions never run. After an await, a QPointer
 * tells whether this object still exists before members are touched.
 */
#include "Views/Wizard/VaultCreationHandoff.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/PasswordConfiguration.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/VaultDestination.h"
#include "Views/Wizard/WizardPanels.h"
#include "Views/Wizard/WizardRules.h"
#include "Views/Wizard/WizardSession.h"

namespace nuvra {

namespace {
// One day; the date a new draft starts with, though expiry itself begins switched off.
constexpr double kDefaultExpirySeconds = 86400.0;
// A new name is asked for at most this often before the flow gives up quietly.
constexpr int kMaximumSavePanelRounds = 8;

// Makes a separate trimmed copy, so the draft's own bytes can be wiped independently.
SecureBytes trimmedCopy(const SecureBytes& utf8) {
    return SecureBytes::copyOf(PasswordConfiguration::trimmed(utf8.view()));
}
}  // namespace

VaultCreationHandoff::VaultCreationHandoff(WizardControllers engine, SettingsStore& settings, WizardPanels& panels,
                                           QWidget* window, QObject* parent)
    : QObject(parent), m_engine(engine), m_settings(settings), m_panels(panels), m_window(window) {
    connect(&m_engine.creation, &CreationController::serviceSuggestedPackagingModeChanged, this,
            &VaultCreationHandoff::followSuggestedPackagingMode);
    connect(&m_engine.session, &SessionController::vaultClosed, this, &VaultCreationHandoff::forgetKeyfile);
}

ArchiveSettingsSheet* VaultCreationHandoff::wizard() const { return m_sheet; }
MetadataAuditReportSheet* VaultCreationHandoff::auditSheet() const { return m_auditSheet; }

VaultCreationHandoff::~VaultCreationHandoff() {
    m_draft.wipePasswords();
    m_snapshot.wipe();
    // m_auditEngine is set while an audit is awaited, so destruction in that span stops the audit.
    if (m_auditEngine) m_auditEngine->cancelMetadataAudit();
}

bool VaultCreationHandoff::storedAuditBeforePackaging() const {
    return boolSetting(m_settings, BoundSetting::showMetadataAuditBeforePackaging);
}

QString VaultCreationHandoff::storedMetadataMode() const {
    return textSetting(m_settings, BoundSetting::metadataProtectionMode);
}

// Runs the action at once, or queues it for endHandoff, which runs the queue in order of arrival.
// An open wizard alone does not count as busy; m_handingOff does.
void VaultCreationHandoff::runWhenIdle(std::function<void()> action) {
    if (!m_handingOff) {
        action();
        return;
    }
    m_deferred.push_back(std::move(action));
}

void VaultCreationHandoff::followSuggestedPackagingMode() {
    const auto suggested = m_engine.creation.serviceSuggestedPackagingMode();
    // An empty suggestion ends here. openPackagingSheet clears the suggestion before m_sheet is
    // set, so this test is what keeps that change from opening another sheet.
    if (!suggested || m_sheet || m_handingOff || m_engine.openVault.isPreviewMode()) return;
    if (m_suggestionHeld && m_suggestionHeld()) return;
    openPackagingSheet();
}

void VaultCreationHandoff::openPackagingSheet() {
    if (m_sheet || m_handingOff) return;
    // Passwords and hint start empty, but a keyfile in the draft is not reset here; forgetKeyfile
    // does that when a vault closes.
    m_draft.wipePasswords();
    m_draft.securityHint.clear();
    WizardContext context;
    context.stagingURLs = m_engine.creation.stagingURLs();
    context.hiddenStagingURLs = m_engine.creation.hiddenStagingURLs();
    context.secureNotes = m_engine.creation.secureNotes();
    // The suggestion has to be read before it is cleared further down, or the mode it asks for
    // would be lost.
    m_draft.packagingMode = initialPackagingMode(m_engine.creation.serviceSuggestedPackagingMode(), context);
    // The balanced preset's part of the draft: a new vault asks for no device-owner confirmation and never
    // expires unless the user turns them on in the wizard. The settings window's switch is not the draft's.
    m_draft.requireTouchIDForUnlock = false;
    m_draft.enableExpiration = false;
    m_draft.expirationDate = Date::now().addingSeconds(kDefaultExpirySeconds);
    emit autoLockCountdownResetRequested();
    m_engine.creation.suggestPackagingMode(std::nullopt);

    // The new vault starts from the stored defaults; nothing is written back to the settings.
    const CompressionLevel compression =
        enumFromRawValue<CompressionLevel>(textSetting(m_settings, BoundSetting::defaultCompression))
            .value_or(CompressionLevel::normal);
    m_engine.creation.chooseCompressionLevel(compression);
    m_draft.packagingMode = reconcileDraft(m_draft.packagingMode, context);

    // These choices mirror the draft and the stored settings, so that presetMatching can find the
    // preset the wizard opens with.
    PackagingChoices choices;
    choices.compression = compression;
    choices.requireTouchIDForUnlock = m_draft.requireTouchIDForUnlock;
    choices.enableExpiration = false;
    choices.expirationDate = m_draft.expirationDate;
    choices.metadataProtectionMode = storedMetadataMode();
    choices.showMetadataAuditBeforePackaging = storedAuditBeforePackaging();

    m_session = new WizardSession(m_engine, m_settings, m_draft, m_panels, presetMatching(choices), this);
    m_sheet = new ArchiveSettingsSheet(*m_session, m_window);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Without a host window there is nothing to be modal to, so the sheet blocks the whole
    // application.
    m_sheet->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    connect(m_sheet, &ArchiveSettingsSheet::cancelled, this, &VaultCreationHandoff::cancelPackagingSheet);
    connect(m_sheet, &ArchiveSettingsSheet::finished, this, &VaultCreationHandoff::finishPackagingSheet);
    WindowSheets::presentIn(m_window, m_sheet);
}

void VaultCreationHandoff::closeSheet() {
    if (m_sheet) {
        // Disconnecting first keeps the hiding from sending cancelled or finished back here.
        // Deletion is deferred because this runs from the sheet's own signals, and the sheet is
        // queued ahead of the session it was built on. The null checks make a second call
        // harmless.
        m_sheet->disconnect(this);
        m_sheet->hide();
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
    if (m_session) m_session->deleteLater();
    m_session = nullptr;
}

void VaultCreationHandoff::closeAuditSheet() {
    if (!m_auditSheet) return;
    m_auditSheet->disconnect(this);
    // WA_DeleteOnClose acts on close(), not on hide(), so the deletion has to be requested
    // separately.
    m_auditSheet->hide();
    m_auditSheet->deleteLater();
    m_auditSheet = nullptr;
}

void VaultCreationHandoff::cancelPackagingSheet() {
    closeSheet();
    m_draft.wipePasswords();
}

QCoro::Task<> VaultCreationHandoff::finishPackagingSheet(PackagingMode mode) {
    // The draft outlives the sheet and session, so its entries can still be read below after both
    // are let go.
    closeSheet();
    // From here on the vault is sealed with what the wizard held now, whatever happens to the engine.
    m_snapshot.wipe();
    m_snapshot.password = trimmedCopy(m_draft.password);
    m_snapshot.hiddenPassword = trimmedCopy(m_draft.hiddenPassword);
    // Fresh settings keep an earlier run's expiry from carrying over, since the date is assigned
    // only when expiry is on.
    m_snapshot.settings = PackagingSettings();
    m_snapshot.settings.hint = m_draft.securityHint;
    m_snapshot.settings.requiresBiometricUnlock = m_draft.requireTouchIDForUnlock;
    if (m_draft.enableExpiration) m_snapshot.settings.expirationDate = m_draft.expirationDate;
    m_snapshot.keyfile = m_draft.keyfile;
    m_draft.wipePasswords();
    // Set before the first await: while a panel is open, a suggestion or a request for the wizard
    // is turned away.
    m_handingOff = true;

    // The panel is a sheet the lock closes; an answer that comes after a lock starts nothing.
    const QPointer<VaultCreationHandoff> self(this);
    const LockWatch lock(m_window);
    if (mode == PackagingMode::batch) {
        QCoro::Task<std::optional<QString>> asking =
            m_panels.chooseFolder(m_window, localized(NUVRA_TEXT("Toplu kasaların yazılacağı klasörü seçin")));
        const std::optional<QString> folder = co_await asking;
        if (!self) co_return;
        // A dismissed panel and a lock in the meantime end alike. The check on self comes first
        // because endHandoff touches members.
        if (!folder || lock.lockedSince()) co_return endHandoff();
        co_return runMetadataAuditIfNeeded({PackagingMode::batch, *folder});
    }
    QCoro::Task<std::optional<QString>> choosing = chooseSingleVaultDestination();
    const std::optional<QString> destination = co_await choosing;
    if (!self) co_return;
    if (!destination || lock.lockedSince()) co_return endHandoff();
    runMetadataAuditIfNeeded({PackagingMode::single, *destination});
}

// Asks for a save location until the normalised path can be used, and returns nothing when the
// panel is dismissed, the passwords clash or the rounds run out. The caller answers an empty
// result with endHandoff, which wipes the snapshot.
QCoro::Task<std::optional<QString>> VaultCreationHandoff::chooseSingleVaultDestination() {
    const QPointer<VaultCreationHandoff> self(this);
    const std::optional<QString> carrier = m_engine.creation.carrierImageURL();
    QString proposed = QDir(QDir::homePath()).filePath(proposedVaultFileName(carrier.value_or(QString())));
    for (int round = 0; round < kMaximumSavePanelRounds; ++round) {
        QCoro::Task<std::optional<QString>> asking =
            m_panels.saveFile(m_window, localized(NUVRA_TEXT("Kasanın kaydedileceği konumu seçin")), proposed);
        const std::optional<QString> chosen = co_await asking;
        if (!self || !chosen) co_return std::nullopt;
        // The snapshot holds trimmed copies, so passwords that differ merely in what trimming
        // removes count as equal. An empty hidden password means no hidden volume and is not
        // compared.
        if (!m_snapshot.hiddenPassword.isEmpty() && m_snapshot.hiddenPassword.view() == m_snapshot.password.view()) {
            m_engine.operations.presentAlert(
                QStringLiteral("Parola Çakışması"),
                QStringLiteral("Ana parola ve gizli bölüm parolası birbirinden farklı olmalı."));
            co_return std::nullopt;
        }
        const QString normalized = normalizedVaultPath(*chosen, carrier.has_value());
        // The panel confirmed replacing what the user chose, not what the extension turned it into:
        // with something at the normalised path, the panel asks again under that name.
        if (normalized != *chosen && QFileInfo::exists(normalized)) {
            proposed = normalized;
            continue;
        }
        // Either the path is the one the user chose, or nothing exists yet under the changed name.
        co_return normalized;
    }
    co_return std::nullopt;
}

void VaultCreationHandoff::runMetadataAuditIfNeeded(const PendingPackagingRequest& request) {
    // Both settings are read from the store now, so a change made while the panel was open counts.
    // The other context fields stay at their defaults.
    WizardContext context;
    context.metadataProtectionMode = storedMetadataMode();
    context.showMetadataAuditBeforePackaging = storedAuditBeforePackaging();
    if (!shouldShowMetadataAudit(context)) return startPackaging(request);
    // A QCoro task starts at once and runs on without being awaited, so the result can be dropped.
    runMetadataAudit(request);
}

// The request is taken by value because the coroutine outlives the caller's object; a reference
// would dangle after the first suspension.
QCoro::Task<> VaultCreationHandoff::runMetadataAudit(PendingPackagingRequest request) {
    const MetadataProtectionMode mode = effectiveMetadataProtectionMode(storedMetadataMode());
    const QPointer<VaultCreationHandoff> self(this);
    m_auditEngine = &m_engine.creation;
    QCoro::Task<CreationController::MetadataAuditOutcome> audit = m_engine.creation.auditStagedMetadata(mode);
    const CreationController::MetadataAuditOutcome outcome = co_await audit;
    if (!self) co_return;
    m_auditEngine = nullptr;
    // A clean result goes straight to packaging, findings wait for the user's decision, and the
    // other outcomes end the handoff without a vault.
    switch (outcome) {
        case CreationController::MetadataAuditOutcome::clean:
            co_return startPackaging(request);
        case CreationController::MetadataAuditOutcome::findings:
            if (!m_engine.creation.latestMetadataAuditReport()) co_return endHandoff();
            // Parked before the sheet appears, because continueAfterMetadataAudit takes the
            // request from here. m_handingOff stays set while the report is open.
            m_pending = request;
            co_return presentAuditSheet(*m_engine.creation.latestMetadataAuditReport());
        case CreationController::MetadataAuditOutcome::cancelled:
        case CreationController::MetadataAuditOutcome::failed:
        case CreationController::MetadataAuditOutcome::refused:
            co_return endHandoff();
    }
}

void VaultCreationHandoff::presentAuditSheet(const MetadataAuditReport& report) {
    m_auditSheet = new MetadataAuditReportSheet(report, m_window);
    m_auditSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_auditSheet->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    connect(m_auditSheet, &MetadataAuditReportSheet::continued, this,
            &VaultCreationHandoff::continueAfterMetadataAudit);
    connect(m_auditSheet, &MetadataAuditReportSheet::cancelled, this, &VaultCreationHandoff::cancelMetadataAudit);
    WindowSheets::presentIn(m_window, m_auditSheet);
}

void VaultCreationHandoff::continueAfterMetadataAudit() {
    closeAuditSheet();
    m_engine.creation.dismissMetadataAuditReport();
    // The exchange empties m_pending, so one request cannot be started twice.
    const auto request = std::exchange(m_pending, std::nullopt);
    if (!request) return endHandoff();
    startPackaging(*request);
}

void VaultCreationHandoff::cancelMetadataAudit() {
    closeAuditSheet();
    m_pending.reset();
    m_engine.creation.dismissMetadataAuditReport();
    endHandoff();
}

void VaultCreationHandoff::startPackaging(const PendingPackagingRequest& request) {
    const std::optional<Date>& expiry = m_snapshot.settings.expirationDate;
    // Checked at the last moment because the panel and the audit take time: with an expiry of
    // 12:00, a wizard finished at 11:58 and a location confirmed at 12:01 end in the alert. An
    // expiry equal to now is refused too.
    if (expiry && *expiry <= Date::now()) {
        m_engine.operations.presentAlert(QString::fromUtf8(kExpiredDateTitle), QString::fromUtf8(kExpiredDateMessage));
        return endHandoff();
    }
    // Compression comes from the engine and metadata protection from the store at this point;
    // hint, owner confirmation and expiry come from the snapshot.
    PackagingSettings settings = m_snapshot.settings;
    settings.compression = m_engine.creation.compressionLevel();
    settings.applyMetadataProtection(effectiveMetadataProtectionMode(storedMetadataMode()));
    // The batch request has no place for a hidden password; endHandoff wipes the one left in the
    // snapshot.
    if (request.mode == PackagingMode::batch)
        m_engine.creation.startBatchPackaging(
            {request.location, std::move(m_snapshot.password), m_snapshot.keyfile, std::move(settings)});
    else
        m_engine.creation.startSinglePackaging({request.location, std::move(m_snapshot.password),
                                                std::move(m_snapshot.hiddenPassword), m_snapshot.keyfile,
                                                std::move(settings)});
    endHandoff();
}

// With a wizard open the change goes through its session, otherwise straight to the draft. A
// snapshot already taken keeps its keyfile, so a handoff under way is not altered.
void VaultCreationHandoff::forgetKeyfile() {
    if (m_session)
        m_session->setKeyfile(std::nullopt);
    else
        m_draft.keyfile.reset();
}

void VaultCreationHandoff::endHandoff() {
    m_snapshot.wipe();
    m_draft.wipePasswords();
    m_pending.reset();
    m_handingOff = false;
    // The flag is cleared and the queue moved out before any action runs. An action may therefore
    // open a wizard or start a new handoff, and whatever that defers lands in the emptied
    // m_deferred instead of the list being walked.
    auto deferred = std::exchange(m_deferred, {});
    for (auto& action : deferred) action();
}

}  // namespace nuvra
