#pragma once

#include <memory>

#include "FileService/Planning/MetadataSanitizing.h"
#include "Metadata/Isolation/ReadingChildPool.h"
#include "Metadata/LocalMetadataSanitizer.h"

namespace nuvra {

// The metadata protection that packaging and the audit use: pictures, PDF documents and movies, read
// through libraries we did not write, are detected and scrubbed in the pools' children (movies in those of
// their own pool, the only children that load FFmpeg's libraries); office packages and
// sidecars, read by our own code, here. A child that dies or overruns its limits makes its file one that
// cannot be read as its type ("Üst Veri Denetlenemedi"): its entry says so, it carries metadata, and its
// scrub fails with ArchiveError::metadataSanitizationFailed. A child that cannot be started leaves its file
// unchecked too, its entry saying the program could not be started, and its scrub fails with the SystemError
// of MetadataSanitizing::unstartedReaderDomain. A cancelled job stops the
// child at once and throws TaskCancelled. Any thread may call it.
class IsolatedMetadataSanitizer final : public MetadataSanitizing {
public:
    explicit IsolatedMetadataSanitizer(
        std::shared_ptr<ReadingChildPool> pool = ReadingChildPool::shared(),
        std::shared_ptr<ReadingChildPool> moviePool = ReadingChildPool::sharedForMovies())
        : m_pool(std::move(pool)), m_moviePool(std::move(moviePool)) {}

    std::optional<MetadataAuditEntry> auditEntry(const QString& filePath, const QString& archivePath,
                                                 MetadataProtectionMode mode) const override;
    bool carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const override;
    PackingAudit auditForPacking(const QString& filePath, MetadataProtectionMode mode) const override;
    bool sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                          MetadataProtectionMode mode) const override;
    // Starts a child of the pictures' and documents' pool ahead. The movies' child, the only one that loads
    // FFmpeg's libraries, costs twice as much to start and is started only for a movie.
    void prepareForFiles() const override { m_pool->startAhead(); }
    std::optional<QString> takeUnstartedReader() const override;
    bool takeUnfencedReading() const override;

private:
    // The pool whose children read the file, or none when it is read here.
    ReadingChildPool* poolFor(const QString& filePath) const;
    static ReadingChildProcess::Exchange ask(ReadingChildPool& pool, ChildRequest request);
    // Whether the child answered the request itself (not with a failure of its reading).
    static bool answered(const ReadingChildProcess::Exchange& exchange);

    std::shared_ptr<ReadingChildPool> m_pool;
    std::shared_ptr<ReadingChildPool> m_moviePool;
    LocalMetadataSanitizer m_inProcess;
};

}  // namespace nuvra
