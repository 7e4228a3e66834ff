/*
 * Decides what the wizard allows and which message it shows, from the draft, the context and the
 * time passed in; nothing is stored here. canFinish() gathers the conditions for creating the
 * vault, and reviewProblemKey() starts from its answer and repeats the tests to name the reason.
 * isBatchCompatible() underlies the batch decisions throughout. Messages are returned as
 * translation keys, so the caller still has to localize them.
 */
#include "Views/Wizard/WizardRules.h"

#include "Engine/Creation/PasswordConfiguration.h"
#include "Engine/Creation/VaultCreationRules.h"

namespace nuvra {

// Either one is enough. A password of blanks only is empty once trimmed and does not count, but a
// key file alone does.
bool hasPrimaryCredential(const PackagingDraft& draft, const WizardContext& context) {
    return !PasswordConfiguration::trimmed(draft.password.view()).isEmpty() || context.selectedKeyfile.has_value();
}

bool isBatchCompatible(const WizardContext& context) {
    // Notes are tested raw: a note of blanks is still a note.
    return context.stagingURLs.size() >= 2 && context.hiddenStagingURLs.isEmpty() && context.secureNotes.isEmpty();
}

const char* HiddenVolumeNotice::messageKey() const {
    switch (kind) {
        case HiddenVolumeNoticeKind::equalPasswords: return NUVRA_TEXT("Ana parola ile gizli bölüm parolası aynı olamaz.");
        case HiddenVolumeNoticeKind::emptyHiddenVolume:
            return VaultCreationRules::kEmptyHiddenVolumeMessage;
        case HiddenVolumeNoticeKind::noHiddenFiles:
            return NUVRA_TEXT("Gizli bölüm etkin ancak henüz dosya eklenmedi. Yalnızca notlar gizli bölüme taşınacak.");
        case HiddenVolumeNoticeKind::batchVaults:
            return kBatchVaultsCarryNoHiddenVolume;
    }
    return "";
}

// Returns the first notice that applies, so the order matters; without a hidden password there is
// nothing to check.
std::optional<HiddenVolumeNotice> hiddenVolumeValidationMessage(const PackagingDraft& draft,
                                                                const WizardContext& context) {
    const QByteArrayView hidden = PasswordConfiguration::trimmed(draft.hiddenPassword.view());
    if (hidden.isEmpty()) return std::nullopt;
    // Batch vaults are packed without one: the hidden password is not used, so it cannot clash either.
    // (Batch mode that the staged items no longer suit becomes a single vault, where the rules below hold.)
    if (draft.packagingMode == PackagingMode::batch && isBatchCompatible(context))
        return HiddenVolumeNotice{HiddenVolumeNoticeKind::batchVaults};
    // Both sides are trimmed, so "abc" and "abc " count as equal.
    if (hidden == PasswordConfiguration::trimmed(draft.password.view()))
        return HiddenVolumeNotice{HiddenVolumeNoticeKind::equalPasswords};
    // The `true` says that a hidden password is set, which the early return above guarantees. This
    // comes before the test for missing files, whose milder message speaks of notes that still go
    // into the hidden volume.
    if (VaultCreationRules::isHiddenVolumeLeftEmpty(true, context.hiddenStagingURLs, context.secureNotes))
        return HiddenVolumeNotice{HiddenVolumeNoticeKind::emptyHiddenVolume};
    if (context.hiddenStagingURLs.isEmpty()) return HiddenVolumeNotice{HiddenVolumeNoticeKind::noHiddenFiles};
    return std::nullopt;
}

// The draft keeps a date even when expiry is switched off; that date is then ignored.
bool isExpiryInPast(const PackagingDraft& draft, Date now) {
    return draft.enableExpiration && VaultExpiry::isInPast(draft.expirationDate, now);
}

namespace {
bool hasHiddenPassword(const PackagingDraft& draft) {
    return !PasswordConfiguration::trimmed(draft.hiddenPassword.view()).isEmpty();
}

// Its hidden items left out, a single vault would hold nothing.
bool isVaultLeftEmpty(const PackagingDraft& draft, const WizardContext& context) {
    return VaultCreationRules::isVaultLeftEmpty(hasHiddenPassword(draft), context.stagingURLs, context.secureNotes);
}
}  // namespace

// The hidden items are left out only in a single vault without a hidden password. In batch mode
// the list is empty here, because hidden items rule that mode out and canFinish() stops it.
QStringList unwrittenHiddenItems(const PackagingDraft& draft, const WizardContext& context) {
    if (draft.packagingMode == PackagingMode::batch || hasHiddenPassword(draft)) return {};
    return context.hiddenStagingURLs;
}

// Each test can only refuse. A notice alone does not: one for which isError() is false lets the
// wizard finish.
bool canFinish(const PackagingDraft& draft, const WizardContext& context, Date now) {
    if (!hasPrimaryCredential(draft, context)) return false;
    if (draft.packagingMode == PackagingMode::batch && !isBatchCompatible(context)) return false;
    if (isExpiryInPast(draft, now)) return false;
    if (isVaultLeftEmpty(draft, context)) return false;
    const auto notice = hiddenVolumeValidationMessage(draft, context);
    if (notice && notice->isError()) return false;
    return true;
}

// The order sets which problem is named when several hold: with a past date and no password, the
// date comes first. The last return is reached only when the batch conflict is left, so a new
// refusal in canFinish() needs its own branch above it, or it would be reported as that conflict.
const char* reviewProblemKey(const PackagingDraft& draft, const WizardContext& context, Date now) {
    if (canFinish(draft, context, now)) return nullptr;
    if (isExpiryInPast(draft, now)) return kExpiredDateMessage;
    // An empty vault is reported only once there is a credential; until then the password message
    // below takes precedence.
    if (hasPrimaryCredential(draft, context) && isVaultLeftEmpty(draft, context))
        return VaultCreationRules::kNothingToWriteMessage;
    const auto notice = hiddenVolumeValidationMessage(draft, context);
    // Only a step can fill the hidden volume: its own message names the way out.
    if (hasPrimaryCredential(draft, context) && notice && notice->kind == HiddenVolumeNoticeKind::emptyHiddenVolume)
        return notice->messageKey();
    if (!hasPrimaryCredential(draft, context) || (notice && notice->isError()))
        return NUVRA_TEXT("Parola yapılandırmasında sorun var.");
    // Batch mode chosen on step one before hidden files or notes came: only step one can undo it.
    return NUVRA_TEXT("Toplu mod, gizli bölüm dosyaları veya güvenli notlarla kullanılamaz. 1. adımda "
                      "\"Tek Kasa\" seçeneğine geçin.");
}

const char* finishButtonTitleKey(PackagingMode mode) {
    return mode == PackagingMode::batch ? NUVRA_TEXT("Toplu Oluştur") : NUVRA_TEXT("Mühürle ve Kaydet");
}

// Whatever is neither of the two strings, an empty one included, counts as standard, so an
// unreadable setting does not switch the protection off.
MetadataProtectionMode effectiveMetadataProtectionMode(const QString& storedMode) {
    if (storedMode == rawValue(MetadataProtectionMode::disabled)) return MetadataProtectionMode::disabled;
    if (storedMode == rawValue(MetadataProtectionMode::aggressive)) return MetadataProtectionMode::aggressive;
    return MetadataProtectionMode::standard;
}

bool shouldShowMetadataAudit(const WizardContext& context) {
    return context.showMetadataAuditBeforePackaging &&
           effectiveMetadataProtectionMode(context.metadataProtectionMode) != MetadataProtectionMode::disabled;
}

// Only ever lowers batch to single; a draft in single mode stays so even when the items would suit
// batch.
PackagingMode reconcileDraft(PackagingMode mode, const WizardContext& context) {
    return isBatchCompatible(context) ? mode : PackagingMode::single;
}

// Empty means stay on this step. Adding 1 relies on the steps being numbered without gaps in page
// order, and the test for the last step keeps the cast within the enum.
std::optional<ArchiveWizardStep> stepAfterForward(ArchiveWizardStep current, bool hasCredential) {
    if (current == ArchiveWizardStep::security && !hasCredential) return std::nullopt;
    if (current == ArchiveWizardStep::review) return std::nullopt;
    return static_cast<ArchiveWizardStep>(static_cast<int>(current) + 1);
}

std::optional<ArchiveWizardStep> stepAfterBack(ArchiveWizardStep current) {
    if (current == ArchiveWizardStep::security) return std::nullopt;
    return static_cast<ArchiveWizardStep>(static_cast<int>(current) - 1);
}

// Backwards only: the current step itself and later ones are refused, so moving ahead goes through
// stepAfterForward() and its credential test.
bool canJumpToStep(ArchiveWizardStep target, ArchiveWizardStep current) {
    return static_cast<int>(target) < static_cast<int>(current);
}

// A suggestion wins without a look at the items. Without one, two staged items with no hidden
// files and no notes start in batch mode, and a single item starts in single mode.
PackagingMode initialPackagingMode(std::optional<PackagingMode> suggested, const WizardContext& context) {
    if (suggested) return *suggested;
    return isBatchCompatible(context) ? PackagingMode::batch : PackagingMode::single;
}

}  // namespace nuvra
