/*
 * Captures which file is meant and in what state, from lstat for a path or fstat for an open
 * descriptor. Both routes end in identityFromStatus, so their results can be compared with each
 * other. Equality and hashing both walk the fields() tuple, which keeps them in step when a field
 * is added there.
 */
#include "Models/ArchiveFileIdentity.h"

#include <sys/stat.h>

#include <QFile>
#include <limits>

#include "Models/RecordFields.h"

namespace nuvra {

namespace {

qint64 nanoseconds(const timespec& t) { return ArchiveFileIdentity::nanoseconds(t.tv_sec, t.tv_nsec); }

ArchiveFileIdentity identityFromStatus(const struct stat& status) {
    // st_size is signed; a negative value becomes 0 instead of a huge unsigned number.
    return ArchiveFileIdentity{
        .fileSize = status.st_size > 0 ? quint64(status.st_size) : 0,
        .deviceID = quint64(status.st_dev),
        .inode = quint64(status.st_ino),
        .modifiedAtNanos = nanoseconds(status.st_mtim),
        .changedAtNanos = nanoseconds(status.st_ctim),
    };
}

}  // namespace

qint64 ArchiveFileIdentity::nanoseconds(qint64 seconds, qint64 nanosecondsInSecond) {
    qint64 result = 0;
    // Either step can overflow. 9'223'372'036 s with 854'775'807 ns gives exactly the largest
    // qint64; one nanosecond more returns that same maximum. The sign of seconds picks the end to
    // clamp to, so -9'223'372'037 s gives the minimum.
    if (__builtin_mul_overflow(seconds, qint64(1'000'000'000), &result) ||
        __builtin_add_overflow(result, nanosecondsInSecond, &result))
        return seconds < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return result;
}

std::optional<ArchiveFileIdentity> ArchiveFileIdentity::ofFile(const QString& path) {
    struct stat status {};
    // An empty path gives nullopt without a system call. For a symbolic link this describes the
    // link itself, while ofDescriptor describes whatever was opened.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return identityFromStatus(status);
}

std::optional<ArchiveFileIdentity> ArchiveFileIdentity::ofDescriptor(int descriptor) {
    struct stat status {};
    // Fails for a descriptor that is not open, such as -1.
    if (::fstat(descriptor, &status) != 0) return std::nullopt;
    return identityFromStatus(status);
}

json::Json ArchiveFileIdentity::toJson() const {
    return json::ObjectWriter()
        .field("fileSize", fileSize)
        .field("deviceID", deviceID)
        .field("inode", inode)
        .field("modifiedAtNanos", modifiedAtNanos)
        .field("changedAtNanos", changedAtNanos);
}

ArchiveFileIdentity ArchiveFileIdentity::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ArchiveFileIdentity");
    // Positional: the first three values share one type and the last two another, so a swap within
    // either group would compile unnoticed.
    return {r.required<quint64>("fileSize"), r.required<quint64>("deviceID"), r.required<quint64>("inode"),
            r.required<qint64>("modifiedAtNanos"), r.required<qint64>("changedAtNanos")};
}

bool operator==(const ArchiveFileIdentity& a, const ArchiveFileIdentity& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const ArchiveFileIdentity& identity, std::size_t seed) {
    return record::hashFields(identity.fields(), seed);
}

}  // namespace nuvra
