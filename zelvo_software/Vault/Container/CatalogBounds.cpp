#include "Vault/Container/CatalogBounds.h"

#include "Core/JsonCodec.h"
#include "FileService/FileService.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "Models/ArchiveError.h"
#include "Vault/Container/ContainerFormat.h"

namespace nuvra {

namespace {

// A manifest digest: 64 hexadecimal digits of SHA-256.
constexpr qsizetype kDigestTextLength = 64;

QString notesName() { return QString::fromLatin1(VaultSidecarNames::notesFileName); }

}  // namespace

bool CatalogBounds::carriesNotes(const PreparedArchivePlan& plan) {
    return !plan.sources.isEmpty() && !plan.sources.last().isDirectory &&
           plan.sources.last().archivePath == notesName();
}

ArchivePreviewCatalog CatalogBounds::predicted(const PreparedArchivePlan& plan, const QString& notes) {
    const QString placeholderDigest(kDigestTextLength, QLatin1Char('0'));
    ArchivePreviewCatalog catalog;
    catalog.metadata = plan.metadata;
    catalog.secureNotes = notes;
    catalog.manifest.entries.reserve(size_t(plan.sources.size()));
    for (const PlannedArchiveSource& source : plan.sources) {
        // The notes travel as secureNotes in the catalog, so listing them as a manifest entry too
        // would count them twice.
        if (source.archivePath == notesName()) continue;
        catalog.manifest.entries.push_back(ArchiveEntryManifest{
            source.archivePath, source.isDirectory, source.isDirectory ? 0 : source.size, source.createdAt,
            source.modifiedAt, source.isDirectory ? QString() : placeholderDigest});
    }
    return catalog;
}

QByteArray CatalogBounds::readableJSON(const ArchivePreviewCatalog& catalog) {
    // Counting comes first, so an overlong entry list is refused before any JSON is encoded.
    if (qint64(catalog.manifest.entries.size()) > FileService::kMaximumFileCount)
        throw ArchiveError(ArchiveError::archiveCreationLimitExceeded);
    if (quint64(json::encodeDocument(catalog.manifest).size()) > VaultSidecarNames::maximumSidecarSize)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    QByteArray catalogJSON = json::encodeDocument(catalog);
    // The limit is 16,777,216 - 28 = 16,777,188 bytes; JSON of exactly that length still passes.
    if (catalogJSON.size() > ContainerFormat::maximumCatalogJSONLength)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    return catalogJSON;
}

}  // namespace nuvra
