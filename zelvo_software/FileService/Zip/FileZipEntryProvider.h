#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "FileService/Zip/ZipEntryProvider.h"
#include "Models/ArchiveFileIdentity.h"

namespace nuvra {

// Content read from a file on disk, as planned (size, dates and identity come from the plan).
class FileZipEntryProvider final : public ZipEntryProvider {
public:
    FileZipEntryProvider(QString path, quint64 size, QDateTime createdAt, QDateTime modifiedAt,
                         std::optional<ArchiveFileIdentity> identity = std::nullopt)
        : m_path(std::move(path)),
          m_size(size),
          m_createdAt(std::move(createdAt)),
          m_modifiedAt(std::move(modifiedAt)),
          m_identity(identity) {}

    const QString& path() const noexcept { return m_path; }
    quint64 size() const override { return m_size; }
    QDateTime createdAt() const override { return m_createdAt; }
    QDateTime modifiedAt() const override { return m_modifiedAt; }

    // Reads the file from its start to its end, whatever the declared size says. The file is opened
    // relative to its folder without following a final symbolic link, and must be the planned file in its
    // planned state: a link, a non-regular file, another identity, size or times fail with
    // ArchiveError::zipWriterInvariantFailed naming the file, as does a file whose size, times or identity
    // differ after reading from what they were when it was opened. A planned file gone since, or one
    // that loses its name while read, fails with ArchiveError::missingSourceFile naming it.
    void stream(qsizetype chunkSize, const ZipChunkBody& body) const override;
    // The planned file opened as stream() opens it, read with pread().
    std::shared_ptr<const ZipEntryBlockReader> openBlockReader() const override;
    QString sourcePath() const override { return m_path; }

private:
    QString m_path;
    quint64 m_size;
    QDateTime m_createdAt;
    QDateTime m_modifiedAt;
    std::optional<ArchiveFileIdentity> m_identity;
};

}  // namespace nuvra
