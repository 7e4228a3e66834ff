/*
 * Turns the MAC walk over a volume into a lookup table from plaintext offsets to sealed boxes. The
 * walk hands over each box in file order, and a running total of plaintext lengths gives every
 * indexed record its place in the stream. The table is handed out only after the walk has
 * succeeded, and lookups are binary searches over it.
 */
#include "Vault/Container/VolumeRecordIndex.h"

#include <algorithm>
#include <cstring>

#include "Models/ArchiveError.h"
#include "Vault/Container/PayloadIntegrityChecker.h"
#include "Vault/Crypto/SealedBox.h"

namespace nuvra {

// Copies the bytes in native order, so the value is good for comparing within the running program.
// With a 16-byte tag, a 100-byte box yields bytes 84 to 91; a box too short to hold a nonce and
// tag yields 0.
quint64 VolumeRecordIndex::tagPrefixOf(QByteArrayView box) noexcept {
    quint64 prefix = 0;
    if (box.size() >= SealedBox::overhead) std::memcpy(&prefix, box.constData() + box.size() - SealedBox::tagLength, 8);
    return prefix;
}

std::shared_ptr<const VolumeRecordIndex> VolumeRecordIndex::build(const QString& vaultPath,
                                                                  const LocatedHeader& located, QByteArrayView macKey,
                                                                  VaultReadStatistics* statistics,
                                                                  qsizetype recordLimit) {
    auto index = std::make_shared<VolumeRecordIndex>();
    bool complete = true;
    PayloadIntegrityChecker::authenticate(
        vaultPath, located, macKey, statistics, [&](quint64 boxOffset, QByteArrayView box) {
            // A box too short to open fails its reader, as it fails the
            // sequential one.
            if (box.size() < SealedBox::overhead) throw ArchiveError(ArchiveError::invalidArchiveState);
            const quint64 length = quint64(box.size() - SealedBox::overhead);
            // A record without plaintext is still authenticated by the walk but gets no entry,
            // which keeps the plaintext offsets strictly increasing.
            if (length == 0 || !complete) return;
            if (qsizetype(index->m_records.size()) >= recordLimit) {
                complete = false;  // the walk goes on: it proves the file
                index->m_records = {};
                return;
            }
            // The total is stored before it grows: plaintexts of 100 and 50 bytes get offsets 0
            // and 100, and the size ends at 150.
            index->m_records.push_back(
                Record{boxOffset, index->m_plaintextSize, tagPrefixOf(box), quint32(box.size())});
            index->m_plaintextSize += length;
        });
    if (!complete) return nullptr;
    return index;
}

const VolumeRecordIndex::Record* VolumeRecordIndex::find(quint64 plaintextOffset) const noexcept {
    if (plaintextOffset >= m_plaintextSize) return nullptr;
    // The last record that starts at or before the offset.
    const auto after =
        std::upper_bound(m_records.begin(), m_records.end(), plaintextOffset,
                         [](quint64 offset, const Record& record) { return offset < record.plaintextOffset; });
    // With records at 0 and 100 in a stream of 150 bytes, offset 99 gives the first, 100 the
    // second, and 150 was already turned away above.
    return after == m_records.begin() ? nullptr : &*(after - 1);
}

}  // namespace nuvra
