#include "Engine/OpenVault/VaultExportJob.h"

#include <QFileInfo>

#include "Core/CancellationToken.h"
#include "FileService/FileService.h"
#include "FileService/Files/DestinationFolder.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "Models/ArchiveError.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "Vault/Reading/ExportOutput.h"
#include "Vault/Reading/VaultExtraction.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

bool VaultExportJob::usesExtractionFolder(const Source& source, const ArchiveManifest& manifest) {
    if (source.decryptedArchive || !source.extractionFolder) return false;
    return VaultExtraction::holdsEveryItem(*source.extractionFolder, manifest);
}

QString VaultExportJob::decryptVolume(ArchiveBackgroundWorker& worker, const VaultAccessContext& context, bool hidden) {
    const QString output = FileService::temporaryFileURL(QStringLiteral("preview-materialized"), QStringLiteral("zip"));
    ScopedTemporaryItem guard(output);
    if (hidden)
        worker.decryptHiddenVolume(context.archiveURL, context.password, output);
    else
        worker.decryptMainVolume(context.archiveURL, context.password, context.keyfileURL, output);
    FileService::restrictPermissions(output);
    guard.release();
    return output;
}

QString VaultExportJob::exportInto(const QString& candidate, const std::optional<QString>& archive,
                                   const std::optional<QString>& extractionFolder, const ArchiveManifest& manifest,
                                   const std::optional<QString>& workingCopy,
                                   const ExportOutput::WrittenObserver& written) {
    // Declared first, so it finishes after the partials and the folder have been taken.
    AbandonedFiles abandoned;
    const AbandonedFiles::Gathering gathering(abandoned);
    const QString chosen = QFileInfo(candidate).path();
    try {
        // A chosen folder that is gone (or closed to writing) is named, not the export's own folder.
        ExportOutput::openDestination(chosen);
        // Exclusive: a folder that existed, or that another export took meanwhile, is never written into.
        const QString folder = ExportOutput::createExclusively(candidate, true).path;
        ScopedTemporaryItem made(folder);
        VaultExtraction::extractAll(archive, archive ? std::nullopt : extractionFolder, folder, manifest);
        // The copy road hashes while it copies; the archive road is proved here against the manifest.
        if (archive) VaultExtraction::verifyExport(folder, manifest);
        ExportOutput::contentWritten(folder, written);
        made.release();
        return folder;
    } catch (...) {
        // The folder and the partials are nameless by now; the working copy goes with them.
        if (workingCopy && CancellationToken::current().isCancelled()) abandoned.take(*workingCopy);
        DestinationFolder::rethrowNamingFullDisk(chosen);
    }
}

}  // namespace nuvra
