#pragma once

// The wizard's derived values: credentials, batch compatibility, the hidden-volume notice, whether and
// how it may finish, and where the footer and the step chips may go. Pure functions of the draft and
// the engine's values at the time of asking.

#include <QString>
#include <optional>

#include "Core/Date.h"
#include "Core/Localization.h"
#include "Models/VaultExpiry.h"
#include "Views/Wizard/WizardTypes.h"

namespace nuvra {

bool hasPrimaryCredential(const PackagingDraft& draft, const WizardContext& context);
bool isBatchCompatible(const WizardContext& context);

// Which hidden-volume message applies; the notice's colour follows the kind, never the wording.
// A hidden volume with neither files nor notes would hold nothing: an error, as the packing refuses it.
enum class HiddenVolumeNoticeKind { equalPasswords, emptyHiddenVolume, noHiddenFiles, batchVaults };
struct HiddenVolumeNotice {
    HiddenVolumeNoticeKind kind;
    bool isError() const {
        return kind == HiddenVolumeNoticeKind::equalPasswords || kind == HiddenVolumeNoticeKind::emptyHiddenVolume;
    }
    const char* messageKey() const;
};
// What the wizard says of a hidden volume in batch mode: each batch vault holds only its own item.
inline constexpr const char* kBatchVaultsCarryNoHiddenVolume =
    NUVRA_TEXT("Toplu kasalar gizli bölüm içermez; gizli bölüm parolası kullanılmaz.");
std::optional<HiddenVolumeNotice> hiddenVolumeValidationMessage(const PackagingDraft& draft,
                                                                const WizardContext& context);

// An expiry that is switched on and not after `now` would seal a vault nobody can open.
bool isExpiryInPast(const PackagingDraft& draft, Date now);
inline constexpr const char* kExpiredDateTitle = VaultExpiry::refusalTitle;
inline constexpr const char* kExpiredDateMessage = VaultExpiry::refusalMessage;

// Hidden items are written only into a hidden volume: without a hidden password (blanks are none, as the
// packing trims it) those staged for a single vault are left out. Empty otherwise.
QStringList unwrittenHiddenItems(const PackagingDraft& draft, const WizardContext& context);

bool canFinish(const PackagingDraft& draft, const WizardContext& context, Date now);
// What the review page says while finishing is refused, naming the way out where one step holds it;
// null while finishing is allowed.
const char* reviewProblemKey(const PackagingDraft& draft, const WizardContext& context, Date now);
const char* finishButtonTitleKey(PackagingMode mode);
MetadataProtectionMode effectiveMetadataProtectionMode(const QString& storedMode);
bool shouldShowMetadataAudit(const WizardContext& context);

// Batch mode is kept only for a draft that suits it.
PackagingMode reconcileDraft(PackagingMode mode, const WizardContext& context);

// Footer and chip navigation; none where the step stays.
std::optional<ArchiveWizardStep> stepAfterForward(ArchiveWizardStep current, bool hasCredential);
std::optional<ArchiveWizardStep> stepAfterBack(ArchiveWizardStep current);
bool canJumpToStep(ArchiveWizardStep target, ArchiveWizardStep current);

// The packaging mode a freshly opened wizard starts in.
PackagingMode initialPackagingMode(std::optional<PackagingMode> suggested, const WizardContext& context);

}  // namespace nuvra
