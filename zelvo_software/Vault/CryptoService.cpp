/*
 * Converts container headers between bytes and fields, seals and opens the descriptor that locates
 * a hidden container, and turns passwords and key files into keys with Argon2id. A reader parses
 * the header first, because its salt and cost parameters feed the derivation; a writer uses one
 * salt and one parameter set for both the header and its descriptor. Password bytes, digests and
 * derived keys travel between the steps in SecureBytes. A malformed header surfaces as
 * ArchiveError, while a descriptor that does not open gives an empty result.
 */
#include "Vault/CryptoService.h"

#include <argon2.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <memory>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Models/ArchiveError.h"
#include "Vault/AesGcmCipher.h"
#include "Vault/ArchiveMessageAuthenticator.h"
#include "FileService/FileHandle.h"

namespace nuvra {

namespace {

// The length travels with the pointer, so no terminating zero is needed or compared.
QByteArrayView asView(std::string_view text) { return {text.data(), static_cast<qsizetype>(text.size())}; }

// Reads header fields front to back; any read past the end is invalidHeader.
class HeaderCursor {
public:
    explicit HeaderCursor(QByteArrayView bytes) : m_bytes(bytes) {}

    QByteArrayView take(qsizetype count) {
        // Compares with the bytes left instead of adding to the position, so a large count cannot
        // overflow. With 10 bytes and position 7, take(3) succeeds and take(4) throws before the
        // position moves.
        if (count < 0 || count > m_bytes.size() - m_position) throw ArchiveError(ArchiveError::invalidHeader);
        const QByteArrayView field = m_bytes.sliced(m_position, count);
        m_position += count;
        return field;
    }
    quint16 u16() { return qFromLittleEndian<quint16>(take(2).data()); }
    quint32 u32() { return qFromLittleEndian<quint32>(take(4).data()); }
    quint64 u64() { return qFromLittleEndian<quint64>(take(8).data()); }
    qsizetype position() const noexcept { return m_position; }

private:
    // A view only: the caller's buffer must outlive the cursor.
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};

// The width written follows T, so callers must pass the field's exact type: the hint size is cast
// to quint16 to fill 2 bytes, where a plain qsizetype would write more and shift the rest of the
// header.
template <typename T>
void appendLittleEndian(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// UTF-8 of a password straight into wiped storage, without an intermediate QByteArray.
SecureBytes utf8Bytes(const QString& text, qsizetype reserveAfter) {
    QStringEncoder encoder(QStringEncoder::Utf8);
    // requiredSpace is a worst-case estimate, so the text is encoded into a scratch buffer and
    // then copied into one of the exact size. For "abc" and reserveAfter 64 the result has 67
    // bytes, the last 64 left for the caller to fill.
    SecureBytes scratch(encoder.requiredSpace(text.size()));
    char* end = encoder.appendToBuffer(reinterpret_cast<char*>(scratch.data()), text);
    const qsizetype length = end - reinterpret_cast<char*>(scratch.data());
    SecureBytes bytes(length + reserveAfter);
    if (length > 0) std::memcpy(bytes.data(), scratch.data(), static_cast<size_t>(length));
    return bytes;
}

// The hidden descriptor key: bytes 0-31 of the 96-byte output for the hidden password alone.
SecureBytes descriptorKey(const QString& password, QByteArrayView salt, const Argon2idParameters& parameters) {
    const SecureBytes material = utf8Bytes(password, 0);
    if (material.isEmpty()) throw ArchiveError(ArchiveError::passwordRequired);
    // Asks for the full 96 bytes although 32 are kept: Argon2 mixes the output length into its
    // hash, so a 32-byte request would give a different key.
    const SecureBytes derived = CryptoService::deriveKey(material, salt, parameters, ContainerKeys::derivedLength);
    return derived.mid(0, ContainerKeys::encryptionKeyLength);
}

// 8 bytes of magic, 8 of offset, 8 of length and 32 random ones; sealing adds 28 for nonce and
// tag, which makes the 84 of the header field.
constexpr qsizetype kDescriptorPlaintextLength = 56;
// Magic, offset and length alone; the random tail is not read back.
constexpr qsizetype kDescriptorMinimumPlaintext = 24;
constexpr qsizetype kKeyfilePieceLength = 1'048'576;

}  // namespace

quint8 CryptoService::compressionByte(CompressionLevel level) noexcept {
    switch (level) {
        case CompressionLevel::fast:
            return 1;
        case CompressionLevel::normal:
            return 2;
        case CompressionLevel::max:
            return 3;
    }
    // Reached only by a value outside the enumerators, which is stored as normal.
    return 2;
}

std::optional<CompressionLevel> CryptoService::compressionFromByte(quint8 byte) noexcept {
    switch (byte) {
        case 1:
            return CompressionLevel::fast;
        case 2:
            return CompressionLevel::normal;
        case 3:
            return CompressionLevel::max;
        default:
            return std::nullopt;
    }
}

// --- Header codec ---

CryptoService::ParsedHeader CryptoService::parseHeader(QByteArrayView bytes) {
    // The length test comes first so that the reads of bytes 0 to 6 stay in range.
    if (bytes.size() < unencryptedHeaderLength || bytes.first(4) != asView(magicHeader))
        throw ArchiveError(ArchiveError::invalidHeader);
    const auto version = static_cast<quint8>(bytes[4]);
    const auto flags = static_cast<quint8>(bytes[5]);
    const std::optional<CompressionLevel> compression = compressionFromByte(static_cast<quint8>(bytes[6]));
    if (!compression) throw ArchiveError(ArchiveError::unsupportedCompression);
    if (!isSupportedFormatVersion(version)) throw ArchiveError(ArchiveError::unsupportedArchiveFormatVersion);

    ParsedHeader header;
    header.formatVersion = version;
    header.compression = *compression;
    header.isEncrypted = (flags & encryptedFlag) != 0;
    // An unencrypted header ends here: salt and descriptor stay absent, and the parameters are set
    // to the default.
    if (!header.isEncrypted) {
        header.headerLength = unencryptedHeaderLength;
        header.argon2idParameters = argon2idParameters;
        return header;
    }

    HeaderCursor cursor(bytes);
    // Steps over the 7 bytes read above, so that the next take starts at the salt.
    cursor.take(unencryptedHeaderLength);
    // toByteArray copies, so the parsed header does not depend on the input buffer afterwards.
    header.salt = cursor.take(saltLength).toByteArray();
    header.argon2idParameters.memoryKiB = cursor.u32();
    header.argon2idParameters.iterations = cursor.u32();
    header.argon2idParameters.parallelism = cursor.u32();
    // Bounds the cost values taken from the file before they can reach Argon2.
    if (!header.argon2idParameters.isValid()) throw ArchiveError(ArchiveError::invalidHeader);
    header.mainDataLength = cursor.u64();
    header.hiddenDescriptorBlob = cursor.take(hiddenDescriptorLength).toByteArray();
    const quint16 hintLength = cursor.u16();
    if (hintLength > 0) {
        const QByteArrayView hintBytes = cursor.take(hintLength);
        // A leading byte-order mark is part of the hint, as written.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString hint = decoder.decode(hintBytes);
        // The decoder puts replacement characters in place of invalid bytes, so without this test
        // a damaged hint would be accepted in altered form.
        if (decoder.hasError()) throw ArchiveError(ArchiveError::invalidHeader);
        header.hint = std::move(hint);
    }
    header.previewCatalogLength = cursor.u32();
    // The cursor has passed 7 + 32 + 12 + 8 + 84 + 2 + n + 4 bytes, so a 10-byte hint gives 159.
    header.headerLength = cursor.position();
    return header;
}

QByteArray CryptoService::makeHeader(const HeaderFields& fields) {
    QByteArray header;
    header.reserve(encryptedHeaderBaseLength + maximumHintLength);
    header.append(asView(magicHeader));
    header.append(static_cast<char>(formatVersion));
    header.append(static_cast<char>(fields.isEncrypted ? encryptedFlag : 0));
    header.append(static_cast<char>(compressionByte(fields.compression)));
    if (!fields.isEncrypted) return header;

    if (!fields.salt || fields.salt->size() != saltLength) throw ArchiveError(ArchiveError::invalidHeader);
    // The resolved set goes into both the header and the descriptor's derivation. A reader derives
    // the descriptor key from what the header states, so two different sets would leave the
    // descriptor impossible to open.
    const Argon2idParameters parameters = fields.parameters.value_or(argon2idParameters);
    if (!parameters.isValid()) throw ArchiveError(ArchiveError::invalidHeader);
    // Checked before the descriptor so that a bad hint costs no key derivation.
    const QByteArray hint = fields.hint ? fields.hint->toUtf8() : QByteArray();
    // The limit counts UTF-8 bytes, not characters, and also keeps the cast to quint16 below from
    // cutting the size.
    if (hint.size() > maximumHintLength) throw ArchiveError(ArchiveError::invalidHeader);

    header.append(*fields.salt);
    appendLittleEndian(header, parameters.memoryKiB);
    appendLittleEndian(header, parameters.iterations);
    appendLittleEndian(header, parameters.parallelism);
    appendLittleEndian(header, fields.mainDataLength);
    header.append(makeHiddenDescriptor(*fields.salt, fields.hiddenPassword, fields.hiddenOffset, fields.hiddenLength,
                                       parameters));
    appendLittleEndian(header, static_cast<quint16>(hint.size()));
    header.append(hint);
    appendLittleEndian(header, fields.previewCatalogLength);
    return header;
}

QByteArray CryptoService::makeHiddenDescriptor(QByteArrayView salt, const QString& hiddenPassword, quint64 hiddenOffset,
                                               quint64 hiddenLength, std::optional<Argon2idParameters> parameters) {
    // The random bytes have the length of a real box, so the header's size and layout do not show
    // whether a hidden container exists.
    if (hiddenPassword.isEmpty() || hiddenLength == 0) return randomBytes(hiddenDescriptorLength);
    if (!isSupportedFormatVersion(formatVersion)) throw ArchiveError(ArchiveError::unsupportedArchiveFormatVersion);
    const SecureBytes key = descriptorKey(hiddenPassword, salt, parameters.value_or(argon2idParameters));
    return sealHiddenDescriptor(key.view(), {hiddenOffset, hiddenLength});
}

QByteArray CryptoService::sealHiddenDescriptor(QByteArrayView key, const HiddenVolumeLocation& location) {
    QByteArray plaintext;
    // Reserving the full size avoids a reallocation during the appends, which would leave a copy
    // out of reach of the cleanse below.
    plaintext.reserve(kDescriptorPlaintextLength);
    plaintext.append(asView(hiddenDescriptorMagic));
    appendLittleEndian(plaintext, location.offset);
    appendLittleEndian(plaintext, location.length);
    plaintext.append(randomBytes(32));

    QByteArray box = AesGcmCipher(key).seal(plaintext);
    OPENSSL_cleanse(plaintext.data(), static_cast<size_t>(plaintext.size()));
    // The box must be 56 + 28 = 84 bytes; any other size would shift the fields that follow it in
    // the header.
    if (box.size() != hiddenDescriptorLength)
        throw SystemError(QStringLiteral("CryptoService.HiddenDescriptor"), 2001,
                          localized("Gizli hacim tanımlayıcısı üretilemedi."));
    return box;
}

std::optional<CryptoService::HiddenVolumeLocation> CryptoService::openHiddenDescriptor(
    std::optional<QByteArrayView> descriptor, const QString& password, QByteArrayView salt,
    const Argon2idParameters& parameters, quint8 version) {
    // Leaves before the costly derivation, so an empty password is reported only for a descriptor
    // of the right size.
    if (!descriptor || descriptor->size() != hiddenDescriptorLength) return std::nullopt;
    if (!isSupportedFormatVersion(version)) throw ArchiveError(ArchiveError::unsupportedArchiveFormatVersion);
    const SecureBytes key = descriptorKey(password, salt, parameters);
    return readHiddenDescriptor(*descriptor, key.view());
}

std::optional<CryptoService::HiddenVolumeLocation> CryptoService::readHiddenDescriptor(QByteArrayView descriptor,
                                                                                       QByteArrayView key) {
    if (descriptor.size() != hiddenDescriptorLength) return std::nullopt;
    QByteArray plaintext;
    try {
        plaintext = AesGcmCipher(key).open(SealedBox::fromCombined(descriptor));
    } catch (const SystemError&) {
        return std::nullopt;  // indistinguishable from a vault without a hidden volume
    }
    // The size test goes first so that the magic and the two reads at offsets 8 and 16 stay in
    // bounds.
    if (plaintext.size() < kDescriptorMinimumPlaintext || plaintext.first(8) != asView(hiddenDescriptorMagic))
        return std::nullopt;
    const HiddenVolumeLocation location{qFromLittleEndian<quint64>(plaintext.constData() + 8),
                                        qFromLittleEndian<quint64>(plaintext.constData() + 16)};
    OPENSSL_cleanse(plaintext.data(), static_cast<size_t>(plaintext.size()));
    // A stated length of 64 gives nothing; 65 is the smallest one returned.
    if (location.length < minimumHiddenContainerLength) return std::nullopt;
    return location;
}

quint64 CryptoService::fixedOverhead(const ParsedHeader& header) {
    // A negative length would become a huge unsigned number in the cast below.
    if (header.headerLength < 0) throw ArchiveError(ArchiveError::invalidHeader);
    // The first operand is 64-bit, so the sum is not cut to 32 bits. A 159-byte header with a
    // 500-byte catalog gives 159 + 500 + 64 = 723.
    return static_cast<quint64>(header.headerLength) + header.previewCatalogLength + macLength;
}

CryptoService::HiddenLayout CryptoService::validateHiddenLayout(quint64 start, quint64 declaredLength,
                                                                const ParsedHeader& header, quint64 fileSize) {
    // Requiring fileSize above start also keeps the subtraction below from wrapping.
    if (declaredLength == 0 || fileSize <= start) throw ArchiveError(ArchiveError::invalidArchiveState);
    const quint64 available = fileSize - start;
    HiddenLayout layout;
    // With start 1000, a declared length of 600 and a file of 1500 bytes, 500 are available:
    // containerLength is 500 and missingBytes 100.
    layout.containerLength = std::min(declaredLength, available);
    layout.missingBytes = declaredLength >= available ? declaredLength - available : 0;
    const quint64 overhead = fixedOverhead(header);
    // Guards the next subtraction; a container exactly as long as its overhead passes with an
    // empty payload.
    if (layout.containerLength < overhead) throw ArchiveError(ArchiveError::invalidArchiveState);
    layout.payloadLength = layout.containerLength - overhead;

    // A mainDataLength of 0 passes whatever the payload; otherwise it must match, or exceed the
    // payload in a file that was cut short. Continuing the numbers, an overhead of 213 (149 + 0 +
    // 64) leaves a payload of 287; a header stating 387, which is 600 - 213, passes because 600
    // exceeds the 500 available. In a complete file that mismatch is refused, and a nonzero value
    // below the payload is refused in both cases.
    const bool accepted = header.mainDataLength == 0 || header.mainDataLength == layout.payloadLength ||
                          (header.mainDataLength > layout.payloadLength && declaredLength > available);
    if (!accepted) throw ArchiveError(ArchiveError::invalidArchiveState);
    return layout;
}

// --- Primitives ---

QByteArray CryptoService::finalizeMAC(const ArchiveMessageAuthenticator& mac) { return mac.finalizedCopy(); }

bool CryptoService::constantTimeEquals(QByteArrayView a, QByteArrayView b) noexcept {
    if (a.size() != b.size()) return false;
    // Keeps the possibly null pointers of empty views away from CRYPTO_memcmp.
    if (a.isEmpty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

void CryptoService::fillRandom(void* buffer, qsizetype count) {
    if (count <= 0) return;
    // RAND_bytes takes an int, so count must fit one. Only a result of 1 means success; anything
    // else throws, so that unfilled bytes do not end up as a salt or descriptor.
    if (RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(count)) != 1)
        throw ArchiveError(ArchiveError::failedSerialization);
}

QByteArray CryptoService::randomBytes(qsizetype count) {
    Q_ASSERT(count >= 0);
    // Left uninitialized because fillRandom either fills it whole or throws.
    QByteArray bytes(count, Qt::Uninitialized);
    fillRandom(bytes.data(), count);
    return bytes;
}

// --- Key derivation ---

SecureBytes CryptoService::deriveKey(const SecureBytes& material, QByteArrayView salt,
                                     const Argon2idParameters& parameters, qsizetype outputLength) {
    if (material.isEmpty()) throw ArchiveError(ArchiveError::passwordRequired);
    if (salt.size() < 16 || outputLength < 1) throw ArchiveError(ArchiveError::invalidHeader);
    if (!parameters.isValid()) throw ArchiveError(ArchiveError::invalidHeader);

    SecureBytes output(outputLength);
    // argon2id_hash_raw takes the iterations before the memory, the reverse of the header's field
    // order. A swap would still compile but derive other keys.
    const int result =
        argon2id_hash_raw(parameters.iterations, parameters.memoryKiB, parameters.parallelism, material.data(),
                          static_cast<size_t>(material.size()), salt.data(), static_cast<size_t>(salt.size()),
                          output.data(), static_cast<size_t>(output.size()));
    if (result != ARGON2_OK) {
        output.wipe();
        throw ArchiveError(ArchiveError::failedSerialization);
    }
    return output;
}

SecureBytes CryptoService::keyfileDigest(const QString& path) {
    FileHandle file = FileHandle::forReading(path);
    // The deleter frees the context on every exit, including the throw of a cancelled read.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex2(context.get(), EVP_sha512(), nullptr) != 1)
        throw ArchiveError(ArchiveError::failedSerialization);
    // The key file's content is itself secret: the piece buffer is wiped too.
    SecureBytes piece(kKeyfilePieceLength);
    while (true) {
        throwIfCancelled();
        // FileHandle::read fills the piece unless the file ends, so 2.5 MiB arrive as 1, 1 and 0.5
        // MiB, then 0 ends the loop. An empty file is accepted and gives the digest of no input.
        const qint64 count = file.read(reinterpret_cast<char*>(piece.data()), piece.size());
        if (count <= 0) break;
        if (EVP_DigestUpdate(context.get(), piece.data(), static_cast<size_t>(count)) != 1)
            throw ArchiveError(ArchiveError::failedSerialization);
    }
    file.closeIgnoringErrors();
    SecureBytes digest(64);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != 64)
        throw ArchiveError(ArchiveError::failedSerialization);
    return digest;
}

SecureBytes CryptoService::passwordMaterial(const QString& password, const std::optional<QString>& keyfilePath,
                                            quint8 version) {
    if (!isSupportedFormatVersion(version)) throw ArchiveError(ArchiveError::unsupportedArchiveFormatVersion);
    SecureBytes digest;
    // The digest comes before the password because its size tells utf8Bytes how much room to
    // leave.
    if (keyfilePath) {
        try {
            digest = keyfileDigest(*keyfilePath);
        } catch (const TaskCancelled&) {
            // Kept apart from the general handler so that a cancel is not reported as a bad key
            // file.
            throw;
        } catch (const std::exception&) {
            throw ArchiveError(ArchiveError::keyfileInvalid);
        }
    }
    SecureBytes material = utf8Bytes(password, digest.size());
    // The digest fills the reserved tail: for "abc" it starts at 67 - 64 = 3, straight after the
    // password.
    if (!digest.isEmpty())
        std::memcpy(material.data() + (material.size() - digest.size()), digest.data(),
                    static_cast<size_t>(digest.size()));
    // Checked last, since a key file alone is enough: an empty password with a key file gives 64
    // bytes.
    if (material.isEmpty()) throw ArchiveError(ArchiveError::passwordRequired);
    return material;
}

ContainerKeys CryptoService::deriveContainerKeys(const SecureBytes& material, QByteArrayView salt,
                                                 const Argon2idParameters& parameters) {
    // One derivation feeds both keys: bytes 0-31 become the encryption key and the MAC key starts
    // at byte 32. Changing the split or the total length would make existing containers
    // unreadable.
    const SecureBytes derived = deriveKey(material, salt, parameters, ContainerKeys::derivedLength);
    return ContainerKeys{derived.mid(0, ContainerKeys::encryptionKeyLength),
                         derived.mid(ContainerKeys::encryptionKeyLength, ContainerKeys::macKeyLength)};
}

ContainerKeys CryptoService::deriveContainerKeys(const QString& password, const std::optional<QString>& keyfilePath,
                                                 quint8 version, QByteArrayView salt,
                                                 const Argon2idParameters& parameters) {
    const SecureBytes material = passwordMaterial(password, keyfilePath, version);
    return deriveContainerKeys(material, salt, parameters);
}

}  // namespace nuvra
