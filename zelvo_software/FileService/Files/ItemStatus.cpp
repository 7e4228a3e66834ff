/*
 * Asks the kernel about an item with a single statx call and translates the answer into an
 * ItemStatus. The public lookups differ in how they reach the item: by path, by name within an
 * open folder, or through a descriptor. The lookups by path or name do not follow a final symbolic
 * link.
 */
#include "FileService/Files/ItemStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <cerrno>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"

namespace nuvra {

namespace {

Date dateOf(const struct statx_timestamp& t) {
    return Date::fromUnixSeconds(double(t.tv_sec) + double(t.tv_nsec) / 1e9);
}

// Passed on as integers: near 1.7 billion seconds a double moves in steps of about 240
// nanoseconds, too coarse to tell two close changes apart.
qint64 nanosecondsOf(const struct statx_timestamp& t) {
    return ArchiveFileIdentity::nanoseconds(qint64(t.tv_sec), qint64(t.tv_nsec));
}

ItemStatus fromStatx(const struct statx& st) {
    ItemStatus status;
    switch (st.stx_mode & S_IFMT) {
        case S_IFREG:
            status.kind = ItemStatus::Kind::regularFile;
            break;
        case S_IFDIR:
            status.kind = ItemStatus::Kind::directory;
            break;
        case S_IFLNK:
            status.kind = ItemStatus::Kind::symbolicLink;
            break;
        default:
            status.kind = ItemStatus::Kind::other;
            break;
    }
    status.size = qint64(st.stx_size);
    // stx_mask says which fields the file system really supplied. Without a birth time createdAt
    // stays empty, and creationDate() then answers with the current time.
    if (st.stx_mask & STATX_BTIME) status.createdAt = dateOf(st.stx_btime);
    if (st.stx_mask & STATX_MTIME) {
        status.modifiedAt = dateOf(st.stx_mtime);
        status.modifiedAtNanos = nanosecondsOf(st.stx_mtime);
    }
    if (st.stx_mask & STATX_CTIME) status.changedAtNanos = nanosecondsOf(st.stx_ctime);
    status.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    status.inode = ino_t(st.stx_ino);
    return status;
}

ItemStatus statxAt(int dirfd, const char* name, int flags, const QString& what) {
    struct statx st {};
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME | STATX_INO;
    // AT_STATX_SYNC_AS_STAT keeps the freshness that plain stat gives, which matters on network
    // file systems.
    if (::statx(dirfd, name, flags | AT_STATX_SYNC_AS_STAT, mask, &st) != 0) {
        throw SystemError::fromErrno(errno, what);
    }
    return fromStatx(st);
}

}  // namespace

ItemStatus ItemStatus::of(const QString& path) {
    return statxAt(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, QStringLiteral("lstat"));
}

ItemStatus ItemStatus::ofNamedItem(const QString& path) {
    try {
        return of(path);
    } catch (const SystemError& error) {
        // Only SystemError is given the path; any other exception passes through as it is.
        throwAboutItem(error, path);
    }
}

ItemStatus ItemStatus::of(int directoryDescriptor, const QByteArray& name) {
    return statxAt(directoryDescriptor, name.constData(), AT_SYMLINK_NOFOLLOW, QStringLiteral("lstat"));
}

ItemStatus ItemStatus::ofDescriptor(int descriptor) {
    // AT_EMPTY_PATH makes statx describe the descriptor itself, so this works even after the file
    // was renamed or deleted.
    return statxAt(descriptor, "", AT_EMPTY_PATH, QStringLiteral("fstat"));
}

}  // namespace nuvra
