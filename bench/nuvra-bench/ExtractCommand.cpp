// `nuvra-bench verify` and `extract`: open, decrypt the opened volume, verify it against its manifest and,
// for extract, write its items into a folder, timing each phase.

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <future>

#include "Core/CancellationToken.h"
#include "FileService/FileService.h"
#include "FileService/VaultSidecarNames.h"
#include "FileService/ZIPArchiveIndexCacheStore.h"
#include "ReadCommandSupport.h"
#include "ReadCommands.h"
#include "Vault/ArchiveBackgroundWorker.h"

namespace nuvra::bench {

namespace {

// The volume's own items: the sidecar documents at the root and the system leftovers stay behind.
QList<ZIPArchiveEntry> userEntries(const QString& archive) {
    const QStringList sidecars = VaultSidecarNames::all();
    QList<ZIPArchiveEntry> entries;
    for (const ZIPArchiveEntry& entry : ZIPArchiveIndexCacheStore::shared().index(archive).entries) {
        if (sidecars.contains(entry.path, Qt::CaseInsensitive) || FileService::isIgnoredArchivePath(entry.path))
            continue;
        entries.append(entry);
    }
    return entries;
}

int runVolumeCommand(const QString& command, const QStringList& arguments, bool extracting) {
    return runReadCommand(
        command, arguments, extracting ? 1 : 0,
        [extracting](ArchiveBackgroundWorker& worker, ReadRequest& request, Json& report) {
            using Clock = std::chrono::steady_clock;
            const auto started = Clock::now();
            if (extracting) {
                const QFileInfo folder(request.folder);
                if (folder.exists() &&
                    !QDir(request.folder)
                         .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                    throw ReadUsageError("the folder exists and is not empty");
            }
            VaultReadStatistics statistics;
            const BackgroundPreviewResult opened =
                worker.openVault(request.vault, request.password, request.keyfile, &statistics);
            double verifySeconds = 0, extractSeconds = 0;
            VerifiedArchiveFigures figures;
            const QString archive = decryptedVolume(worker, request, opened, statistics);
            const QString folder = QFileInfo(request.folder).absoluteFilePath();
            const bool folderExisted = QFileInfo::exists(folder);
            try {
                // Both passes only read the decrypted ZIP, whose records the trailer has already proven, so
                // the items are written while the manifest check runs; a failed check takes them away again.
                std::future<void> extraction;
                if (extracting) {
                    extraction = std::async(std::launch::async, [&, token = CancellationToken::current()] {
                        const CancellationScope scope(token);
                        timedInto(&extractSeconds,
                                  [&] { FileService::extractEntries(userEntries(archive), archive, folder); });
                    });
                }
                try {
                    figures = timedInto(&verifySeconds, [&] {
                        return FileService::verifyArchive(archive, opened.manifest,
                                                          QString::fromLatin1(VaultSidecarNames::metadataFileName),
                                                          QString::fromLatin1(VaultSidecarNames::manifestFileName),
                                                          QString::fromLatin1(VaultSidecarNames::notesFileName));
                    });
                } catch (...) {
                    if (extraction.valid()) extraction.wait();
                    throw;
                }
                if (extraction.valid()) extraction.get();
            } catch (...) {
                FileService::securelyRemoveItem(archive);
                if (extracting && folderExisted) {
                    for (const QString& name :
                         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                        FileService::securelyRemoveItem(folder + u'/' + name);
                } else if (extracting) {
                    FileService::securelyRemoveItem(folder);
                }
                throw;
            }
            FileService::securelyRemoveItem(archive);

            Json summary = summaryOf(opened);
            summary.erase("entries");
            report.update(summary);
            report["verifiedFiles"] = figures.fileCount;
            report["verifiedBytes"] = figures.totalSize;
            if (extracting) report["folder"] = request.folder.toStdString();
            Json seconds = secondsOf(statistics);
            seconds["verify"] = verifySeconds;                    // inflate, CRC-32 and SHA-256 of every file
            if (extracting) seconds["extract"] = extractSeconds;  // inflate, CRC-32 and writing, beside the verify
            seconds["total"] = std::chrono::duration<double>(Clock::now() - started).count();
            report["seconds"] = std::move(seconds);
        });
}

}  // namespace

int runVerifyCommand(const QStringList& arguments) {
    return runVolumeCommand(QStringLiteral("verify"), arguments, false);
}

int runExtractCommand(const QStringList& arguments) {
    return runVolumeCommand(QStringLiteral("extract"), arguments, true);
}

}  // namespace nuvra::bench
