#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <mutex>

#include "FileService/Zip/ZIPArchiveCacheSignature.h"
#include "FileService/Zip/ZIPArchiveIndex.h"

namespace nuvra {

// The process-wide cache of parsed ZIP indexes: the six most recently used files, keyed by their
// signature. Threading: every worker reads through it, so `m_lock` guards the two containers; it is
// held only to look up, insert and evict, never while a file is opened or parsed.
class ZIPArchiveIndexCacheStore {
public:
    static constexpr qsizetype kCapacity = 6;

    static ZIPArchiveIndexCacheStore& shared();

    ZIPArchiveIndexCacheStore() = default;
    ZIPArchiveIndexCacheStore(const ZIPArchiveIndexCacheStore&) = delete;
    ZIPArchiveIndexCacheStore& operator=(const ZIPArchiveIndexCacheStore&) = delete;

    // The index of a ZIP file, cached or freshly parsed. Throws the open error (SystemError, POSIX
    // errno) or the parser's errors; a failed parse leaves the cache as it was.
    ZIPArchiveIndex index(const QString& path);

    // The cached keys, least recently used first.
    QList<ZIPArchiveCacheSignature> recency() const;

private:
    void touch(const ZIPArchiveCacheSignature& key);  // with the lock held
    void evictIfNeeded();                             // with the lock held

    mutable std::mutex m_lock;
    QHash<ZIPArchiveCacheSignature, ZIPArchiveIndex> m_entries;
    QList<ZIPArchiveCacheSignature> m_recency;
};

}  // namespace nuvra
