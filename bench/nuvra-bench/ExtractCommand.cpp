// `nuvra-bench verify` and `extract`: open, decrypt the opened volume, verify it against its manifest and,
// for extract, write its items into a folder, timing each phase.

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <optional>

#include "Core/Localization.h"
#include "FileService/FileService.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "ReadCommandSupport.h"
#include "ReadCommands.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra::bench {

namespace {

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
                    throw ReadUsageError(
                        localizedFormat("Hedef klasör boş değil: %@", request.folder).toStdString());
            }
            VaultReadStatistics statistics;
            std::optional<OpenedMainKeys> mainKeys;
            // The one MAC pass that follows proves the whole container before anything decrypted is
            // used, so the opening skips its own.
            const BackgroundPreviewResult opened =
                worker.openVault(request.vault, request.password, request.keyfile, &statistics, &mainKeys,
                                 VaultOpener::Integrity::byDecryption);
            double checkSeconds = 0;
            ExtractionTimings timings;
            VerifiedArchiveFigures figures;
            const QString destination = QFileInfo(request.folder).absoluteFilePath();
            // Extraction straight from the vault: the walk proves and indexes the records, then every
            // entry is decrypted where it lies; no decrypted copy of the volume is written.
            std::optional<VerifiedArchiveFigures> streamed;
            if (extracting && !opened.decryptedArchiveURL && mainKeys) {
                streamed = timedInto(&checkSeconds, [&] {
                    return worker.extractVolume(request.vault, *mainKeys, opened.manifest, destination, &timings,
                                                &statistics);
                });
            }
            if (extracting) report["extraction"] = streamed ? "inPlace" : "decryptedCopy";
            if (streamed) {
                mainKeys.reset();
                figures = *streamed;
            } else {
                const QString archive = decryptedVolume(worker, request, opened, mainKeys, statistics);
                mainKeys.reset();  // wiped as soon as the decryption no longer needs them
                const QString metadataName = QString::fromLatin1(VaultSidecarNames::metadataFileName);
                const QString manifestName = QString::fromLatin1(VaultSidecarNames::manifestFileName);
                const QString notesName = QString::fromLatin1(VaultSidecarNames::notesFileName);
                try {
                    figures = timedInto(&checkSeconds, [&] {
                        // Extraction checks every file against the manifest as it writes it, in one pass,
                        // and leaves nothing behind when a check fails.
                        if (extracting)
                            return FileService::extractVerifiedArchive(archive, opened.manifest, destination,
                                                                       metadataName, manifestName, notesName, {},
                                                                       &timings);
                        return FileService::verifyArchive(archive, opened.manifest, metadataName, manifestName,
                                                          notesName);
                    });
                } catch (...) {
                    FileService::securelyRemoveItem(archive);
                    throw;
                }
                const auto removing = std::chrono::steady_clock::now();
                FileService::securelyRemoveItem(archive);
                timings.removingCopySeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - removing).count();
            }

            Json summary = summaryOf(opened);
            summary.erase("entries");
            report.update(summary);
            report["verifiedFiles"] = figures.fileCount;
            report["verifiedBytes"] = figures.totalSize;
            if (extracting) report["folder"] = request.folder.toStdString();
            Json seconds = secondsOf(statistics);
            // Inflate, CRC-32 and SHA-256 of every file, and for extract the writing: one pass, so both
            // phases of extract name the same seconds.
            seconds["verify"] = checkSeconds;
            if (extracting) {
                seconds["extract"] = checkSeconds;
                // Of the extract, summed over its threads: inflate (with the archive's reads and CRC-32),
                // SHA-256, writing the files; then the one final sync.
                seconds["inflate"] = timings.inflateSeconds;
                seconds["hashing"] = timings.hashingSeconds;
                seconds["writingFiles"] = timings.writingSeconds;
                seconds["sync"] = timings.syncSeconds;
                seconds["removingCopy"] = timings.removingCopySeconds;
            }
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
