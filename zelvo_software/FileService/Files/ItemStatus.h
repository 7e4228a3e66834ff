#pragma once

#include <sys/types.h>

#include <QString>
#include <algorithm>
#include <optional>

#include "Core/Date.h"
#include "FileService/Files/FileIdentity.h"
#include "Models/ArchiveFileIdentity.h"

namespace nuvra {

// What one lstat-style look at an item tells (a symbolic link describes itself, never its target),
// read in one system call so that the kind, size and dates belong to the same item.
struct ItemStatus {
    enum class Kind { regularFile, directory, symbolicLink, other };

    Kind kind = Kind::other;
    qint64 size = 0;
    std::optional<Date> createdAt;
    std::optional<Date> modifiedAt;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedAtNanos = 0;  // content and status change times, nanoseconds since 1970-01-01 UTC
    qint64 changedAtNanos = 0;

    // Throws SystemError (domain "POSIX") when the item cannot be looked at, e.g. it does not exist.
    static ItemStatus of(const QString& path);
    // The same, with the failure naming `path` (throwAboutItem): for items a person chose.
    static ItemStatus ofNamedItem(const QString& path);
    static ItemStatus of(int directoryDescriptor, const QByteArray& name);
    static ItemStatus ofDescriptor(int descriptor);

    bool isRegularFile() const noexcept { return kind == Kind::regularFile; }
    bool isDirectory() const noexcept { return kind == Kind::directory; }
    FileIdentity identity() const noexcept { return FileIdentity{quint64(device), quint64(inode)}; }
    // The item and the state it is in, as a read stamp compares them.
    ArchiveFileIdentity state() const noexcept {
        return ArchiveFileIdentity{quint64(std::max<qint64>(size, 0)), quint64(device), quint64(inode), modifiedAtNanos,
                                   changedAtNanos};
    }

    // The fallbacks of the file service's item questions: now, and the creation date.
    Date creationDate() const { return createdAt.value_or(Date::now()); }
    Date modificationDate() const { return modifiedAt ? *modifiedAt : creationDate(); }
};

}  // namespace nuvra
