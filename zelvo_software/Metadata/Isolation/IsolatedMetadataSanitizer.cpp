/*
 * Routes each file by its type to a pool of child processes or to the in-process sanitizer, and
 * turns what comes back into the results callers expect. The audit, packing and scrubbing calls
 * each pick a pool, send one request through ask() and then read the exchange in two layers: how
 * it ended, and what outcome the child reported. Auditing and packing turn a failed exchange into
 * a cautious result, while scrubbing throws. The two take calls gather what both pools noted about
 * their children.
 */
#include "Metadata/Isolation/IsolatedMetadataSanitizer.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/Planning/MetadataFileTypes.h"
#include "Metadata/MetadataAuditTexts.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

QString inUserLanguage(const QString& key) { return localized(key.toUtf8().constData()); }

// The child's texts are the table's keys: in the user's language, the labels sorted as the audit sorts them.
MetadataAuditEntry localizedEntry(MetadataAuditEntry entry) {
    entry.fileKind = inUserLanguage(entry.fileKind);
    entry.plannedAction = inUserLanguage(entry.plannedAction);
    for (QString& tag : entry.detectedTags) tag = inUserLanguage(tag);
    // Sorted after translation, since the order of the keys need not be that of the translated
    // labels.
    std::sort(entry.detectedTags.begin(), entry.detectedTags.end());
    return entry;
}

}  // namespace

ReadingChildPool* IsolatedMetadataSanitizer::poolFor(const QString& filePath) const {
    switch (MetadataFileTypes::typeOf(filePath)) {
        case MetadataFileType::picture:
        case MetadataFileType::pdf:
            return m_pool.get();
        case MetadataFileType::movie:
            return m_moviePool.get();
        case MetadataFileType::office:
        case MetadataFileType::sidecar:
        case MetadataFileType::none:
            break;
    }
    return nullptr;
}

std::optional<QString> IsolatedMetadataSanitizer::takeUnstartedReader() const {
    QStringList unstarted;
    // Both pools are asked even if the first reports a failure, so two failed programs come back
    // as one comma-separated text.
    for (ReadingChildPool* pool : {m_pool.get(), m_moviePool.get()})
        if (pool->takeStartFailure()) unstarted << pool->settings().program;
    if (unstarted.isEmpty()) return std::nullopt;
    return unstarted.join(QStringLiteral(", "));
}

bool IsolatedMetadataSanitizer::takeUnfencedReading() const {
    // Both taken: neither may carry this run's news into the next.
    const bool pictures = m_pool->takeUnfencedReading();
    // Kept in its own variable because calling both inside the || would skip the second pool
    // whenever the first returned true.
    const bool movies = m_moviePool->takeUnfencedReading();
    return pictures || movies;
}

ReadingChildProcess::Exchange IsolatedMetadataSanitizer::ask(ReadingChildPool& pool, ChildRequest request) {
    throwIfCancelled();
    // QFileInfo gives size 0 for a file that does not exist, so such a request still goes to the
    // pool.
    const qint64 size = QFileInfo(request.filePath).size();
    return pool.exchange(request, size);
}

// The ending alone is not enough: a child can reply and still report that its reading failed.
bool IsolatedMetadataSanitizer::answered(const ReadingChildProcess::Exchange& exchange) {
    return exchange.ending == ReadingChildProcess::Ending::answered &&
           exchange.answer.outcome == ChildOutcome::answered;
}

std::optional<MetadataAuditEntry> IsolatedMetadataSanitizer::auditEntry(const QString& filePath,
                                                                        const QString& archivePath,
                                                                        MetadataProtectionMode mode) const {
    ReadingChildPool* pool = poolFor(filePath);
    if (pool == nullptr) return m_inProcess.auditEntry(filePath, archivePath, mode);
    const ReadingChildProcess::Exchange exchange =
        ask(*pool, {ChildRequestKind::auditEntry, mode, filePath, archivePath, {}});
    // The file is not at fault when no program was there to read it.
    if (exchange.ending == ReadingChildProcess::Ending::notStarted)
        return MetadataAuditTexts::uncheckedEntry(filePath, archivePath, mode,
                                                  MetadataAuditTexts::Unchecked::unstartedReader);
    if (!answered(exchange)) return MetadataAuditTexts::uncheckedEntry(filePath, archivePath, mode);
    // A reply without an entry is a valid result, kept apart from the unchecked entry returned for
    // a failed exchange.
    if (!exchange.answer.entry) return std::nullopt;
    return localizedEntry(*exchange.answer.entry);
}

// Goes through the packing audit and drops the digest, so a file that could not be read counts as
// carrying metadata here too.
bool IsolatedMetadataSanitizer::carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const {
    return auditForPacking(filePath, mode).carriesMetadata;
}

MetadataSanitizing::PackingAudit IsolatedMetadataSanitizer::auditForPacking(const QString& filePath,
                                                                            MetadataProtectionMode mode) const {
    ReadingChildPool* pool = poolFor(filePath);
    if (pool == nullptr) return m_inProcess.auditForPacking(filePath, mode);
    const ReadingChildProcess::Exchange exchange =
        ask(*pool, {ChildRequestKind::carriesMetadata, mode, filePath, {}, {}});
    // What could not be read carries the one finding that says so, as does a clean file without the digest of
    // what was read: it never goes in unchecked.
    if (!answered(exchange) || exchange.answer.flag || exchange.answer.contentDigest.isEmpty()) return {true, {}};
    // Reached only with a successful answer, a false flag and a digest, so a negative result from
    // a child always comes with the digest to compare.
    return {false, exchange.answer.contentDigest};
}

bool IsolatedMetadataSanitizer::sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                                                 MetadataProtectionMode mode) const {
    // Tested before a pool is chosen, so a disabled mode sends no request and writes nothing to
    // the destination.
    if (mode == MetadataProtectionMode::disabled) return false;
    ReadingChildPool* pool = poolFor(sourcePath);
    if (pool == nullptr) return m_inProcess.sanitizeMetadata(sourcePath, destinationPath, mode);
    const ReadingChildProcess::Exchange exchange =
        ask(*pool, {ChildRequestKind::sanitize, mode, sourcePath, {}, destinationPath});
    // Has to come before the general test below, which a child that never started would also meet,
    // losing the program's name from the error.
    if (exchange.ending == ReadingChildProcess::Ending::notStarted)
        throw SystemError(QString::fromLatin1(unstartedReaderDomain), 0, pool->settings().program);
    if (exchange.ending != ReadingChildProcess::Ending::answered)
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    const ChildAnswer& answer = exchange.answer;
    switch (answer.outcome) {
        case ChildOutcome::answered:
            return answer.flag;
        case ChildOutcome::systemError:
            // The child's domain, code and text are rebuilt into an exception here, so the caller
            // sees the system's own reason, such as a full disk. The other failures leave the
            // switch and share one error.
            throw SystemError(answer.errorDomain, answer.errorCode, answer.errorText);
        case ChildOutcome::archiveError:
        case ChildOutcome::failed:
            break;
    }
    throw ArchiveError(ArchiveError::metadataSanitizationFailed);
}

}  // namespace nuvra
