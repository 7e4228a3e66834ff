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

// Prefers the last health report, but only while it belongs to the vault now open; a report for
// another path is passed over. Otherwise a summary is built from the open vault without checking
// its contents, and with no vault open there is nothing to report.
std::optional<VaultHealthReport> ArchiveEngine::makeHealthReport() const {
    if (m_health->lastHealthReport() && m_health->lastHealthReport()->archivePath == openVault().activeArchiveURL())
        return m_health->lastHealthReport();
    if (!openVault().isPreviewMode()) return std::nullopt;
    VaultHealthReport report;
    report.id = QUuid::createUuid();
    report.archiveName =
        openVault().archiveMetadata() ? openVault().archiveMetadata()->archiveName : openVault().loadedArchiveName();
    report.archivePath = openVault().activeArchiveURL();
    report.createdAt =
        openVault().archiveMetadata() ? std::optional<Date>(openVault().archiveMetadata()->createdAt) : std::nullopt;
    // Folders count neither as files nor towards the size: a folder with files of 100 and 50 bytes
    // gives 2 files and 150 bytes.
    for (const ArchiveItem& item : openVault().previewItems()) {
        if (item.isDirectory) continue;
        ++report.fileCount;
        report.totalSize += item.size;
    }
    // The size on disk stays absent, rather than 0, when the path is missing or is not a regular
    // file; the document then leaves out that line.
    if (openVault().activeArchiveURL()) {
        const QFileInfo info(*openVault().activeArchiveURL());
        if (info.exists() && info.isFile()) report.archiveSize = info.size();
    }
    report.isEncrypted = openVault().isArchiveEncrypted();
    report.isHiddenVolume = openVault().isHiddenVolumeActive();
    // Without metadata the level currently chosen for creating vaults is used.
    report.compression =
        rawValue(openVault().archiveMetadata() ? openVault().archiveMetadata()->compression : creation().compressionLevel());
    // Marks the summary as unverified. exportVerificationCertificate() refuses such a report, so
    // opening a vault alone cannot produce a certificate.
    report.verificationStatus = VaultVerificationStatus::notRun;
    report.hiddenVolumeVerified = false;
    report.warningMessage = openVault().archiveWarningMessage();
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
