/*
 * Turns one item of the vault into bytes in memory by trying four routes, from the cheapest to the
 * dearest: the plain file on disk, a ready decrypted archive, the encrypted main volume read
 * through a record index, and last a temporary decrypted copy. The two archive routes and the disk
 * route share readEntry, while readFromMainVolume does its own lookup and streaming. An empty
 * optional from it means "take the next route"; an exception ends the whole read.
 */
#include "Vault/Reading/InMemoryItemReader.h"

#include <sys/stat.h>

#include <QFile>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "Core/Wiping.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "Models/ArchiveError.h"
#include "Vault/Container/HeaderLocator.h"
#include "Vault/Container/VolumeRecordIndex.h"
#include "Vault/Crypto/VaultPasswordAdapter.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "Vault/Reading/DecryptedVolumeInput.h"
#include "Vault/Reading/VolumeDecryptor.h"
#include "Vault/VaultAccessContext.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

// The item's file in the extraction folder when it is a regular file of the item's full size.
bool holdsWholeFile(const QString& root, const ArchiveItem& item) {
    // A path that safeDestinationURL refuses counts as "not here", so read moves on to the next
    // source instead of failing.
    try {
        struct stat status {};
        const QString path = FileService::safeDestinationURL(item.path, root);
        // lstat does not follow links, so a symbolic link fails the regular-file test even when
        // its target has the right size.
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
               qint64(status.st_size) == item.size;
    } catch (const ArchiveError&) {
        return false;
    }
}

QByteArray readEntry(const ArchiveItem& item, const std::optional<QString>& root, const std::optional<QString>& archive,
                     qint64 maxBytes) {
    // The callers set exactly one of `root` and `archive`, which decides where the entry is read
    // from.
    std::optional<QByteArray> data =
        ArchiveEntryReader::readEntryForPreview(item.path, item.isDirectory, root, archive, maxBytes);
    // The entry is there but does not read back (its data, size or CRC): damage of this item.
    if (!data) throwAboutItem(ArchiveError(ArchiveError::invalidArchiveState), item.path);
    return *std::move(data);
}

// The main volume read in place; none when it has too many records to index.
std::optional<QByteArray> readFromMainVolume(const ArchiveItem& item, const VaultAccessContext& context,
                                             qint64 maxBytes) {
    const LocatedHeader located = HeaderLocator::locate(context.archiveURL);
    if (!located.parsed.isEncrypted) throw ArchiveError(ArchiveError::passwordRequired);
    const ContainerKeys keys =
        VaultPasswordAdapter::containerKeys(context.password, context.keyfileURL, located.parsed);
    // Key derivation stays outside this block, so its errors pass unchanged; only failures while
    // indexing and decrypting are translated below.
    try {
        // The index is built with the MAC key alone; the encryption key comes into use only once
        // an index exists.
        const std::shared_ptr<const VolumeRecordIndex> index =
            VolumeRecordIndex::build(context.archiveURL, located, keys.macKey.view());
        if (!index) return std::nullopt;
        DecryptedVolumeInput input(context.archiveURL, index, keys.encryptionKey.view());
        const ZIPArchiveIndex zip = ZIPArchiveIndex::load(input);
        const ZIPArchiveEntry* entry = zip.entry(FileService::normalizedArchivePath(item.path));
        if (!entry || entry->isDirectory) throw ArchiveError(ArchiveError::invalidArchiveState);
        // The archive's own figure can differ from the item's listed size, so it is tested too,
        // before it decides how much memory is reserved.
        if (entry->uncompressedSize > quint64(maxBytes)) throw ArchiveError(ArchiveError::extractionLimitExceeded);
        QByteArray data;
        // Reserving the full size up front keeps the appends from moving the buffer, which would
        // leave earlier plaintext behind in freed memory where the wipe below cannot reach it.
        data.reserve(qsizetype(entry->uncompressedSize));
        try {
            ZipEntryDataReader::stream(*entry, input, ZipEntryDataReader::kReadChunk, ZipEntryDataReader::kOutputChunk,
                                       [&](QByteArrayView block) {
                                           // Tested before the append, so the buffer stays within
                                           // the limit even if the stream yields more than
                                           // declared: with a limit of 1000 and 900 bytes held, a
                                           // block of 100 is taken and one of 101 throws.
                                           if (data.size() + block.size() > maxBytes)
                                               throw ArchiveError(ArchiveError::extractionLimitExceeded);
                                           data.append(block);
                                       });
        } catch (...) {
            wipeInPlace(data);
            throw;
        }
        return data;
    } catch (const SystemError& error) {
        if (VolumeDecryptor::isWrongKeyOrDamage(error)) throw ArchiveError(ArchiveError::invalidArchiveState);
        throw;
    }
}

}  // namespace

QByteArray InMemoryItemReader::read(const ArchiveItem& item, const std::optional<QString>& extractionRoot,
                                    const std::optional<QString>& decryptedArchive, const VaultAccessContext* context,
                                    bool isHiddenVolume, qint64 maxBytes, ArchiveBackgroundWorker& worker) {
    if (item.isDirectory) throw ArchiveError(ArchiveError::invalidArchiveState);
    // A file of exactly `maxBytes` is still accepted.
    if (item.size > maxBytes) throw ArchiveError(ArchiveError::extractionLimitExceeded);
    if (extractionRoot && holdsWholeFile(*extractionRoot, item)) return readEntry(item, extractionRoot, {}, maxBytes);
    if (decryptedArchive) return readEntry(item, std::nullopt, decryptedArchive, maxBytes);
    if (!context) throw ArchiveError(ArchiveError::invalidArchiveState);
    if (!isHiddenVolume) {
        // The optional is tested, not the bytes: an empty file is a valid result and does not lead
        // to the decrypted copy.
        if (std::optional<QByteArray> data = readFromMainVolume(item, *context, maxBytes)) return *std::move(data);
    }
    // The hidden volume, or a main volume too finely cut to index: a decrypted copy that lives only for
    // this read.
    const QString copy = FileService::temporaryFileURL(QStringLiteral("preview-read"), QStringLiteral("zip"));
    // The guard exists before decryption starts, so a copy left half written by an exception is
    // covered as well.
    ScopedTemporaryItem guard(copy);
    if (isHiddenVolume)
        worker.decryptHiddenVolume(context->archiveURL, context->password, copy);
    else
        worker.decryptMainVolume(context->archiveURL, context->password, context->keyfileURL, copy);
    return readEntry(item, std::nullopt, copy, maxBytes);
}

}  // namespace nuvra
