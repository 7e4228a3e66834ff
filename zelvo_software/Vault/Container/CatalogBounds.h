#pragma once

#include <QByteArray>
#include <QString>

#include "FileService/Planning/PreparedArchivePlan.h"
#include "Models/ArchivePreviewCatalog.h"

namespace nuvra {

// The readers' bounds on a volume's catalog, applied by the writer before and after streaming.
class CatalogBounds {
public:
    // Whether the plan's last source is the in-memory notes entry.
    static bool carriesNotes(const PreparedArchivePlan& plan);

    // The catalog that writing this plan will produce, with placeholder digests of the right length:
    // every other byte of its JSON is known before the stream starts.
    static ArchivePreviewCatalog predicted(const PreparedArchivePlan& plan, const QString& notes);

    // Refuses a catalog that the vault's own readers would not take back: more manifest entries than
    // the file limit (folders count as entries), a manifest document above the sidecar cap, or a
    // catalog above the catalog box bound. Returns its JSON.
    static QByteArray readableJSON(const ArchivePreviewCatalog& catalog);
};

}  // namespace nuvra
