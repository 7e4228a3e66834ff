#include "Core/UniqueLocations.h"
#include "Engine/ArchiveEngine.h"

// The user's choices and dismissals that the windows hand to the engine; each is one state change.

namespace nuvra {

void ArchiveEngine::clearStaging() {
    setStagingURLs({});
    refreshStagingSizeSummary();
    refreshFilteredItems();
}

qsizetype ArchiveEngine::stageHiddenLocations(const QStringList& paths) {
    int appended = 0;
    QStringList next = appendUniqueLocations(m_hiddenStagingURLs, paths, &appended);
    if (appended == 0) return 0;
    setHiddenStagingURLs(next);
    refreshStagingSizeSummary();
    return appended;
}

bool ArchiveEngine::unstageHiddenLocation(const QString& path) {
    QStringList remaining = m_hiddenStagingURLs;
    if (remaining.removeAll(path) == 0) return false;
    setHiddenStagingURLs(remaining);
    refreshStagingSizeSummary();
    return true;
}

void ArchiveEngine::suggestPackagingMode(const std::optional<PackagingMode>& mode) {
    setServiceSuggestedPackagingMode(mode);
}

void ArchiveEngine::chooseCompressionLevel(CompressionLevel level) { setCompressionLevel(level); }

void ArchiveEngine::chooseCarrierImage(const std::optional<QString>& path) { setCarrierImageURL(path); }

void ArchiveEngine::editSecureNotes(const QString& notes) { setSecureNotes(notes); }

void ArchiveEngine::dismissOperationSummary() { setLastOperationSummary(std::nullopt); }

void ArchiveEngine::dismissMetadataAuditReport() { setLatestMetadataAuditReport(std::nullopt); }

}  // namespace nuvra
