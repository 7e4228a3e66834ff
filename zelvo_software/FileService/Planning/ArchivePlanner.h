#pragma once

#include <QString>
#include <QStringList>

#include "FileService/Files/ItemStatus.h"
#include "FileService/Planning/PreparedArchivePlan.h"
#include "FileService/Planning/SidecarLookupCache.h"
#include "FileService/Planning/ArchivePlanRequest.h"

namespace nuvra {

class MetadataSanitizing;

enum class ArchiveVolume { main, hidden };

// Plans what a volume (or a folder ZIP) packs: the staged items walked into sources in packing order
// with unique names, sidecars left out or scrubbed through the metadata seam, the limits checked.
class ArchivePlanner {
public:
    struct CollectOptions {
        bool stripMetadata = false;
        bool aggressiveMetadataProtection = false;
        bool reserveDroppedNames = false;  // keep "__MACOSX" and ".DS_Store" free, as readers drop them
    };

    explicit ArchivePlanner(const MetadataSanitizing& sanitizer) noexcept : m_sanitizer(sanitizer) {}

    // Fails with missingSourceFile when nothing at all is staged (no roots, hidden roots or notes).
    static void validateRequest(const ArchivePlanRequest& request);

    // Plans one volume of `request`: sources in packing order with unique names, sidecars left out
    // or scrubbed as asked, the notes (kept in memory) last, limits checked, metadata filled in.
    // A failure removes the scrubbed copies made so far; on success the caller owns them.
    PreparedArchivePlan prepare(const ArchivePlanRequest& request, ArchiveVolume volume,
                                const QString& vaultFileName) const;

    // The walk of one item into a subtree plan (placeholder metadata). Scrubbed copies are appended to
    // the caller's `temporaryArtifacts` as soon as they exist.
    PreparedArchivePlan collect(const QString& itemPath, const QString& archivePath, const CollectOptions& options,
                                SidecarLookupCache& cache, QStringList& temporaryArtifacts) const;

    // Passes a regular file or a folder (not a symbolic link) this process can read, giving its status;
    // otherwise throws about the item (failedItemPath). The one rule of what packing refuses before it reads
    // an item: staging, the planning's walk and the metadata audit's walk all ask it, so none promises what
    // another refuses.
    static ItemStatus validateSourceItem(const QString& itemPath);

private:
    const MetadataSanitizing& m_sanitizer;
};

}  // namespace nuvra
