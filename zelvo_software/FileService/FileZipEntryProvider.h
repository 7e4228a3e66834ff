#pragma once

#include <QDateTime>
#include <QString>

#include "FileService/ZipEntryProvider.h"

namespace nuvra {

// Content read from a file on disk, as planned (size and dates come from the plan).
class FileZipEntryProvider final : public ZipEntryProvider {
public:
    FileZipEntryProvider(QString path, quint64 size, QDateTime createdAt, QDateTime modifiedAt)
        : m_path(std::move(path)),
          m_size(size),
          m_createdAt(std::move(createdAt)),
          m_modifiedAt(std::move(modifiedAt)) {}

    const QString& path() const noexcept { return m_path; }
    quint64 size() const override { return m_size; }
    QDateTime createdAt() const override { return m_createdAt; }
    QDateTime modifiedAt() const override { return m_modifiedAt; }

    // Reads the file from its start to its end, whatever the declared size says.
    void stream(qsizetype chunkSize, const ZipChunkBody& body) const override;

private:
    QString m_path;
    quint64 m_size;
    QDateTime m_createdAt;
    QDateTime m_modifiedAt;
};

}  // namespace nuvra
