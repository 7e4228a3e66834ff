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
    std::sort(entry.detectedTags.begin(), entry.detectedTags.end());
    return entry;
}

}  // namespace

ScrubWorkerPool* IsolatedMetadataSanitizer::poolFor(const QString& filePath) const {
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
    for (ScrubWorkerPool* pool : {m_pool.get(), m_moviePool.get()})
        if (pool->takeStartFailure()) unstarted << pool->settings().program;
    if (unstarted.isEmpty()) return std::nullopt;
    return unstarted.join(QStringLiteral(", "));
}

std::optional<ScrubAnswer> IsolatedMetadataSanitizer::ask(ScrubWorkerPool& pool, ScrubRequest request) {
    throwIfCancelled();
    const qint64 size = QFileInfo(request.filePath).size();
    ScrubWorkerProcess::Exchange exchange = pool.exchange(request, size);
    if (exchange.ending != ScrubWorkerProcess::Ending::answered) return std::nullopt;
    return std::move(exchange.answer);
}

std::optional<MetadataAuditEntry> IsolatedMetadataSanitizer::auditEntry(const QString& filePath,
                                                                        const QString& archivePath,
                                                                        MetadataProtectionMode mode) const {
    ScrubWorkerPool* pool = poolFor(filePath);
    if (pool == nullptr) return m_inProcess.auditEntry(filePath, archivePath, mode);
    const std::optional<ScrubAnswer> answer =
        ask(*pool, {ScrubRequestKind::auditEntry, mode, filePath, archivePath, {}});
    if (!answer || answer->outcome != ScrubOutcome::answered)
        return MetadataAuditTexts::uncheckedEntry(filePath, archivePath, mode);
    if (!answer->entry) return std::nullopt;
    return localizedEntry(*answer->entry);
}

bool IsolatedMetadataSanitizer::carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const {
    ScrubWorkerPool* pool = poolFor(filePath);
    if (pool == nullptr) return m_inProcess.carriesMetadata(filePath, mode);
    const std::optional<ScrubAnswer> answer = ask(*pool, {ScrubRequestKind::carriesMetadata, mode, filePath, {}, {}});
    // What could not be read carries the one finding that says so.
    return !answer || answer->outcome != ScrubOutcome::answered || answer->flag;
}

bool IsolatedMetadataSanitizer::sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                                                 MetadataProtectionMode mode) const {
    if (mode == MetadataProtectionMode::disabled) return false;
    ScrubWorkerPool* pool = poolFor(sourcePath);
    if (pool == nullptr) return m_inProcess.sanitizeMetadata(sourcePath, destinationPath, mode);
    const std::optional<ScrubAnswer> answer =
        ask(*pool, {ScrubRequestKind::sanitize, mode, sourcePath, {}, destinationPath});
    if (!answer) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    switch (answer->outcome) {
        case ScrubOutcome::answered:
            return answer->flag;
        case ScrubOutcome::systemError:
            throw SystemError(answer->errorDomain, answer->errorCode, answer->errorText);
        case ScrubOutcome::archiveError:
        case ScrubOutcome::failed:
            break;
    }
    throw ArchiveError(ArchiveError::metadataSanitizationFailed);
}

}  // namespace nuvra
