#include "Vault/Reading/ItemExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/ArchiveProgress.h"
#include "FileService/Extraction/ExtractionRun.h"
#include "FileService/FileService.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "Models/ArchiveError.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "Vault/Reading/DecryptedVolumeCopy.h"
#include "Vault/Reading/ExportOutput.h"
#include "Vault/Reading/VaultItemEntries.h"
#include "Vault/VaultAccessContext.h"

namespace nuvra {

namespace {

constexpr qsizetype kBlockSize = 256 * 1024;

// The item in the caller's extraction folder, when it is there as the same kind.
std::optional<QString> presentItem(const ArchiveItem& item, const QString& root) {
    try {
        const QString resolved = FileService::safeDestinationURL(item.path, root);
        struct stat status {};
        if (::lstat(QFile::encodeName(resolved).constData(), &status) != 0) return std::nullopt;
        if (item.isDirectory ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode)) return resolved;
    } catch (const ArchiveError&) {
        // An unsafe path is simply not found there.
    }
    return std::nullopt;
}

// The entries of a folder item, re-rooted at the folder so they can be written into the output itself.
QList<ZIPArchiveEntry> folderEntries(const ZIPArchiveIndex& index, const QString& itemPath) {
    const QString base = FileService::normalizedArchivePath(itemPath);
    QList<ZIPArchiveEntry> rerooted;
    for (ZIPArchiveEntry entry : VaultItemEntries::select(index, base)) {
        if (entry.path.compare(base, Qt::CaseInsensitive) == 0) {
            if (!entry.isDirectory) throw ArchiveError(ArchiveError::invalidArchiveState);
            continue;  // the output folder stands for it
        }
        entry.path = entry.path.mid(base.size() + 1);
        rerooted.append(entry);
    }
    return rerooted;
}

const ZIPArchiveEntry& fileEntry(const ZIPArchiveIndex& index, const QString& itemPath) {
    const ZIPArchiveEntry* entry = index.entry(FileService::normalizedArchivePath(itemPath));
    if (!entry) throw ZIPArchiveReaderError(ZIPArchiveReaderError::missingEntry);
    if (entry->isDirectory) throw ArchiveError(ArchiveError::invalidArchiveState);
    return *entry;
}

void makeDurable(FileHandle& file, const QString& path) {
    if (file.isOpen()) {
        file.synchronize();
        file.closeQuietly();
        return;
    }
    const UniqueFd folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder && ::syncfs(folder.get()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("syncfs"));
}

}  // namespace

BackgroundItemExportResult ItemExport::exportItem(const ArchiveItem& item, const std::optional<QString>& extractionRoot,
                                                  bool reuseExtractedFolders,
                                                  const std::optional<QString>& decryptedArchive,
                                                  const VaultAccessContext* context, bool isHiddenVolume,
                                                  const QString& destinationFolder, VolumeDecrypting* decryptor,
                                                  const ExportOutput::WrittenObserver& written) {
    // The destination is checked before anything is decrypted: a folder that is gone, read-only or closed to
    // this user is named at once, for its own reason.
    const UniqueFd folder = ExportOutput::openDestination(destinationFolder);

    // A stop abandons the partial and the working copy together: both names go before either is overwritten.
    AbandonedFiles abandoned;
    ScopedTemporaryItem materialized;
    materialized.abandonInto(abandoned);
    const auto sourceArchive = [&]() -> QString {
        if (decryptedArchive) return *decryptedArchive;
        if (!context) throw ArchiveError(ArchiveError::invalidArchiveState);
        if (!materialized.holdsItem())
            materialized.reset(DecryptedVolumeCopy::make(decryptor, *context, isHiddenVolume));
        return materialized.path();
    };

    std::optional<QString> present;
    if (extractionRoot && (!item.isDirectory || reuseExtractedFolders)) present = presentItem(item, *extractionRoot);
    if (present && item.isDirectory && (decryptedArchive || context)) {
        // A file preview may have made this folder only in part.
        VaultItemEntries::extractMissing(item.path, sourceArchive(), *extractionRoot);
    }

    // Everything the archive road needs is looked up before the output exists.
    std::optional<QString> archive;
    ZIPArchiveIndex index;
    QList<ZIPArchiveEntry> entries;
    if (!present) {
        archive = sourceArchive();
        index = ZIPArchiveIndexCacheStore::shared().index(*archive);
        if (item.isDirectory) {
            entries = folderEntries(index, item.path);
        } else {
            entries = {fileEntry(index, item.path)};
        }
    }

    const QString preferred = FileService::safeDestinationURL(item.name, destinationFolder);
    // Written under a hidden partial name that the run's record lets the next start remove after a crash, and
    // given its own name only once complete, as an extraction writes its files.
    ExtractionRun run(destinationFolder);
    ExtractionRun::Partial partial =
        item.isDirectory ? run.createPartialFolder(folder.get()) : run.createPartial(folder.get());
    partial.abandonInto(abandoned);
    const QString partialPath = destinationFolder + u'/' + QFile::decodeName(partial.name());
    FileHandle file(partial.takeDescriptor());
    if (present && item.isDirectory) {
        ExportOutput::copyTree(*present, partialPath);
    } else if (present) {
        ExportOutput::copyFile(*present, file);
    } else if (item.isDirectory) {
        if (!entries.isEmpty()) FileService::extractEntries(entries, *archive, partialPath);
    } else {
        FileHandle archiveFile = FileHandle::forReading(*archive);
        ArchiveProgress progress;
        ArchiveEntryReader::writeEntryData(entries.first(), archiveFile, kBlockSize, kBlockSize, file, progress);
    }
    makeDurable(file, partialPath);
    FileService::restrictPermissions(partialPath);
    ExportOutput::contentWritten(partialPath, written);
    const QString output = ExportOutput::placeUnderFreeName(partial, preferred);
    return {output, materialized.release()};
}

}  // namespace nuvra
