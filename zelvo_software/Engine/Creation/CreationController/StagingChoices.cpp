// The user's staging lists and the choices for the next vault, as the windows hand them over; each
// list change refreshes the sizes (and the browser's list for the main list).

#include "Core/Localization.h"
#include "Core/UniqueLocations.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/Temporary/TemporaryRoot.h"

namespace nuvra {

// Sorts the paths into kept ones, returned in their input order, and ones the temporary root
// holds, each of which gets a message naming it. A caller that passes `refusals` receives those
// messages appended to its list and has to show them itself, as stageHandedOverItems() does to
// join them with its own in one alert. Without the list, a single alert shows them all here.
QStringList CreationController::stageableLocations(const QStringList& paths, QStringList* refusals) {
    // The application's own copies there (a drag-out, a preview) go when the vault is locked: staged, they
    // would leave rows that point at nothing.
    QStringList kept;
    QStringList refused;
    TemporaryRoot::Membership temporary;
    for (const QString& path : paths) {
        if (!temporary.holds(path)) {
            kept.append(path);
            continue;
        }
        refused.append(localizedFormat(
            "%@\nÖğe: %@", localized("Nuvra'nın geçici alanındaki öğeler hazırlık listesine eklenemez."), path));
    }
    if (refusals) {
        refusals->append(refused);
    } else if (!refused.isEmpty()) {
        m_context.operations.presentAlert(localized("Öğe Eklenemedi"), refused.join(QStringLiteral("\n\n")));
    }
    return kept;
}

bool CreationController::stageLocation(const QString& path) { return stageLocations({path}) > 0; }

// Returns how many paths were really added, which can be fewer than were given: refused ones and
// those appendUniqueLocations() does not append are left out. With none added, the list, its sizes
// and the browser stay untouched.
qsizetype CreationController::stageLocations(const QStringList& paths) {
    int appended = 0;
    QStringList next = appendUniqueLocations(stagingURLs(), stageableLocations(paths), &appended);
    if (appended == 0) return 0;
    setStagingURLs(next);
    // Comes after the setter, because the refresh copies the lists as they are now and a sum made
    // for older lists is dropped when it arrives.
    refreshStagingSizeSummary();
    emit stagedItemsChanged();
    return appended;
}

bool CreationController::unstageLocation(const QString& path) {
    QStringList remaining = stagingURLs();
    // Compares the text exactly, so the caller must pass the path as it is stored in the list.
    if (remaining.removeAll(path) == 0) return false;
    setStagingURLs(remaining);
    refreshStagingSizeSummary();
    emit stagedItemsChanged();
    return true;
}

bool CreationController::addStagingItem(const QString& path) {
    // The list is searched first, so a path already staged returns false without raising the
    // temporary-area alert.
    if (stagingURLs().contains(path) || stageableLocations({path}).isEmpty()) return false;
    setStagingURLs(stagingURLs() + QStringList{path});
    refreshStagingSizeSummary();
    emit stagedItemsChanged();
    return true;
}

void CreationController::clearStaging() {
    setStagingURLs({});
    // The hidden list is kept: its items are summed again, and the summary is reset at once only
    // when that list is empty too.
    refreshStagingSizeSummary();
    emit stagedItemsChanged();
}

// Sends no stagedItemsChanged(), unlike the main list's methods: makeStagedItems() builds the
// browser's rows from the main list alone.
qsizetype CreationController::stageHiddenLocations(const QStringList& paths) {
    int appended = 0;
    QStringList next = appendUniqueLocations(hiddenStagingURLs(), stageableLocations(paths), &appended);
    if (appended == 0) return 0;
    setHiddenStagingURLs(next);
    refreshStagingSizeSummary();
    return appended;
}

bool CreationController::unstageHiddenLocation(const QString& path) {
    QStringList remaining = hiddenStagingURLs();
    if (remaining.removeAll(path) == 0) return false;
    setHiddenStagingURLs(remaining);
    refreshStagingSizeSummary();
    return true;
}

void CreationController::suggestPackagingMode(const std::optional<PackagingMode>& mode) {
    setServiceSuggestedPackagingMode(mode);
}

void CreationController::chooseCompressionLevel(CompressionLevel level) { setCompressionLevel(level); }

void CreationController::chooseCarrierImage(const std::optional<QString>& path) { setCarrierImageURL(path); }

void CreationController::editSecureNotes(const QString& notes) { setSecureNotes(notes); }

void CreationController::dismissMetadataAuditReport() { setLatestMetadataAuditReport(std::nullopt); }

void CreationController::chooseArgon2idSecurityMode(Argon2idSecurityMode mode) { setArgon2idSecurityModeState(mode); }

void CreationController::restorePackagingInputs(const QStringList& roots, const QStringList& hiddenRoots,
                                                const QString& notes, CompressionLevel compression,
                                                const std::optional<QString>& carrierImage) {
    setStagingURLs(roots);
    setHiddenStagingURLs(hiddenRoots);
    // Called once both lists are in place. Between the two setters it would capture a mixed pair,
    // whose sum applyStagingSizeSummary() would then discard.
    refreshStagingSizeSummary();
    setSecureNotes(notes);
    setCompressionLevel(compression);
    setCarrierImageURL(carrierImage);
    emit stagedItemsChanged();
}

}  // namespace nuvra
