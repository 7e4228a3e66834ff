#pragma once

#include <QStringList>

#include "Models/MetadataAuditReport.h"

namespace nuvra {

class MetadataSanitizing;

// The metadata audit of staged items: every regular file below the roots is counted and asked for its entry;
// the entries come out sorted by path, ignoring letter case in the user's language.
struct MetadataAuditReportBuilder {
    // An empty report without looking at a file in the disabled mode. Otherwise the roots are walked in
    // order, each under its own last path component, folders depth first with their visible children sorted
    // like the packaging sorts them. A symbolic link or a special file fails the whole audit with
    // ArchiveError::invalidArchiveState (a folder that cannot be listed, with the file system's error);
    // no partial report is returned. Cancellation is tested before each item. The report names the reading
    // program that could not be started during the audit, if any (MetadataSanitizing::takeUnstartedReader).
    static MetadataAuditReport build(const QStringList& roots, MetadataProtectionMode mode,
                                     const MetadataSanitizing& auditor);
};

}  // namespace nuvra
