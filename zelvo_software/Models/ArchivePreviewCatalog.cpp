/*
 * Converts the preview catalog to JSON and back, leaving the nested metadata and manifest to their
 * own conversions.
 */
#include "Models/ArchivePreviewCatalog.h"

namespace nuvra {

json::Json ArchivePreviewCatalog::toJson() const {
    return json::ObjectWriter()
        .field("catalogVersion", catalogVersion)
        .field("metadata", metadata)
        .field("manifest", manifest)
        .field("secureNotes", secureNotes);
}

ArchivePreviewCatalog ArchivePreviewCatalog::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ArchivePreviewCatalog");
    // All four parts are required, even secureNotes, which is an empty text when there are no
    // notes. catalogVersion is returned as read and not compared with kCurrentCatalogVersion.
    return {r.required<qint64>("catalogVersion"), r.required<ArchiveMetadata>("metadata"),
            r.required<ArchiveManifest>("manifest"), r.required<QString>("secureNotes")};
}

}  // namespace nuvra
