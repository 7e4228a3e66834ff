/*
 * Fetches one file's bytes from the extraction folder or, failing that, from the decrypted
 * archive, and decodes them; each source turns its exceptions into an empty answer, so a failure
 * in the folder leads on to the archive.
 */
#include "Vault/Reading/VaultFileText.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>

#include "FileService/FileService.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/ArchiveEntryReader.h"

namespace nuvra {

namespace {

std::optional<QByteArray> readFromFolder(const QString& itemPath, const QString& folder, qint64 maxBytes) {
    try {
        const QString path = FileService::safeDestinationURL(itemPath, folder);
        FileHandle file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file.isOpen()) return std::nullopt;
        struct stat status {};
        // Checked on the open descriptor, not the path, so the type and size belong to the very
        // file that is read next.
        if (::fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
            return std::nullopt;
        }
        QByteArray bytes = file.read(qsizetype(status.st_size));
        // A file that shrank after fstat gives fewer bytes and counts as unreadable, not as a
        // shorter text.
        if (bytes.size() != status.st_size) return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> readFromArchive(const QString& itemPath, const QString& archive, qint64 maxBytes) {
    try {
        return ArchiveEntryReader::readArchiveEntry(itemPath, archive, maxBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

QString VaultFileText::decode(const QByteArray& bytes) {
    // Latin-1 has a character for every byte, so decoding cannot fail: a lone 0xE9 is invalid
    // UTF-8 and becomes "é".
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

std::optional<QString> VaultFileText::read(const QString& itemPath, const std::optional<QString>& extractionFolder,
                                           const std::optional<QString>& archive, qint64 maxBytes) {
    std::optional<QByteArray> bytes;
    if (extractionFolder) bytes = readFromFolder(itemPath, *extractionFolder, maxBytes);
    // An empty file in the folder still sets `bytes`, so the archive is not asked for it.
    if (!bytes && archive) bytes = readFromArchive(itemPath, *archive, maxBytes);
    if (!bytes) return std::nullopt;
    return decode(*bytes);
}

}  // namespace nuvra
