/*
 * Keeps parsed ZIP directories so that an unchanged file is not parsed again. A lookup opens the
 * file, builds the key from its status and returns the cached index, or parses through the same
 * handle and stores the result. The map and the recency list hold the same keys and change
 * together under the lock.
 */
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"

#include <QDir>
#include <QFileInfo>

#include "FileService/Files/FileHandle.h"

namespace nuvra {

ZIPArchiveCacheSignature ZIPArchiveCacheSignature::fromStatus(const QString& path, const struct stat& status) {
    ZIPArchiveCacheSignature s;
    s.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    s.fileSize = status.st_size < 0 ? 0 : uint64_t(status.st_size);
    s.deviceID = uint64_t(status.st_dev);  // the bit pattern, whatever the sign
    s.inode = uint64_t(status.st_ino);
    s.modifiedAtNanos = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    s.changedAtNanos = int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return s;
}

ZIPArchiveIndexCacheStore& ZIPArchiveIndexCacheStore::shared() {
    static ZIPArchiveIndexCacheStore store;
    return store;
}

ZIPArchiveIndex ZIPArchiveIndexCacheStore::index(const QString& path) {
    FileHandle file = FileHandle::forReading(path);
    // The status comes from the open handle, so key and parsed bytes belong to one file even if
    // the path is replaced meanwhile.
    const auto key = ZIPArchiveCacheSignature::fromStatus(path, file.status());
    {
        std::lock_guard guard(m_lock);
        const auto it = m_entries.constFind(key);
        if (it != m_entries.cend()) {
            ZIPArchiveIndex hit = *it;
            touch(key);
            return hit;
        }
    }
    ZIPArchiveIndex parsed = ZIPArchiveIndex::load(file);
    file.closeQuietly();
    std::lock_guard guard(m_lock);
    // Two threads that miss together both parse; the second insert replaces the first, and touch()
    // keeps the key single in the list.
    m_entries.insert(key, parsed);
    touch(key);
    evictIfNeeded();
    return parsed;
}

QList<ZIPArchiveCacheSignature> ZIPArchiveIndexCacheStore::recency() const {
    std::lock_guard guard(m_lock);
    return m_recency;
}

void ZIPArchiveIndexCacheStore::touch(const ZIPArchiveCacheSignature& key) {
    m_recency.removeOne(key);
    m_recency.append(key);
}

// The front of the list is the least recently used key, so a seventh file drops that one.
void ZIPArchiveIndexCacheStore::evictIfNeeded() {
    while (m_recency.size() > kCapacity) m_entries.remove(m_recency.takeFirst());
}

}  // namespace nuvra
