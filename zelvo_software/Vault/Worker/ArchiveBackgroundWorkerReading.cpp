// The worker's reading operations on an open volume; each delegates to the unit that owns it.

#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Reading/ContentSearch.h"
#include "Vault/Reading/ItemExport.h"
#include "Vault/Reading/TextIndexBuilder.h"
#include "Vault/Reading/VaultExtraction.h"
#include "Vault/Reading/VolumeDecrypting.h"
#include "Vault/Reading/VolumeStreamExtraction.h"

namespace nuvra {

// Both sources are optional and passed on as they are: which one is used, and what happens when
// neither is set, is settled in VaultExtraction, not here.
void ArchiveBackgroundWorker::extractAll(const std::optional<QString>& decryptedArchiveURL,
                                         const std::optional<QString>& extractionFolder, const QString& destination,
                                         const ArchiveManifest& manifest) {
    VaultExtraction::extractAll(decryptedArchiveURL, extractionFolder, destination, manifest);
}

// Unlike extractAll(), this starts from the vault itself and its opened keys, so no decrypted
// archive path is involved. The figures have the type that validateDecryptedArchive() returns, but
// they are optional here: check for a value before reading them.
std::optional<VerifiedArchiveFigures> ArchiveBackgroundWorker::extractVolume(const QString& vaultPath,
                                                                             const OpenedMainKeys& mainKeys,
                                                                             const ArchiveManifest& manifest,
                                                                             const QString& destination,
                                                                             ExtractionTimings* timings,
                                                                             VaultReadStatistics* statistics) {
    // The empty braces pass a default-constructed value for a setting of extract() that this
    // method does not offer its callers.
    return VolumeStreamExtraction::extract(vaultPath, mainKeys, manifest, destination, {}, timings, statistics);
}

// The result's locations pass to the caller, so the extraction folder, and the decrypted copy if
// one had to be made, are the caller's to remove.
BackgroundPreviewItemResult ArchiveBackgroundWorker::previewItem(const ArchiveItem& item,
                                                                 const std::optional<QString>& extractionRoot,
                                                                 const std::optional<QString>& decryptedArchiveURL,
                                                                 const VaultAccessContext* context,
                                                                 bool isHiddenVolume) {
    // The decryptor goes along as a plain pointer while the worker keeps ownership, so the worker
    // must outlive the call.
    return ItemPreview::preview(item, extractionRoot, decryptedArchiveURL, context, isHiddenVolume,
                                m_onDemandExtraction, m_volumeDecryptor.get());
}

// Takes the same sources as previewItem(), but writes to a destination and is not given the
// worker's on-demand extraction state.
BackgroundItemExportResult ArchiveBackgroundWorker::exportItem(const ArchiveItem& item,
                                                               const std::optional<QString>& extractionRoot,
                                                               bool reuseExtractedFolders,
                                                               const std::optional<QString>& decryptedArchiveURL,
                                                               const VaultAccessContext* context, bool isHiddenVolume,
                                                               const QString& destination,
                                                               const ExportOutput::WrittenObserver& written) {
    return ItemExport::exportItem(item, extractionRoot, reuseExtractedFolders, decryptedArchiveURL, context,
                                  isHiddenVolume, destination, m_volumeDecryptor.get(), written);
}

// Nothing is returned and no exception may leave, so the caller cannot learn from this call
// whether the removal succeeded.
void ArchiveBackgroundWorker::removeInternalArtifacts(const QString& folder) noexcept {
    VaultExtraction::removeInternalArtifacts(folder);
}

BackgroundSearchResult ArchiveBackgroundWorker::search(const QList<ArchiveItem>& items, const QString& query,
                                                       const std::optional<QString>& extractionRoot,
                                                       const std::optional<QString>& decryptedArchiveURL,
                                                       const VaultAccessContext* context, bool isHiddenVolume) {
    return ContentSearch::search(items, query, extractionRoot, decryptedArchiveURL, context, isHiddenVolume,
                                 m_volumeDecryptor.get());
}

// Neither a vault context nor the volume decryptor is passed, so the text has to come from the
// extraction folder or an already decrypted archive.
std::vector<ArchiveTextIndexEntry> ArchiveBackgroundWorker::buildTextIndex(
    const QList<ArchiveItem>& candidates, const std::optional<QString>& extractionRoot,
    const std::optional<QString>& decryptedArchiveURL) {
    return TextIndexBuilder::build(candidates, extractionRoot, decryptedArchiveURL);
}

// Positions in a QString count UTF-16 units, not visible characters: in a text of one emoji
// outside the basic plane followed by "ab", the "a" starts at 2, not 1.
QString ArchiveBackgroundWorker::searchSnippet(const QString& text, qsizetype start, qsizetype length) {
    return ContentSearch::searchSnippet(text, start, length);
}

}  // namespace nuvra
