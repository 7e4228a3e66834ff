/*
 * Reduces a stat result to a few fixed-width fields that can be stored and compared. Pipes,
 * sockets and devices all end up as Type::other, which is also the type of a default-constructed
 * value.
 */
#pragma once

#include <sys/stat.h>

#include <QtGlobal>

namespace nuvra {

// The fields of an lstat or fstat result that secure removal and the storage measurement rely on.
struct FileStatus {
    enum class Type { regularFile, directory, symbolicLink, other };

    quint64 device = 0;
    quint64 inode = 0;
    Type type = Type::other;
    quint64 linkCount = 0;
    qint64 size = 0;  // never negative

    static FileStatus from(const struct stat& status) noexcept {
        FileStatus result;
        result.device = quint64(status.st_dev);
        result.inode = quint64(status.st_ino);
        if (S_ISREG(status.st_mode))
            result.type = Type::regularFile;
        else if (S_ISDIR(status.st_mode))
            result.type = Type::directory;
        else if (S_ISLNK(status.st_mode))
            result.type = Type::symbolicLink;
        result.linkCount = quint64(status.st_nlink);
        result.size = status.st_size > 0 ? qint64(status.st_size) : 0;
        return result;
    }

    // Compares identity alone: a file that grew from 10 to 20 bytes is still the same file here,
    // while operator== also compares type, link count and size and calls the two unequal.
    bool isSameFile(const FileStatus& other) const noexcept { return device == other.device && inode == other.inode; }

    friend bool operator==(const FileStatus&, const FileStatus&) = default;
};

}  // namespace nuvra
