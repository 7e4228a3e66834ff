// The health summary of the open vault and the report documents built from it.

#include <QFileInfo>
#include <QUuid>

#include "Engine/ArchiveEngine.h"
#include "Engine/Health/ComparisonReportDocument.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/Health/VaultHealthReportDocument.h"
#include "Engine/Health/VerificationCertificate.h"
#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

// Builds the fallback summary from what the open vault already holds in memory, plus a look at the
// file's size; nothing is decrypted or verified.
std::optional<VaultHealthReport> HealthController::makeHealthReport() const {
    const std::optional<QString>& vault = m_engine.openVault().activeArchiveURL();
    // Matching is by path, so a report left from another vault is not returned. Two absent paths
    // also compare equal.
    if (m_lastHealthReport && m_lastHealthReport->archivePath == vault) return m_lastHealthReport;
    if (!m_engine.openVault().isPreviewMode()) return std::nullopt;
    const std::optional<ArchiveMetadata>& metadata = m_engine.openVault().archiveMetadata();
    VaultHealthReport report;
    report.id = QUuid::createUuid();
    report.archiveName = metadata ? metadata->archiveName : m_engine.openVault().loadedArchiveName();
    report.archivePath = vault;
    report.createdAt = metadata ? std::optional<Date>(metadata->createdAt) : std::nullopt;
    // Directories add neither to the count nor to the size, as in the report of a failed check.
    for (const ArchiveItem& item : m_engine.openVault().previewItems()) {
        if (item.isDirectory) continue;
        ++report.fileCount;
        report.totalSize += item.size;
    }
    // The size stays unset when the vault has no path or its file is no longer there, so a missing
    // file is not shown as an empty one.
    if (vault) {
        const QFileInfo info(*vault);
        if (info.exists() && info.isFile()) report.archiveSize = info.size();
    }
    report.isEncrypted = m_engine.openVault().isArchiveEncrypted();
    report.isHiddenVolume = m_engine.openVault().isHiddenVolumeActive();
    report.compression = rawValue(metadata ? metadata->compression : m_engine.creation().compressionLevel());
    // Marks the summary as unchecked, which keeps it apart from the verified and failed reports
    // that a health check produces.
    report.verificationStatus = VaultVerificationStatus::notRun;
    report.hiddenVolumeVerified = false;
    report.warningMessage = m_engine.openVault().archiveWarningMessage();
    report.notesActive = !m_engine.creation().secureNotes().isEmpty();
    return report;
}

QString HealthController::makeHealthReportMarkdown(const VaultHealthReport& report) {
    return VaultHealthReportDocument::markdown(report);
}

QString HealthController::makeCertificateIdentifier(const VaultHealthReport& report) {
    return VerificationCertificate::identifier(report);
}

QString HealthController::makeComparisonReportMarkdown(const VaultComparisonResult& result) {
    return ComparisonReportDocument::markdown(result);
}

}  // namespace nuvra
