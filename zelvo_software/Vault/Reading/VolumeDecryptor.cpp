/*
 * Decrypts a main or a hidden volume in stages that end in the same record reader. The password
 * forms locate the volume, then call the overloads that take it located; those work out where the
 * payload starts and hand over to decryptPayload. There the records, the catalog box and the
 * trailer are read strictly forward, with one MAC running over everything before the trailer,
 * while plaintext passes through a buffer to the file. Since the trailer comes last, plaintext may
 * be on disk before the container is proved whole, so only a normal return makes the output
 * usable.
 */
#include "Vault/Reading/VolumeDecryptor.h"

#include <openssl/crypto.h>
#include <sys/stat.h>

#include <QFile>

#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/FileService.h"
#include "Models/ArchiveError.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Container/HeaderLocator.h"
#include "Vault/Crypto/RecordOpener.h"
#include "Vault/Reading/SequentialFileReader.h"
#include "Vault/Crypto/VaultPasswordAdapter.h"

namespace nuvra {

namespace {

// Upper bound of the first read in a hidden container; its header has to fit, since the parser
// sees nothing beyond it.
constexpr qsizetype kHiddenProbeLength = 4'096;
constexpr qsizetype kWriteBufferLength = 1'048'576;

[[noreturn]] void invalidState() { throw ArchiveError(ArchiveError::invalidArchiveState); }

// Collects small plaintexts into 1 MiB writes; the buffer is wiped when it goes.
class BufferedOutput {
public:
    BufferedOutput(FileHandle& file, double* writingSeconds) : m_file(file), m_seconds(writingSeconds) {
        m_buffer.reserve(kWriteBufferLength);
    }
    // Bytes not yet flushed are dropped here, not written, so a successful run needs an explicit
    // flush() before the object goes.
    ~BufferedOutput() {
        // Growing to the full capacity makes the wipe cover the whole allocation, not just the
        // bytes in use.
        m_buffer.resize(m_buffer.capacity());
        OPENSSL_cleanse(m_buffer.data(), size_t(m_buffer.size()));
    }
    void append(QByteArrayView bytes) {
        // Flushing before an overfull append keeps the buffer within its reserved size, as a
        // reallocation would free an unwiped copy of the plaintext. With 1,000,000 bytes held and
        // 100,000 arriving, the sum passes 1,048,576, so the first million goes out and the buffer
        // restarts with 100,000.
        if (m_buffer.size() + bytes.size() > kWriteBufferLength) flush();
        // A piece this large skips the buffer. Anything held before it was flushed just above, so
        // the output order is kept.
        if (bytes.size() >= kWriteBufferLength) {
            timedInto(m_seconds, [&] { m_file.write(bytes); });
            return;
        }
        m_buffer.append(bytes);
    }
    void flush() {
        if (m_buffer.isEmpty()) return;
        timedInto(m_seconds, [&] { m_file.write(m_buffer); });
        OPENSSL_cleanse(m_buffer.data(), size_t(m_buffer.size()));
        // Unlike clear(), resize(0) keeps the reserved allocation for the next round.
        m_buffer.resize(0);
    }

private:
    FileHandle& m_file;
    double* m_seconds;
    QByteArray m_buffer;
};

quint64 fileSizeOf(const QString& path) {
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw SystemError::fromErrno(errno, QStringLiteral("stat"));
    return status.st_size > 0 ? quint64(status.st_size) : 0;
}

// Runs a volume's record reader and reports a box that does not open, or is too short to be one, as
// the container's damage: to the user a wrong password and a damaged vault read the same.
template <typename Fn>
void withKeyFailuresAsDamage(Fn&& fn) {
    try {
        fn();
    } catch (const SystemError& error) {
        // Just the two cipher failures are translated; any other system error is rethrown
        // unchanged, so a failed read is not shown as a wrong password.
        if (VolumeDecryptor::isWrongKeyOrDamage(error)) invalidState();
        throw;
    }
}

}  // namespace

bool VolumeDecryptor::isWrongKeyOrDamage(const SystemError& error) {
    // GCM reports the same tag failure for a wrong key and for altered bytes, so the two cannot be
    // told apart here.
    return AesGcmCipher::isError(error, AesGcmCipher::authenticationFailure) ||
           AesGcmCipher::isError(error, AesGcmCipher::incorrectParameterSize);
}

CryptoService::ParsedHeader VolumeDecryptor::decryptMainVolume(const QString& vaultPath, const SecureBytes& password,
                                                               const std::optional<QString>& keyfilePath,
                                                               const QString& outputPath,
                                                               VaultReadStatistics* statistics) {
    const LocatedHeader located =
        timedInto(statistics ? &statistics->locateSeconds : nullptr, [&] { return HeaderLocator::locate(vaultPath); });
    if (!located.parsed.isEncrypted) throw ArchiveError(ArchiveError::passwordRequired);
    const ContainerKeys keys = timedInto(statistics ? &statistics->keyDerivationSeconds : nullptr, [&] {
        return VaultPasswordAdapter::containerKeys(password, keyfilePath, located.parsed);
    });
    decryptMainVolume(vaultPath, located, keys, outputPath, statistics);
    return located.parsed;
}

void VolumeDecryptor::decryptMainVolume(const QString& vaultPath, const LocatedHeader& located,
                                        const ContainerKeys& keys, const QString& outputPath,
                                        VaultReadStatistics* statistics) {
    FileHandle input = FileHandle::forReading(vaultPath);
    withKeyFailuresAsDamage([&] {
        // The payload begins right behind the header: a header of 500 bytes located at offset
        // 1,000 puts it at 1,500.
        decryptPayload(input, located.headerData, quint64(located.offset) + quint64(located.parsed.headerLength),
                       located.parsed.mainDataLength, located.parsed, keys.encryptionKey.view(), keys.macKey.view(),
                       outputPath, statistics);
    });
}

void VolumeDecryptor::decryptHiddenVolume(const QString& vaultPath, const SecureBytes& password,
                                          const QString& outputPath, VaultReadStatistics* statistics) {
    const LocatedHeader located =
        timedInto(statistics ? &statistics->locateSeconds : nullptr, [&] { return HeaderLocator::locate(vaultPath); });
    if (!located.parsed.salt) throw ArchiveError(ArchiveError::invalidHeader);
    const auto location = timedInto(statistics ? &statistics->keyDerivationSeconds : nullptr, [&] {
        return VaultPasswordAdapter::openHiddenDescriptor(located.parsed, password);
    });
    if (!location) throw ArchiveError(ArchiveError::invalidPasswordConfiguration);
    decryptHiddenVolume(vaultPath, *location, password, outputPath, statistics);
}

void VolumeDecryptor::decryptHiddenVolume(const QString& vaultPath, const CryptoService::HiddenVolumeLocation& location,
                                          const SecureBytes& password, const QString& outputPath,
                                          VaultReadStatistics* statistics) {
    const quint64 fileSize = fileSizeOf(vaultPath);
    // Must come before the probe length is computed: an offset past the end would make the
    // unsigned `fileSize - location.offset` wrap to a huge value.
    if (fileSize == 0 || location.offset >= fileSize || location.length == 0) invalidState();

    FileHandle input = FileHandle::forReading(vaultPath);
    input.seek(location.offset);
    // The smallest of three bounds: for a 10,000-byte file, offset 9,000 and length 5,000 these
    // are 1,000, 5,000 and 4,096, so 1,000 bytes are read.
    const qsizetype probeLength =
        qsizetype(std::min<quint64>({fileSize - location.offset, location.length, quint64(kHiddenProbeLength)}));
    const QByteArray probe = input.read(probeLength);
    if (probe.isEmpty()) invalidState();
    const CryptoService::ParsedHeader hidden = CryptoService::parseHeader(probe);
    if (!hidden.isEncrypted) throw ArchiveError(ArchiveError::invalidHeader);
    // The layout is checked before the costly key derivation, so impossible bounds are refused
    // early.
    const CryptoService::HiddenLayout layout =
        CryptoService::validateHiddenLayout(location.offset, location.length, hidden, fileSize);

    const ContainerKeys keys = timedInto(statistics ? &statistics->keyDerivationSeconds : nullptr, [&] {
        // Opening the descriptor only gave the location; the container's keys are derived anew
        // against the hidden header, without a key file.
        return VaultPasswordAdapter::containerKeys(password, std::nullopt, hidden);
    });
    withKeyFailuresAsDamage([&] {
        // The MAC needs the header bytes exactly as stored, without the rest of the probe. The
        // view borrows from `probe`, which lives until the call returns.
        decryptPayload(input, QByteArrayView(probe).first(hidden.headerLength),
                       location.offset + quint64(hidden.headerLength), layout.payloadLength, hidden,
                       keys.encryptionKey.view(), keys.macKey.view(), outputPath, statistics);
    });
}

// Expects payload, catalog box and trailer back to back from `payloadOffset`. The steps cannot be
// reordered: one reader moves forward through the file, and the MAC depends on the order of its
// input.
void VolumeDecryptor::decryptPayload(FileHandle& input, QByteArrayView headerData, quint64 payloadOffset,
                                     quint64 payloadLength, const CryptoService::ParsedHeader& header,
                                     QByteArrayView encryptionKey, QByteArrayView macKey, const QString& outputPath,
                                     VaultReadStatistics* statistics) {
    FileHandle output = FileHandle::createForWriting(outputPath);
    // Access is narrowed while the file is still empty, before any plaintext reaches it.
    FileService::restrictPermissions(outputPath);
    double* writing = statistics ? &statistics->writingSeconds : nullptr;
    double walked = 0;
    double written = 0;
    {
        // The caller's counter may already hold time from earlier work, so only its growth during
        // this walk is taken.
        const double writtenBefore = writing ? *writing : 0;
        timedInto(&walked, [&] {
            quint64 payloadEnd = 0;
            // Refuses a range whose end wraps past 64 bits: offset 100 with length 2^64 - 50 would
            // seem to end at 50.
            if (__builtin_add_overflow(payloadOffset, payloadLength, &payloadEnd)) invalidState();
            ArchiveMessageAuthenticator mac(macKey);
            mac.update(headerData);

            SequentialFileReader reader(input, payloadOffset);
            BufferedOutput buffered(output, writing);
            RecordOpener opener(encryptionKey, mac);
            quint64 plaintextBytes = 0;
            opener.openRegion(reader.source(), payloadLength, [&](QByteArrayView plaintext) {
                buffered.append(plaintext);
                plaintextBytes += quint64(plaintext.size());
            });

            // The catalog box is only authenticated here; its reader is the integrity check.
            if (header.previewCatalogLength > CryptoService::maximumCatalogBoxLength) invalidState();
            QByteArray piece;
            // Reads in bounded pieces, so memory does not grow with the box; a length of 0 skips
            // the loop and leaves the MAC as it was.
            for (quint64 left = header.previewCatalogLength; left > 0;) {
                const qint64 n = qint64(std::min<quint64>(left, quint64(SequentialFileReader::bufferLength)));
                piece.resize(n);
                if (!reader.readExactly(piece.data(), n)) invalidState();
                mac.update(piece);
                left -= quint64(n);
            }
            QByteArray trailer(CryptoService::macLength, Qt::Uninitialized);
            if (!reader.readExactly(trailer.data(), trailer.size())) invalidState();
            // The MAC is finalized only after its last update, and the comparison takes the same
            // time wherever the bytes differ.
            if (!CryptoService::constantTimeEquals(CryptoService::finalizeMAC(mac), trailer)) invalidState();

            // The buffered tail is written only once the trailer matches, and before the sync so
            // that it is covered too. A volume of 300 KiB stays wholly in the buffer until this
            // point.
            buffered.flush();
            timedInto(writing, [&] { output.synchronizeUnlessCancelled(); });
            if (statistics) {
                // Reached only after the trailer matched and the sync returned, so a failed run
                // adds nothing to these byte counts.
                statistics->containerBytes += qint64(payloadLength);
                statistics->decryptedBytes += qint64(plaintextBytes);
            }
        });
        written = writing ? *writing - writtenBefore : 0;
    }
    // The data has already been synced, so an error on closing does not turn the finished
    // decryption into a failure.
    output.closeIgnoringErrors();
    // Writing happens inside the walk and has its own counter, so it is subtracted: a walk of 5 s
    // with 2 s of writing adds 3 s.
    if (statistics) statistics->decryptionSeconds += walked - written;
}

}  // namespace nuvra
