/*
 * Passes single choices on to the creation controller. Where staged paths change, the derived size
 * summary is recomputed after the new list is set, never before. Clearing the normal staging list
 * leaves the hidden one alone, and only that clearing relists the browser's items.
 */
#include "Core/UniqueLocations.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"

// The user's choices and dismissals that the windows hand to the engine; each is one state change.

namespace nuvra {

void ArchiveEngine::clearStaging() {
    creation().setStagingURLs({});
    refreshStagingSizeSummary();
    refreshFilteredItems();
}

qsizetype ArchiveEngine::stageHiddenLocations(const QStringList& paths) {
    int appended = 0;
    QStringList next = appendUniqueLocations(creation().hiddenStagingURLs(), paths, &appended);
    // When no path was new, nothing is set or recomputed.
    if (appended == 0) return 0;
    creation().setHiddenStagingURLs(next);
    refreshStagingSizeSummary();
    return appended;
}

bool ArchiveEngine::unstageHiddenLocation(const QString& path) {
    QStringList remaining = creation().hiddenStagingURLs();
    // removeAll reports how many entries it took out; 0 means the path was not staged, and the
    // list stays untouched.
    if (remaining.removeAll(path) == 0) return false;
    creation().setHiddenStagingURLs(remaining);
    refreshStagingSizeSummary();
    return true;
}

void ArchiveEngine::suggestPackagingMode(const std::optional<PackagingMode>& mode) {
    creation().setServiceSuggestedPackagingMode(mode);
}

void ArchiveEngine::chooseCompressionLevel(CompressionLevel level) { creation().setCompressionLevel(level); }

void ArchiveEngine::chooseCarrierImage(const std::optional<QString>& path) { creation().setCarrierImageURL(path); }

void ArchiveEngine::editSecureNotes(const QString& notes) { creation().setSecureNotes(notes); }

void ArchiveEngine::dismissMetadataAuditReport() { creation().setLatestMetadataAuditReport(std::nullopt); }

}  // namespace nuvra
