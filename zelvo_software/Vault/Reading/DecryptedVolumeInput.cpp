/*
 * Serves reads at arbitrary plaintext positions by decrypting one record at a time into a buffer
 * that is reused. A read looks up the record holding the current position, loads it unless it is
 * already open, and copies from it until the request is filled or the stream ends. Seeking only
 * moves the position, so a seek within the loaded record costs no new decryption.
 */
#include "Vault/Reading/DecryptedVolumeInput.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Core/SystemError.h"
#include "Models/ArchiveError.h"
#include "Vault/Crypto/SealedBox.h"

namespace nuvra {

namespace {

[[noreturn]] void invalidState() { throw ArchiveError(ArchiveError::invalidArchiveState); }

}  // namespace

DecryptedVolumeInput::DecryptedVolumeInput(const QString& vaultPath, std::shared_ptr<const VolumeRecordIndex> index,
                                           QByteArrayView encryptionKey, std::atomic<qint64>* decryptingNanoseconds)
    : m_file(FileHandle::forReading(vaultPath)),
      m_index(std::move(index)),
      m_cipher(encryptionKey),
      m_nanoseconds(decryptingNanoseconds) {}

DecryptedVolumeInput::~DecryptedVolumeInput() {
    if (!m_box.isEmpty()) OPENSSL_cleanse(m_box.data(), size_t(m_box.size()));
}

void DecryptedVolumeInput::load(const VolumeRecordIndex::Record& record) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    // Cleared before the buffer is touched: if reading or opening fails, a later read must not
    // take the overwritten bytes for the previous record.
    m_loaded = nullptr;
    // The buffer only grows. It is wiped before growing because the resize may move it and free
    // the old block with plaintext still in it.
    if (m_box.size() < qsizetype(record.boxLength)) {
        if (!m_box.isEmpty()) OPENSSL_cleanse(m_box.data(), size_t(m_box.size()));
        m_box.resize(qsizetype(record.boxLength));
    }
    m_file.seek(record.boxOffset);
    if (m_file.read(m_box.data(), qsizetype(record.boxLength)) != qsizetype(record.boxLength)) invalidState();
    const QByteArrayView box(m_box.constData(), qsizetype(record.boxLength));
    if (VolumeRecordIndex::tagPrefixOf(box) != record.tagPrefix) invalidState();
    try {
        // The plaintext replaces the ciphertext in place, behind the nonce; read() adds the nonce
        // length to its offsets for this reason.
        m_cipher.open(SealedBox::fromCombined(box), m_box.data() + SealedBox::nonceLength);
    } catch (const SystemError& error) {
        if (AesGcmCipher::isError(error, AesGcmCipher::authenticationFailure) ||
            AesGcmCipher::isError(error, AesGcmCipher::incorrectParameterSize))
            invalidState();
        throw;
    }
    // Points into the index, which the shared pointer keeps alive as long as this reader.
    m_loaded = &record;
    if (m_nanoseconds)
        m_nanoseconds->fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started).count(),
                                 std::memory_order_relaxed);
}

qsizetype DecryptedVolumeInput::read(char* buffer, qsizetype count) {
    qsizetype done = 0;
    while (done < count) {
        // The loaded record is tried before the index. Its start is compared first because the
        // subtraction is unsigned and would wrap for a position before it.
        const VolumeRecordIndex::Record* record =
            m_loaded && m_position >= m_loaded->plaintextOffset &&
                    m_position - m_loaded->plaintextOffset < quint64(m_loaded->boxLength) - SealedBox::overhead
                ? m_loaded
                : m_index->find(m_position);
        if (!record) break;  // the end of the stream
        if (record != m_loaded) load(*record);
        const quint64 within = m_position - record->plaintextOffset;
        const quint64 available = quint64(record->boxLength) - SealedBox::overhead - within;
        // Limited by both the record's rest and the request's. With records of 100 plaintext
        // bytes, reading 50 from position 80 takes 20 from the first record and 30 from the next.
        const qsizetype take = qsizetype(std::min<quint64>(available, quint64(count - done)));
        std::memcpy(buffer + done, m_box.constData() + SealedBox::nonceLength + within, size_t(take));
        done += take;
        m_position += quint64(take);
    }
    return done;
}

}  // namespace nuvra
