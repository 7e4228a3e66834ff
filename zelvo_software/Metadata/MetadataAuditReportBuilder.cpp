#include "Metadata/MetadataAuditReportBuilder.h"

#include <QUuid>

#include "Core/CancellationToken.h"
#include "FileService/Files/DirectoryListing.h"
#include "FileService/Files/ItemNames.h"
#include "FileService/Files/ItemStatus.h"
#include "FileService/Planning/ArchivePlanner.h"
#include "FileService/Planning/MetadataSanitizing.h"
#include "FileService/Temporary/TemporaryRoot.h"

namespace nuvra {

namespace {

struct Walk {
    MetadataProtectionMode mode;
    const MetadataSanitizing& auditor;
    qint64 scannedFileCount = 0;
    std::vector<MetadataAuditEntry> entries;

    void collect(const QString& itemPath, const QString& entryPath) {
        throwIfCancelled();
        // Refused as packing refuses it, in the same words: a link, a pipe, an item this process cannot read.
        const ItemStatus status = ArchivePlanner::validateSourceItem(itemPath);
        if (status.isDirectory()) {
            QStringList children = DirectoryListing::visibleChildren(itemPath);
            DirectoryListing::sortLocalizedCaseInsensitive(children);
            for (const QString& child : children) collect(itemPath + u'/' + child, entryPath + u'/' + child);
            return;
        }
        ++scannedFileCount;
        if (auto entry = auditor.auditEntry(itemPath, entryPath, mode)) entries.push_back(std::move(*entry));
    }
};

}  // namespace

MetadataAuditReport MetadataAuditReportBuilder::build(const QStringList& roots, MetadataProtectionMode mode,
                                                      const MetadataSanitizing& auditor) {
    MetadataAuditReport report;
    report.mode = mode;
    if (mode != MetadataProtectionMode::disabled) {
        // Packing refuses a temporary folder that is not private, naming it, before any file: so does this.
        TemporaryRoot::open();
        // What failed to start before this audit is not its news.
        auditor.takeUnstartedReader();
        auditor.takeUnfencedReading();
        Walk walk{mode, auditor, 0, {}};
        for (const QString& root : roots) walk.collect(root, ItemNames::lastComponent(root));

        QStringList paths;
        paths.reserve(qsizetype(walk.entries.size()));
        for (const MetadataAuditEntry& entry : walk.entries) paths.append(entry.path);
        report.entries.reserve(walk.entries.size());
        for (const qsizetype i : DirectoryListing::localizedCaseInsensitiveOrder(paths))
            report.entries.push_back(std::move(walk.entries[size_t(i)]));
        report.scannedFileCount = walk.scannedFileCount;
        report.unstartedReader = auditor.takeUnstartedReader();
        report.readUnfenced = auditor.takeUnfencedReading();
    }
    report.id = QUuid::createUuid();
    report.generatedAt = Date::now();
    return report;
}

}  // namespace nuvra
