#include "Metadata/MetadataAuditReportBuilder.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

MetadataAuditReport ArchiveBackgroundWorker::auditMetadata(const QStringList& roots,
                                                           MetadataProtectionMode mode) const {
    // The same entries as the packaging asks for, so the report shows exactly what packing will clean.
    return MetadataAuditReportBuilder::build(roots, mode, m_fileService.metadataSanitizer());
}

}  // namespace nuvra
