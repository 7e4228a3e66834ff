/*
 * Writes the whole vault into a folder of the user's choice and can afterwards prove that folder
 * against the manifest. extractAll prefers files already extracted, which it copies while hashing,
 * and otherwise verifies and unpacks the decrypted archive. verifyExport is a separate pass that
 * reads the result back from disk, and removeInternalArtifacts clears the vault's own documents
 * from the top of a folder. The manifest is the common measure: its paths, kinds, sizes and hashes
 * decide what is accepted.
 */
#include "Vault/Reading/VaultExtraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "FileService/Extraction/ExtractionRun.h"
#include "FileService/FileService.h"
#include "FileService/Files/DestinationFolder.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Planning/Sha256Hasher.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "Models/ArchiveError.h"
#include "Vault/Reading/VaultItemEntries.h"

namespace nuvra {

namespace {

constexpr qsizetype kCopyBlock = 1024 * 1024;

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path)) throw SystemError::fromErrno(errno ? errno : EACCES, QStringLiteral("mkdir"));
}

}  // namespace

// A quick test of kind and size that reads no content. A changed file of equal size passes here
// and is caught by the hash in copyVerified.
bool VaultExtraction::holdsEveryItem(const QString& folder, const ArchiveManifest& manifest) {
    for (const ArchiveEntryManifest& entry : manifest.entries) {
        QString source;
        try {
            source = FileService::safeDestinationURL(entry.path, folder);
        } catch (const ArchiveError&) {
            return false;
        }
        struct stat status {};
        if (::lstat(QFile::encodeName(source).constData(), &status) != 0) return false;
        // The size is compared for files only, as a folder's st_size says nothing about its
        // content.
        if (entry.isDirectory ? !S_ISDIR(status.st_mode)
                              : (!S_ISREG(status.st_mode) || qint64(status.st_size) != entry.size)) {
            return false;
        }
    }
    return true;
}

