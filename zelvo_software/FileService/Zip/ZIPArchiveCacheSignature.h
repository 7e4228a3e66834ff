#pragma once

#include <sys/stat.h>

#include <QHash>
#include <QString>
#include <cstdint>

namespace nuvra {

// Identity and change stamps of an opened ZIP file: a file rewritten or replaced gets a new one.
struct ZIPArchiveCacheSignature {
    QString path;
    uint64_t fileSize = 0;
    uint64_t deviceID = 0;
    uint64_t inode = 0;
    int64_t modifiedAtNanos = 0;
    int64_t changedAtNanos = 0;

    // From the status of the descriptor that is about to be parsed, so the key and the parsed bytes
    // always describe the same file.
    static ZIPArchiveCacheSignature fromStatus(const QString& path, const struct stat& status);

    friend bool operator==(const ZIPArchiveCacheSignature&, const ZIPArchiveCacheSignature&) = default;
};

inline size_t qHash(const ZIPArchiveCacheSignature& s, size_t seed = 0) noexcept {
    return qHashMulti(seed, s.path, s.fileSize, s.deviceID, s.inode, s.modifiedAtNanos, s.changedAtNanos);
}

}  // namespace nuvra
