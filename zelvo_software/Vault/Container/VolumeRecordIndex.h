#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

#include "Vault/Container/LocatedHeader.h"
#include "Vault/VaultReadStatistics.h"

namespace nuvra {

// Where each record of a main volume lies, learned by the one MAC walk that proves the container: any
// range of the volume's ZIP stream can then be decrypted on its own, by several readers at once.
class VolumeRecordIndex {
public:
    // Records indexed at most (32 bytes each); a volume of more tiny records is read the sequential way.
    static constexpr qsizetype maximumRecords = 2'097'152;

    struct Record {
        quint64 boxOffset = 0;        // of the box (nonce first) in the vault file
        quint64 plaintextOffset = 0;  // of its plaintext in the volume's ZIP stream
        quint64 tagPrefix = 0;        // the first 8 bytes of its tag, as the walk saw them
        quint32 boxLength = 0;
    };

    // Walks and proves the main volume of `located` (PayloadIntegrityChecker::authenticate: its errors),
    // indexing its records; null when the volume holds more than `recordLimit` records with plaintext.
    static std::shared_ptr<const VolumeRecordIndex> build(const QString& vaultPath, const LocatedHeader& located,
                                                          QByteArrayView macKey,
                                                          VaultReadStatistics* statistics = nullptr,
                                                          qsizetype recordLimit = maximumRecords);

    quint64 plaintextSize() const noexcept { return m_plaintextSize; }
    // The record whose plaintext holds `plaintextOffset`, or null past the end.
    const Record* find(quint64 plaintextOffset) const noexcept;
    // The first 8 bytes of a box's tag, as compared with Record::tagPrefix.
    static quint64 tagPrefixOf(QByteArrayView box) noexcept;

private:
    std::vector<Record> m_records;  // records with plaintext, in order
    quint64 m_plaintextSize = 0;
};

}  // namespace nuvra