namespace {

// Copies one file through SHA-256 into a partial file beside `target`, then renames it into place, so
// the destination never holds a file that differs from the manifest's.
void copyVerified(const QString& source, const QString& target, const ArchiveEntryManifest& entry, QByteArray& buffer,
                  ExtractionRun& run) {
    // O_NOFOLLOW makes the open fail if the file has been replaced by a link since holdsEveryItem
    // looked at it.
    UniqueFd from(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!from) throw ArchiveError(ArchiveError::invalidArchiveState);
    // The target's parent must already exist; copyFromExtractionFolder makes it before calling.
    const UniqueFd folder(
        ::open(QFile::encodeName(QFileInfo(target).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    ExtractionRun::Partial partial = run.createPartial(folder.get());
    FileHandle output(partial.takeDescriptor());
    Sha256Hasher hasher;
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::read(from.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            // A signal interrupted the read before any byte arrived, so it is simply repeated.
            if (errno == EINTR) continue;
            throw SystemError::fromErrno(errno, QStringLiteral("read"));
        }
        if (n == 0) break;
        const QByteArrayView block(buffer.constData(), qsizetype(n));
        hasher.update(block);
        output.write(block);
        copied += n;
    }
    output.closeQuietly();
    // Both tests come before the rename, so content that fails them does not get the target's
    // name.
    if (copied != entry.size || hasher.finalizeHex() != entry.hash)
        throw ArchiveError(ArchiveError::invalidArchiveState);
    partial.place(QFile::encodeName(QFileInfo(target).fileName()), QString());
}

void copyFromExtractionFolder(const QString& folder, const QString& destination, const ArchiveManifest& manifest) {
    // One buffer serves all files, so a vault of many small ones does not allocate a block for
    // each.
    QByteArray buffer(kCopyBlock, Qt::Uninitialized);
    ExtractionRun run(destination);
    for (const ArchiveEntryManifest& entry : manifest.entries) {
        throwIfCancelled();
        if (VaultItemEntries::isInternal(FileService::normalizedArchivePath(entry.path))) continue;
        const QString source = FileService::safeDestinationURL(entry.path, folder);
        const QString target = FileService::safeDestinationURL(entry.path, destination);
        if (entry.isDirectory) {
            makeFolder(target);
            FileService::restrictPermissions(target);
            continue;
        }
        // The manifest may list "a/b.txt" without listing "a", so the parent is made here and not
        // left to a folder entry.
        makeFolder(QFileInfo(target).path());
        copyVerified(source, target, entry, buffer, run);
    }
    // One flush of the file system after the last rename covers the files, folders and names
    // together, in place of a sync for each file.
    const UniqueFd root(::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root && ::syncfs(root.get()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("syncfs"));
}

void extractFromArchive(const QString& archive, const QString& destination, const ArchiveManifest& manifest) {
    const QString metadataName = QString::fromLatin1(VaultSidecarNames::metadataFileName);
    const QString manifestName = QString::fromLatin1(VaultSidecarNames::manifestFileName);
    const QString notesName = QString::fromLatin1(VaultSidecarNames::notesFileName);
    // The archive is proved equal to the manifest before anything reaches the user's folder; the
    // extraction's CRC-32 then ties every written file to what was proved.
    FileService::verifyArchive(archive, manifest, metadataName, manifestName, notesName);
    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(archive);
    FileService::extractEntries(VaultItemEntries::select(index, std::nullopt), archive, destination);
    FileService::directoryStatistics(destination, VaultSidecarNames::all());
}

}  // namespace

void VaultExtraction::extractAll(const std::optional<QString>& decryptedArchive,
                                 const std::optional<QString>& extractionFolder, const QString& destination,
                                 const ArchiveManifest& manifest) {
    DestinationFolder::make(destination);
    // The choice is made once: if a file's hash fails during the copy, the exception ends the
    // extraction and the archive is not tried.
    if (extractionFolder && holdsEveryItem(*extractionFolder, manifest)) {
        copyFromExtractionFolder(*extractionFolder, destination, manifest);
    } else if (decryptedArchive) {
        extractFromArchive(*decryptedArchive, destination, manifest);
    } else {
        throw ArchiveError(ArchiveError::invalidArchiveState);
    }
    FileService::restrictPermissions(destination);
}

void VaultExtraction::verifyExport(const QString& folder, const ArchiveManifest& manifest) {
    // The items' paths with every folder above them, which an extraction makes even when unlisted.
    QSet<QString> expected;
    for (const ArchiveEntryManifest& entry : manifest.entries) {
        throwIfCancelled();
        QString normalized = FileService::normalizedArchivePath(entry.path);
        if (VaultItemEntries::isInternal(normalized)) continue;
        // Each round drops the last segment: "a/b/c.txt" adds itself, then "a/b", then "a", and
        // the empty string ends the loop. The set counts a parent shared by several items once.
        for (; !normalized.isEmpty(); normalized = normalized.section(u'/', 0, -2)) expected.insert(normalized);
        const QString path = FileService::safeDestinationURL(entry.path, folder);
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            throw ArchiveError(ArchiveError::invalidArchiveState);
        if (entry.isDirectory) {
            if (!S_ISDIR(status.st_mode)) throw ArchiveError(ArchiveError::invalidArchiveState);
            continue;
        }
        // The cheap kind and size tests come first, so a file of the wrong length is not hashed.
        // An empty result from sha256Hex compares unequal and counts as a mismatch.
        if (!S_ISREG(status.st_mode) || qint64(status.st_size) != entry.size ||
            FileService::sha256Hex(path) != std::optional<QString>(entry.hash)) {
            throw ArchiveError(ArchiveError::invalidArchiveState);
        }
    }
    // Nothing beside the manifest's items: no document, no notes, no stray entry.
    qint64 found = 0;
    // Hidden and System bring in dot files and broken links, which a plain listing would pass
    // over. Linked folders are counted but not entered.
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        ++found;
    }
    // Every listed item was found above, so equal counts leave no room for an extra one: a lone
    // "a/b.txt" expects 2 entries, and a stray "a/x" makes 3.
    if (found != expected.size()) throw ArchiveError(ArchiveError::invalidArchiveState);
}

// Names are joined to `folder` directly, so an item of the same name deeper in the tree is not
// touched.
void VaultExtraction::removeInternalArtifacts(const QString& folder) noexcept {
    static const char* const kNames[] = {VaultSidecarNames::notesFileName, VaultSidecarNames::metadataFileName,
                                         VaultSidecarNames::manifestFileName, "__MACOSX", ".DS_Store"};
    AbandonedFiles decrypted;
    for (const char* name : kNames) decrypted.take(folder + u'/' + QString::fromLatin1(name));
}

}  // namespace nuvra
