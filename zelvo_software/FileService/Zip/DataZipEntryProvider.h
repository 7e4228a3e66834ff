#pragma once

#include <QByteArray>
#include <QDateTime>

#include "FileService/Zip/ZipEntryProvider.h"

namespace nuvra {

// Content held in memory (the vault's JSON documents).
class DataZipEntryProvider final : public ZipEntryProvider {
public:
    DataZipEntryProvider(QByteArray data, QDateTime createdAt, QDateTime modifiedAt)
        : m_data(std::move(data)), m_createdAt(std::move(createdAt)), m_modifiedAt(std::move(modifiedAt)) {}

    const QByteArray& data() const noexcept { return m_data; }
    quint64 size() const override { return quint64(m_data.size()); }
    QDateTime createdAt() const override { return m_createdAt; }
    QDateTime modifiedAt() const override { return m_modifiedAt; }

    // Hands [0, chunk), [chunk, 2 chunk), ... of the data; nothing for empty data.
    void stream(qsizetype chunkSize, const ZipChunkBody& body) const override;

private:
    QByteArray m_data;
    QDateTime m_createdAt;
    QDateTime m_modifiedAt;
};

}  // namespace nuvra
