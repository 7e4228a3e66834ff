// The health summary of the open vault and the report documents built from it.

#include <QFileInfo>
#include <QUuid>

#include "Engine/ArchiveEngine.h"
#include "Engine/ComparisonReportDocument.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/VaultHealthReportDocument.h"
#include "Engine/VerificationCertificate.h"

namespace nuvra {

std::optional<VaultHealthReport> ArchiveEngine::makeHealthReport() const {
    // A stored report is reused only while its path equals the open vault's; one left from another
    // vault falls through. This test comes before the preview check, so a matching report is
    // returned even outside preview mode.
    if (m_lastHealthReport && m_lastHealthReport->archivePath == m_activeArchiveURL) return m_lastHealthReport;
    if (!m_isPreviewMode) return std::nullopt;
    VaultHealthReport report;
    report.id = QUuid::createUuid();
    report.archiveName = m_archiveMetadata ? m_archiveMetadata->archiveName : m_loadedArchiveName;
    report.archivePath = m_activeArchiveURL;
    report.createdAt = m_archiveMetadata ? std::optional<Date>(m_archiveMetadata->createdAt) : std::nullopt;
    for (const ArchiveItem& item : m_previewItems) {
        // Folders add neither to the count nor to the size: one folder with files of 100 and 50
        // bytes gives 2 files and 150 bytes.
        if (item.isDirectory) continue;
        ++report.fileCount;
        report.totalSize += item.size;
    }
    if (m_activeArchiveURL) {
        // The size on disk is filled in only for an existing regular file; otherwise the field
        // keeps its initial value.
        const QFileInfo info(*m_activeArchiveURL);
        if (info.exists() && info.isFile()) report.archiveSize = info.size();
    }
    report.isEncrypted = m_isArchiveEncrypted;
    report.isHiddenVolume = m_isHiddenVolumeActive;
    // Without metadata the level currently chosen for creation stands in.
    report.compression = rawValue(m_archiveMetadata ? m_archiveMetadata->compression : creation().compressionLevel());
    // Nothing is verified while this summary is built, so it must not claim a result.
    report.verificationStatus = VaultVerificationStatus::notRun;
    report.hiddenVolumeVerified = false;
    report.warningMessage = m_archiveWarningMessage;
    report.notesActive = !creation().secureNotes().isEmpty();
    return report;
}

QString ArchiveEngine::makeHealthReportMarkdown(const VaultHealthReport& report) {
    return VaultHealthReportDocument::markdown(report);
}

QString ArchiveEngine::makeCertificateIdentifier(const VaultHealthReport& report) {
    return VerificationCertificate::identifier(report);
}

QString ArchiveEngine::makeComparisonReportMarkdown(const VaultComparisonResult& result) {
    return ComparisonReportDocument::markdown(result);
}

}  // namespace nuvra
