// The temporary root, its working items, their measurement and clean-up, and the free-space check.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <limits>

#include "Core/SystemError.h"
#include "FileService/Extraction/InFlightPartialJournal.h"
#include "FileService/FileService.h"
#include "FileService/Files/FolderNames.h"
#include "FileService/Files/ItemLocation.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Temporary/SecureRemover.h"
#include "FileService/Temporary/TemporaryItemNames.h"
#include "FileService/Temporary/TemporaryRoot.h"
#include "FileService/Temporary/TemporaryRootLock.h"
#include "FileService/Zip/FileNameEncoding.h"

namespace nuvra {

namespace {

constexpr qsizetype kUuidLength = TemporaryItemNames::kUuidLength;
constexpr int kMaxMeasureDepth = SecureRemover::kMaxDepth;

// A bare UUID folder, or a regular file "<UUID>.zip" in any letter case.
bool isStrayItem(QStringView name, FileStatus::Type type) {
    if (type == FileStatus::Type::directory) return TemporaryItemNames::isUuid(name);
    return type == FileStatus::Type::regularFile && name.size() == kUuidLength + 4 &&
           name.sliced(kUuidLength).compare(u".zip", Qt::CaseInsensitive) == 0 &&
           TemporaryItemNames::isUuid(name.first(kUuidLength));
}

// Only names that decode as UTF-8 can be ours; anything else in the root is left alone.
std::optional<QString> decodedName(const QByteArray& name) { return FileNameEncoding::decoded(name); }

bool isOurItem(int rootFd, const QByteArray& rawName) {
    const std::optional<QString> name = decodedName(rawName);
    if (!name) return false;
    if (TemporaryItemNames::isWorkingItem(*name)) return true;
    struct stat status {};
    return ::fstatat(rootFd, rawName.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           isStrayItem(*name, FileStatus::from(status).type);
}

TemporaryStorageUsage measureAt(int folderFd, const char* name, bool countingItself, int depth) {
    struct stat status {};
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
    const qint64 self = countingItself ? 1 : 0;
    if (S_ISREG(status.st_mode)) return {self, 0, status.st_size > 0 ? qint64(status.st_size) : 0};
    if (!S_ISDIR(status.st_mode)) return {self, 0, 0};

    if (depth >= kMaxMeasureDepth) return {};
    const UniqueFd folder(::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) return {};
    const std::optional<std::vector<QByteArray>> children = listFolderNames(folder.get());
    if (!children) return {};
    TemporaryStorageUsage usage{0, self, 0};
    for (const QByteArray& child : *children) usage += measureAt(folder.get(), child.constData(), true, depth + 1);
    return usage;
}

double unixNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The content modification time; an item whose time cannot be read counts as old.
double modificationSecondsAt(int folderFd, const char* name) {
    struct stat status {};
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return -std::numeric_limits<double>::infinity();
    return double(status.st_mtim.tv_sec) + double(status.st_mtim.tv_nsec) * 1e-9;
}

}  // namespace

QString FileService::sanitizedArtifactName(const QString& text) { return TemporaryItemNames::sanitizedPrefix(text); }

QString FileService::temporaryRoot() { return TemporaryRoot::open().path(); }

QString FileService::makeTemporaryDirectory(const QString& prefix) {
    const TemporaryRoot root = TemporaryRoot::open();
    const QString name = TemporaryItemNames::make(prefix);
    const QByteArray rawName = QFile::encodeName(name);
    const QString path = root.path() + u'/' + name;
    if (::mkdirat(root.descriptor(), rawName.constData(), 0700) != 0)
        throw SystemError::fromErrno(errno, QStringLiteral("create %1").arg(path));
    // Exactly 0700 whatever the umask; a failure to set it is dropped.
    const UniqueFd folder(
        ::openat(root.descriptor(), rawName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder) ::fchmod(folder.get(), 0700);
    return path;
}

QString FileService::temporaryFileURL(const QString& prefix, const QString& pathExtension) {
    return TemporaryItemNames::newFilePath(prefix, pathExtension);
}

TemporaryStorageUsage FileService::storageUsage(const QString& path, bool countingItself) noexcept {
    try {
        const ItemLocation location = ItemLocation::open(path);
        return measureAt(location.folder.get(), location.name.constData(), countingItself, 0);
    } catch (...) {
        return {};
    }
}

TemporaryStorageUsage FileService::temporaryStorageUsage() noexcept {
    try {
        const std::optional<TemporaryRoot> root = TemporaryRoot::openExisting();
        if (!root) return {};
        TemporaryStorageUsage usage;
        for (const QByteArray& name : listFolderNames(root->descriptor()).value_or(std::vector<QByteArray>{}))
            if (isOurItem(root->descriptor(), name)) usage += measureAt(root->descriptor(), name.constData(), true, 0);
        return usage;
    } catch (...) {
        return {};
    }
}

QStringList FileService::strayTemporaryItems() noexcept {
    try {
        const std::optional<TemporaryRoot> root = TemporaryRoot::openExisting();
        if (!root) return {};
        QStringList items;
        for (const QByteArray& rawName : listFolderNames(root->descriptor()).value_or(std::vector<QByteArray>{})) {
            const std::optional<QString> name = decodedName(rawName);
            struct stat status {};
            if (name && ::fstatat(root->descriptor(), rawName.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                isStrayItem(*name, FileStatus::from(status).type))
                items.append(root->path() + u'/' + *name);
        }
        return items;
    } catch (...) {
        return {};
    }
}

bool FileService::isStrayTemporaryItem(const QString& path) noexcept {
    try {
        const QString standardized = ItemLocation::standardizedPath(path);
        const qsizetype slash = standardized.lastIndexOf(u'/');
        if (slash <= 0 || standardized.left(slash) != QDir::cleanPath(TemporaryRoot::rootPath())) return false;
        struct stat status {};
        if (::lstat(QFile::encodeName(standardized).constData(), &status) != 0) return false;
        return isStrayItem(QStringView(standardized).sliced(slash + 1), FileStatus::from(status).type);
    } catch (...) {
        return false;
    }
}

TemporaryCleanupResult FileService::cleanTemporaryStorage(
    std::optional<double> olderThanSeconds,
    std::optional<std::chrono::steady_clock::time_point> abandonedUntil) noexcept {
    TemporaryCleanupResult result;
    try {
        const TemporaryRoot root = TemporaryRoot::open();
        TemporaryRootLock::Sweep sweep(*root.lock());

        const int rootFd = root.descriptor();
        std::optional<AbandonedFiles> abandoned;
        if (abandonedUntil) abandoned.emplace(*abandonedUntil);
        // Partials that killed processes left beside their destinations go whatever their age; a running
        // instance's records, this one's too, are skipped.
        result = InFlightPartialJournal::sweep(rootFd, sweep, abandoned ? &*abandoned : nullptr);
        const bool byAge = olderThanSeconds.has_value();
        const double cutoff = byAge ? unixNow() - *olderThanSeconds : 0.0;
        const QString ownTag = TemporaryRootLock::instanceTag();
        SecureRemover remover;
        for (const QByteArray& name : listFolderNames(rootFd).value_or(std::vector<QByteArray>{})) {
            // Stray items are children of the root too, so one pass in listing order sees each item once.
            if (!isOurItem(rootFd, name)) continue;
            // Another running instance's items are its own; an ended one's go whatever their age (a killed
            // one's lock went with it), and this process's own wait for their age.
            const QString decoded = decodedName(name).value_or(QString());
            const QStringView uuid = TemporaryItemNames::uuidOf(decoded);
            const bool own = TemporaryRootLock::isNamedBy(uuid, ownTag);
            if (!own && !sweep.hasEnded(uuid)) continue;
            if (byAge && own && !(modificationSecondsAt(rootFd, name.constData()) < cutoff)) continue;
            if (abandoned) {
                abandoned->takeAt(rootFd, name);
                ++result.removedCount;
                continue;
            }
            const SecureRemovalResult removal = remover.removeAt(rootFd, name);
            // An item that stays counts as failed, and none of its bytes count as freed.
            if (removal.failed) {
                ++result.failedCount;
            } else if (removal.removed) {
                ++result.removedCount;
                result.bytesFreed += removal.bytes;
            }
        }
        // The lock files of instances that ended with no item left go too.
        sweep.meetEveryInstance();
        if (abandoned) {
            const SecureRemovalResult all = abandoned->finish();
            result.bytesFreed += all.bytes;
            if (all.failed) ++result.failedCount;
        }
    } catch (...) {
    }
    try {
        TemporaryRoot::open();  // the root stays, made again if something took it away
    } catch (...) {
    }
    return result;
}

TemporaryCleanupResult FileService::sweepAtLaunch() noexcept {
    // What a killed run left holds decrypted names and bytes: every name goes before anything else is done,
    // and the overwrite goes to nuvra-finish-overwrite at once, as a stop's rest does, so that the start
    // neither keeps those names nor waits for gigabytes to be written.
    return cleanTemporaryStorage(launchSweepAgeSeconds, std::chrono::steady_clock::now());
}

QString FileService::nearestExistingPath(const QString& path) {
    QString current = ItemLocation::standardizedPath(path);
    if (current.isEmpty()) return QDir::homePath();
    for (;;) {
        struct stat status {};
        if (::stat(QFile::encodeName(current).constData(), &status) == 0) return current;
        const QString parent = QDir::cleanPath(current + QStringLiteral("/.."));
        if (parent == current) return QDir::homePath();
        current = parent;
    }
}

bool FileService::ensureFreeSpace(qint64 bytes, const std::optional<QString>& path) noexcept {
    try {
        const QString target = path ? nearestExistingPath(*path) : QDir::homePath();
        struct statvfs volume {};
        if (::statvfs(QFile::encodeName(target).constData(), &volume) != 0) return true;
        const unsigned __int128 available = (unsigned __int128)volume.f_bavail * volume.f_frsize;
        const qint64 freeBytes = available > (unsigned __int128)std::numeric_limits<qint64>::max()
                                     ? std::numeric_limits<qint64>::max()
                                     : qint64(available);
        return bytes < freeBytes;
    } catch (...) {
        return true;
    }
}

}  // namespace nuvra
