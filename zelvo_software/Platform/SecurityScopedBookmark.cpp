/*
 * Packs a file's path with its device and inode numbers into bytes, and later finds the file from
 * them. resolve looks the file up by the recorded path alone; the numbers only tell whether that
 * path still leads to the same file. resolveLocation tries a bookmark first and falls back to the
 * plain path.
 */
#include "Platform/SecurityScopedBookmark.h"

#include <sys/stat.h>

#include <QFile>
#include <QtEndian>
#include <climits>

namespace nuvra {

namespace {

// Layout: magic, version, device and inode as big-endian 64-bit numbers, then the path's bytes.
constexpr char kMagic[4] = {'N', 'V', 'B', 'K'};
constexpr char kVersion = 1;
// 4 + 1 + 8 + 8 = 21 bytes, so the path starts at offset 21.
constexpr qsizetype kHeaderSize = sizeof kMagic + 1 + 8 + 8;

struct FileKey {
    quint64 device = 0;
    quint64 inode = 0;
};

std::optional<FileKey> fileKey(const QByteArray& encodedPath) {
    struct stat status {};
    if (::stat(encodedPath.constData(), &status) != 0) return std::nullopt;
    return FileKey{quint64(status.st_dev), quint64(status.st_ino)};
}

// An embedded null would cut the path short in stat, which would then look at another file than
// the one named.
bool usablePath(const QByteArray& encodedPath) {
    return encodedPath.startsWith('/') && encodedPath.size() < PATH_MAX && !encodedPath.contains('\0');
}

}  // namespace

std::optional<QByteArray> SecurityScopedBookmark::create(const QString& path) {
    const QByteArray encodedPath = QFile::encodeName(path);
    if (!usablePath(encodedPath)) return std::nullopt;
    const auto key = fileKey(encodedPath);
    if (!key) return std::nullopt;

    QByteArray bookmark;
    bookmark.reserve(kHeaderSize + encodedPath.size());
    bookmark.append(kMagic, sizeof kMagic).append(kVersion);
    char number[8];
    qToBigEndian(key->device, number);
    bookmark.append(number, 8);
    qToBigEndian(key->inode, number);
    bookmark.append(number, 8);
    bookmark.append(encodedPath);
    return bookmark;
}

std::optional<SecurityScopedBookmark::Resolution> SecurityScopedBookmark::resolve(QByteArrayView bookmark) {
    // At exactly 21 bytes the path would be empty, so at least 22 are needed. The size test comes
    // first because the reads after it count on a whole header.
    if (bookmark.size() <= kHeaderSize || !bookmark.startsWith(QByteArrayView(kMagic, sizeof kMagic)) ||
        bookmark[sizeof kMagic] != kVersion)
        return std::nullopt;
    const char* numbers = bookmark.data() + sizeof kMagic + 1;
    const FileKey recorded{qFromBigEndian<quint64>(numbers), qFromBigEndian<quint64>(numbers + 8)};
    const QByteArray encodedPath = bookmark.sliced(kHeaderSize).toByteArray();
    if (!usablePath(encodedPath)) return std::nullopt;

    const auto found = fileKey(encodedPath);
    if (!found) return std::nullopt;
    // When the path now leads to another inode, it is still returned, with the flag set to true.
    return Resolution{QFile::decodeName(encodedPath),
                      found->device != recorded.device || found->inode != recorded.inode};
}

std::optional<QString> SecurityScopedBookmark::resolveLocation(const QString& path,
                                                               const std::optional<QByteArray>& bookmark) {
    if (bookmark) {
        if (auto resolved = resolve(*bookmark)) return resolved->path;
    }
    const QByteArray encodedPath = QFile::encodeName(path);
    if (usablePath(encodedPath) && fileKey(encodedPath)) return path;
    return std::nullopt;
}

}  // namespace nuvra
