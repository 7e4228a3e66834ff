#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <atomic>
#include <memory>

#include "FileService/Planning/ArchiveInput.h"
#include "FileService/Files/FileHandle.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Container/VolumeRecordIndex.h"

namespace nuvra {

// A main volume's ZIP stream read in place from the vault: each read decrypts the records it spans,
// found through the index of the MAC walk that proved them. A record whose tag is not the one the walk
// saw, or that does not open, is the container's damage (ArchiveError::invalidArchiveState): what was
// proved is what is read. One reader per thread; the decrypted record it holds is wiped when it goes.
class DecryptedVolumeInput final : public ArchiveInput {
public:
    // `encryptionKey` is copied into the cipher; `decryptingNanoseconds`, when given, receives the time
    // spent reading and opening records.
    DecryptedVolumeInput(const QString& vaultPath, std::shared_ptr<const VolumeRecordIndex> index,
                         QByteArrayView encryptionKey, std::atomic<qint64>* decryptingNanoseconds = nullptr);
    ~DecryptedVolumeInput() override;

    quint64 size() override { return m_index->plaintextSize(); }
    void seek(quint64 offset) override { m_position = offset; }
    qsizetype read(char* buffer, qsizetype count) override;
    using ArchiveInput::read;

private:
    void load(const VolumeRecordIndex::Record& record);

    FileHandle m_file;
    std::shared_ptr<const VolumeRecordIndex> m_index;
    AesGcmCipher m_cipher;
    std::atomic<qint64>* m_nanoseconds;
    QByteArray m_box;  // the loaded record, opened in place
    const VolumeRecordIndex::Record* m_loaded = nullptr;
    quint64 m_position = 0;
};

}  // namespace nuvra
